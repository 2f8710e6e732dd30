#pragma once
// Sound scene data: every clip of the menu scene's and the game scene's sound slots, synthesised
// in code, and addSoundPlayers(), which puts the sound objects into a scene.
//
// Clips are made once and shared from then on. The first request (the first scene build) makes
// that scene's set and starts the other set on a worker thread, so later scene loads find their
// clips ready. Loops (both background tracks and the two booster hums) join end to start without
// a click.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
class Engine;
}  // namespace platform

class AudioClipManager;
class LoopSoundManager;

// The menu scene's clips by MenuSounds slot; every slot holds a clip.
const std::vector<platform::AudioClipPtr>& menuSoundClips();
// The game scene's clips by InGameSounds slot; every slot holds a clip.
const std::vector<platform::AudioClipPtr>& gameSoundClips();
// Milliseconds spent making both sets (each timed on the thread that made it); waits for both.
double soundBankMilliseconds();

enum class SoundScene { Menu, Game };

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
