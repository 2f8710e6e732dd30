/*
 * Creates a scene's sound objects within one build: the clip list, the players for effects and
 * background music, and a looping source with its manager. The caller gets back only the clip
 * manager and the two loop parts.
 */
#include "scenes/SoundBank.h"

#include <cstddef>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/SoundManager.h"

SoundPlayers addSoundPlayers(platform::Engine& engine, SoundScene scene) {
  const std::vector<platform::AudioClipPtr>& clips = soundClips(scene);
  SoundPlayers players;
  engine.beginBuild();
  AudioClipManager& manager = engine.createObject("AudioClipManager").addComponent<AudioClipManager>();
  manager.Sounds = clips;
  players.clips = manager;
  engine.createObject("SoundManager").addComponent<SoundManager>();
  engine.createObject("BGSoundManager").addComponent<BGSoundManager>();
  platform::GameObject& loopObject = engine.createObject("LoopSoundManager");
  platform::AudioSource& loopSource = loopObject.addComponent<platform::AudioSource>();
  loopSource.setPlayOnAwake(false);
  loopSource.setLoop(true);
  // The enum value serves as the index, so the game's clip list must keep the order of
  // InGameSounds. In other scenes the source gets no clip here.
  if (scene == SoundScene::Game) loopSource.setClip(clips[static_cast<std::size_t>(InGameSounds::playerBooster)]);
  players.loop = loopObject.addComponent<LoopSoundManager>();
  players.loopSource = loopSource;
  engine.endBuild();
  return players;
}
