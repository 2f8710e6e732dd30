#pragma once
// The clips of the sound slots (SoundSlots.h), made once per process and shared by every engine
// from then on: they are derived data, the same for every run. The first request (the first scene
// build) makes that scene's set and starts the other set on a worker thread, so later scene loads
// find their clips ready.
#include <vector>

#include "platform/audio/AudioClip.h"

enum class SoundScene { Menu, Game };

// A scene's clips by slot (MenuSounds or InGameSounds); every slot holds a clip. Blocks until the
// set is made; the vector lives for the process.
const std::vector<platform::AudioClipPtr>& soundClips(SoundScene scene);
// The menu scene's clips by MenuSounds slot.
const std::vector<platform::AudioClipPtr>& menuSoundClips();
// The game scene's clips by InGameSounds slot.
const std::vector<platform::AudioClipPtr>& gameSoundClips();
// Milliseconds spent making both sets (each timed on the thread that made it); waits for both.
double soundBankMilliseconds();
