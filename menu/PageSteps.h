#pragma once
// Steps the menu pages share: their sounds, showing and hiding referenced objects, numbers on
// labels, and the two entrance tweens every page uses (grow from nothing, slide in along one
// axis), as data for platform::Page::play.
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/time/Easing.h"
#include "platform/ui/Page.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

namespace pagesteps {

// The Button slot of MenuSounds, through the scene's AudioClipManager (nothing without one).
void playButtonSound();
// A bare slot number of the scene's AudioClipManager.
void playSlot(int slot);

void show(const platform::Ref<platform::GameObject>& object, bool on);
// A popup's root: through its platform::Page when it has one (open: shown at local zero with the
// page's own entrance; hide: at once), else simply activated or deactivated.
void openRoot(platform::GameObject& root);
void hideRoot(platform::GameObject& root);
// At creation: a root without a page hides once the scene build has run its awakes (a page
// hides itself).
void hideAtCreation(platform::GameObject& root);
// The number in decimal; nothing without a label. Allocation-free beyond the label's own text.
void setNumber(platform::Label* label, long long value);
// `prefix` followed by the number in decimal.
void setNumber(platform::Label* label, const char* prefix, long long value);

// Grows x and y from 0 back to `rest` (put there first), spring curve, local.
[[nodiscard]] platform::PageTween growFromNothing(const platform::Ref<platform::GameObject>& target, float time,
                                                  float delay, platform::Vector3 rest = platform::Vector3::one(),
                                                  platform::Ease ease = platform::Ease::Spring);
// Slides the local position from `from` on `axes` back to `rest`, spring curve.
[[nodiscard]] platform::PageTween slideFrom(const platform::Ref<platform::GameObject>& target, std::uint8_t axes,
                                            platform::Vector3 from, platform::Vector3 rest, float time, float delay);

}  // namespace pagesteps
