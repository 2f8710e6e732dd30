/*
 * Ties the sound slots of each scene to a clip name and the function that composes it. The two
 * tables hold only function pointers, so nothing is composed until a caller runs a row.
 * Compile-time checks keep row numbers equal to slot values, which lets clips made in row order be
 * indexed by slot.
 */
#include "scenes/SoundSlots.h"

#include <cstddef>
#include <iterator>

#include "scenes/SoundCompositions.h"

namespace {

// A new slot needs its row at the place its enum value gives.
constexpr SoundSlot<MenuSounds> kMenuSlots[] = {
    {MenuSounds::BG, "MenuBG", &sounds::menuBackground},
    {MenuSounds::Button, "Button", &sounds::buttonClick},
    {MenuSounds::Loading, "Loading", &sounds::loadingChime},
    {MenuSounds::LoadingIn, "LoadingIn", &sounds::swishIn},
    {MenuSounds::LoadingOut, "LoadingOut", &sounds::swishOut},
    {MenuSounds::MenuIntro, "MenuIntro", &sounds::menuIntro},
    {MenuSounds::CharacterSound, "CharacterSound", &sounds::characterSound},
    {MenuSounds::VSSound, "VSSound", &sounds::versusSound},
};

// Button uses the same composition as in the menu table.
constexpr SoundSlot<InGameSounds> kGameSlots[] = {
    {InGameSounds::BG, "GameBG", &sounds::gameBackground},
    {InGameSounds::Button, "Button", &sounds::buttonClick},
    {InGameSounds::PageEffect, "PageEffect", &sounds::pageChime},
    {InGameSounds::EatFood, "EatFood", &sounds::eatBlip},
    {InGameSounds::ResultPage, "ResultPage", &sounds::resultSting},
    {InGameSounds::ChallengeComplete, "ChallengeComplete", &sounds::challengeFanfare},
    {InGameSounds::playerBooster, "playerBooster", &sounds::playerBoosterHum},
    {InGameSounds::AIBooster, "AIBooster", &sounds::aiBoosterHum},
};

// Row i is slot i, and the last slot of the enum has its row.
template <class Slot, std::size_t N>
constexpr bool everySlotInOrder(const SoundSlot<Slot> (&rows)[N], Slot last) {
  // Stops at the first row that is out of place or has no composition.
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].slot) != i || !rows[i].compose) return false;
  // With 8 rows, the last slot must have the value 7.
  return N == static_cast<std::size_t>(last) + 1;
}
// Names the enum's last slot; when one is added after it, name that one here.
static_assert(everySlotInOrder(kMenuSlots, MenuSounds::VSSound));
static_assert(everySlotInOrder(kGameSlots, InGameSounds::AIBooster));

}  // namespace

std::span<const SoundSlot<MenuSounds>> menuSoundSlots() noexcept { return kMenuSlots; }
std::span<const SoundSlot<InGameSounds>> gameSoundSlots() noexcept { return kGameSlots; }
