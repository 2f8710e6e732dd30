#pragma once
// Which clip each sound slot of a scene holds: one row a slot, in slot order, with the clip's name
// and the composition that makes it (SoundCompositions.h). The clip cache makes the clips from
// these rows; every slot of MenuSounds and InGameSounds has its row (checked at compile time).
#include <span>

#include "platform/audio/Synth.h"
#include "services/AudioClipManager.h"

template <class Slot>
struct SoundSlot {
  Slot slot;
  const char* name;                      // the clip's name
  platform::synth::Buffer (*compose)();  // makes its samples
};

// The menu scene's slots, indexed by MenuSounds.
[[nodiscard]] std::span<const SoundSlot<MenuSounds>> menuSoundSlots() noexcept;
// The game scene's slots, indexed by InGameSounds.
[[nodiscard]] std::span<const SoundSlot<InGameSounds>> gameSoundSlots() noexcept;
