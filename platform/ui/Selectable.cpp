/*
 * Tracks presses in two bit sets, the pointers that pressed the widget and those still over it,
 * and derives the tint and the click from them. A drag counts only after a press by the same
 * pointer. A release clears that pointer's bits and refreshes the tint before the click is raised.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {
// Ids outside 0..31 get no bit, so such a pointer never presses or clicks. Id 3 gives binary 1000.
std::uint32_t bitOf(int pointerId) { return pointerId >= 0 && pointerId < 32 ? 1u << pointerId : 0u; }
}  // namespace

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) {
    pressed_ = inside_ = 0;
  }
  refreshTint();
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::allowsInteraction(gameObject()); }

void Selectable::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  refreshTint();
}

void Selectable::awake() {
  ensureRectTransform(gameObject());
  if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Selectable::onEnable() { refreshTint(); }

void Selectable::onDisable() {
  pressed_ = inside_ = 0;
  hovered_ = false;
  // Sets the normal colour directly, since refreshTint would pick disabledColor for a widget that
  // is not interactable.
  if (Graphic* g = targetGraphic.get()) g->setTint(normalColor);
}

bool Selectable::over(const PointerEvent& e) const {
  const auto* rt = gameObject().getComponent<RectTransform>();
  return rt && rt->containsScreenPoint(e.position);
}

void Selectable::onPointerDown(const PointerEvent& e) {
  if (!isInteractable()) return;
  pressed_ |= bitOf(e.pointerId);
  inside_ |= bitOf(e.pointerId);
  refreshTint();
}

void Selectable::onPointerDrag(const PointerEvent& e) {
  const std::uint32_t bit = bitOf(e.pointerId);
  if (!(pressed_ & bit)) return;
  const bool in = over(e);
  // Only crossing the widget's edge changes the tint.
  if (in == ((inside_ & bit) != 0)) return;
  inside_ = in ? (inside_ | bit) : (inside_ & ~bit);
  refreshTint();
}

void Selectable::onPointerUp(const PointerEvent& e) {
  const std::uint32_t bit = bitOf(e.pointerId);
  const bool wasPressed = (pressed_ & bit) != 0;
  pressed_ &= ~bit;
  inside_ &= ~bit;
  refreshTint();
  // Interactivity is tested again because a CanvasGroup may have switched it off since the press.
  if (wasPressed && e.releasedOverTarget && !e.cancelled && isInteractable()) onClicked(e);
}

void Selectable::refreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = normalColor;
  if (!isInteractable()) {
    c = disabledColor;
  } else if (isPressed()) {
    c = pressedColor;
  } else if (hovered_) {
    c = highlightedColor;
  }
  g->setTint(c);
}

}  // namespace platform
