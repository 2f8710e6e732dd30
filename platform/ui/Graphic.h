#pragma once
// Base of drawn widgets (Image, Label): a colour that colour and alpha tweens act on, a state
// tint that buttons and toggles set, and whether pointers hit it.
#include "platform/core/Colorable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasElement.h"

namespace platform {

class RectTransform;
class UiDrawContext;

class Graphic : public Component, public Colorable, public CanvasElement {
 public:
  bool raycastTarget = true;

  [[nodiscard]] Color color() const override { return color_; }
  void setColor(Color c) override { color_ = c; }
  // Multiplies the colour when drawn; owned by the Selectable that targets this graphic.
  [[nodiscard]] Color tint() const noexcept { return tint_; }
  void setTint(Color c) noexcept { tint_ = c; }
  [[nodiscard]] RectTransform& rectTransform();

  [[nodiscard]] bool isRaycastTarget() const override { return raycastTarget; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  // Colour × tint × subtree alpha.
  [[nodiscard]] Color drawColor(const UiDrawContext& ctx) const noexcept;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  Ref<RectTransform> rect_;
};

}  // namespace platform
