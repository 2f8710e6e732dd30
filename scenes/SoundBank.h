#pragma once
// The sound objects of a scene: addSoundPlayers() puts the AudioClipManager with the scene's clips
// (SoundClipCache.h: made once, from the slots of SoundSlots.h) and the players into a scene.
#include "platform/core/Ref.h"
#include "scenes/SoundClipCache.h"

namespace platform {
class AudioSource;
class Engine;
}  // namespace platform

class AudioClipManager;
class LoopSoundManager;

struct SoundPlayers {
  platform::Ref<AudioClipManager> clips;
  platform::Ref<LoopSoundManager> loop;
  // The loop player's source. In the game scene it holds the player's booster loop (not playing):
  // hand it to the match manager as its booster sound, so the sound switch mutes it too.
  platform::Ref<platform::AudioSource> loopSource;
};

// Adds, as top-level objects: "AudioClipManager" with the scene's clips, "SoundManager" and
// "BGSoundManager" (kept across loads; in every scene after the first they are second copies and
// remove themselves), and "LoopSoundManager". Call it from a scene builder.
SoundPlayers addSoundPlayers(platform::Engine& engine, SoundScene scene);
