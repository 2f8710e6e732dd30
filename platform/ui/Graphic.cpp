/*
 * Registers the graphic with its object's RectTransform while enabled and mixes its draw colour;
 * rectTransform() ensures the component on first use and caches a reference.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawContext.h"

namespace platform {

RectTransform& Graphic::rectTransform() {
  if (RectTransform* rt = rect_.get()) return *rt;
  RectTransform& rt = ensureRectTransform(gameObject());
  rect_ = &rt;
  return rt;
}

void Graphic::awake() { (void)rectTransform(); }

void Graphic::onEnable() { rectTransform().addElement(*this, sequence()); }

void Graphic::onDisable() {
  // Goes through the cached reference, so disabling never creates a RectTransform.
  if (RectTransform* rt = rect_.get()) rt->removeElement(*this);
}

Color Graphic::drawColor(const UiDrawContext& ctx) const noexcept {
  Color c = color_ * tint_;
  c.a *= ctx.alpha;
  return c;
}

}  // namespace platform
