/*
 * Sets an object's anchors so that its rectangle covers the canvas's safe area or the whole
 * screen. onEnable registers the object with the UiModule and fits it at once; later fits come
 * through fitIfStale, which compares the stored layout serial and fit mode with the current ones
 * and calls apply only when either differs.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace platform {

void SafeArea::onEnable() {
  auto* ui = gameObject().engine().requireModule<UiModule>("SafeArea::onEnable");
  if (!ui) return;
  ui->addSafeArea(*this);
  // Zero makes the fit stale, so an object shown again is fitted even if the layout serial stood
  // still while it was off.
  fittedSerial_ = 0;
  fitIfStale();
}

void SafeArea::onDisable() {
  if (auto* ui = gameObject().engine().findModule<UiModule>()) ui->removeSafeArea(*this);
}

void SafeArea::fitIfStale() {
  const auto* ui = gameObject().engine().findModule<UiModule>();
  if (!ui || (fittedSerial_ == ui->layoutSerial() && fitted_ == fit)) return;
  // A fitted ancestor first: this fit reads its rectangle.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* above = t->gameObject().getComponent<SafeArea>(); above && above->isActiveAndEnabled()) {
      // The nearest enabled one is enough: its own call climbs further before it fits.
      above->fitIfStale();
      break;
    }
  apply();
}

void SafeArea::apply() {
  auto* ui = gameObject().engine().findModule<UiModule>();
  RectTransform& rt = ensureRectTransform(gameObject());
  const Canvas* canvas = rt.canvas();
  const Transform* parent = transform().parent();
  // Leaves before the serial is stored, so the fit stays stale and is tried again at the next
  // refresh.
  if (!ui || !canvas || !parent) return;
  fittedSerial_ = ui->layoutSerial();
  fitted_ = fit;
  // The target in screen pixels, then in the parent's local units. The whole screen is reached a
  // pixel past each edge, so rounding on the way never leaves a line of it uncovered.
  const Vector2 half = canvas->size() * 0.5f + Vector2{1.0f, 1.0f} / canvas->scaleFactor();
  const RectF target = fit == Fit::Inside ? canvas->safeArea() : RectF{-half.x, -half.y, half.x * 2.0f, half.y * 2.0f};
  const Affine2 toScreen = canvas->rootToScreen();
  Affine2 parentToScreen, screenToParent;
  RectF parentRect;
  RectTransform::resolveSpace(*parent, parentToScreen, parentRect);
  if (!parentToScreen.inverse(screenToParent) || parentRect.w <= 0.0f || parentRect.h <= 0.0f) return;
  const Vector2 a = screenToParent.apply(toScreen.apply({target.x, target.y}));
  const Vector2 b = screenToParent.apply(toScreen.apply({target.x + target.w, target.y + target.h}));
  const Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  // With a parent rectangle at x -400 and 800 wide, lo.x = -360 gives (-360 + 400) / 800 = 0.05.
  // Fit::Screen can give anchors below 0 or above 1.
  rt.anchorMin = {(lo.x - parentRect.x) / parentRect.w, (lo.y - parentRect.y) / parentRect.h};
  rt.anchorMax = {(hi.x - parentRect.x) / parentRect.w, (hi.y - parentRect.y) / parentRect.h};
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = {0.0f, 0.0f};
  rt.setAnchoredPosition({0.0f, 0.0f});
}

}  // namespace platform
