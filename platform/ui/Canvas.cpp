#include "platform/ui/Canvas.h"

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
  return std::exp2(lerp(logW, logH, match));
}

Affine2 Canvas::rootToScreen() const noexcept {
  return {scale_, 0.0f, 0.0f, -scale_, screen_.x * 0.5f, screen_.y * 0.5f};
}

Vector2 Canvas::screenToCanvas(Vector2 screen) const noexcept {
  return {(screen.x - screen_.x * 0.5f) / scale_, (screen_.y * 0.5f - screen.y) / scale_};
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::refresh(Vector2 screen) {
  const float s = scaleFor(screen, referenceResolution, matchWidthOrHeight);
  screen_ = screen;
  scale_ = s;
  size_ = {screen.x / s, screen.y / s};
  if (!isRootCanvas()) return;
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
}

void Canvas::awake() { ensureRectTransform(gameObject()); }

void Canvas::onEnable() {
  UiModule* ui = gameObject().engine().requireModule<UiModule>("Canvas::onEnable");
  if (!ui) return;
  ui->addCanvas(*this);
  refresh(ui->screenSize());
}

void Canvas::onDisable() {
  if (auto* ui = gameObject().engine().findModule<UiModule>()) ui->removeCanvas(*this);
}

}  // namespace platform
