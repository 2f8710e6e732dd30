/*
 * Turns a screen size and its insets into a scale, a size and a safe rectangle, and maps points
 * between canvas units and pixels. Enabling registers the canvas with the UiModule and then
 * refreshes it at once, so its values are current before the next regular refresh. The mapping
 * functions read what the last refresh stored. A root canvas also copies the result into its
 * Transform and RectTransform.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace platform {

float Canvas::scaleFor(Vector2 screen, Vector2 reference, float match) noexcept {
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  // Blending logarithms lets opposite ratios cancel: double width and half height at match 0.5
  // give 2^0, a scale of 1.
  return std::exp2(lerp(logW, logH, match));
}

float Canvas::expandScaleFor(Vector2 safeArea, Vector2 reference) noexcept {
  if (safeArea.x <= 0.0f || safeArea.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  return std::min(safeArea.x / reference.x, safeArea.y / reference.y);
}

Affine2 Canvas::rootToScreen() const noexcept {
  return {scale_, 0.0f, 0.0f, -scale_, screen_.x * 0.5f, screen_.y * 0.5f};
}

Vector2 Canvas::screenToCanvas(Vector2 screen) const noexcept {
  return {(screen.x - screen_.x * 0.5f) / scale_, (screen_.y * 0.5f - screen.y) / scale_};
}

bool Canvas::isRootCanvas() const {
  // A disabled Canvas above does not count, so this one still acts as a root below it.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

bool Canvas::refresh(Vector2 screen, const EdgeInsets& requested) {
  // Insets that would leave no safe area are cut down to leave a pixel in each direction.
  EdgeInsets in{std::max(requested.left, 0.0f), std::max(requested.top, 0.0f), std::max(requested.right, 0.0f),
                std::max(requested.bottom, 0.0f)};
  // Insets of 60 + 60 on a 100 pixel wide screen become 49.5 each, which leaves 1 pixel.
  if (in.left + in.right >= screen.x) in.left = in.right = std::max(screen.x - 1.0f, 0.0f) * 0.5f;
  if (in.top + in.bottom >= screen.y) in.top = in.bottom = std::max(screen.y - 1.0f, 0.0f) * 0.5f;
  const Vector2 safePx{screen.x - in.left - in.right, screen.y - in.top - in.bottom};
  const float s = scaling == CanvasScaling::Expand ? expandScaleFor(safePx, referenceResolution)
                                                   : scaleFor(screen, referenceResolution, matchWidthOrHeight);
  const Vector2 size{screen.x / s, screen.y / s};
  // Canvas y runs up, so the lower edge moves in by the bottom inset.
  const RectF safe{-size.x * 0.5f + in.left / s, -size.y * 0.5f + in.bottom / s, safePx.x / s, safePx.y / s};
  // The first call reports a change even if the results equal the member defaults, as on a
  // 1280×720 screen without insets.
  const bool changed = !refreshed_ || s != scale_ || size != size_ || safe.x != safe_.x || safe.y != safe_.y ||
                       safe.w != safe_.w || safe.h != safe_.h;
  refreshed_ = true;
  screen_ = screen;
  scale_ = s;
  size_ = size;
  safe_ = safe;
  if (!isRootCanvas()) return changed;
  // Mirror the layout into the Transform so world positions of centred widgets are screen pixels.
  Transform& t = transform();
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  if (t.position() != centre) t.setPosition(centre);
  const Vector3 scale{s, s, 1.0f};
  if (t.localScale() != scale) t.setLocalScale(scale);
  if (auto* rt = gameObject().getComponent<RectTransform>()) {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size_;
  }
  return changed;
}

void Canvas::awake() { ensureRectTransform(gameObject()); }

void Canvas::onEnable() {
  UiModule* ui = gameObject().engine().requireModule<UiModule>("Canvas::onEnable");
  if (!ui) return;
  ui->addCanvas(*this);
  refresh(ui->screenSize(), ui->safeAreaInsets());
}

void Canvas::onDisable() {
  if (auto* ui = gameObject().engine().findModule<UiModule>()) ui->removeCanvas(*this);
}

}  // namespace platform
