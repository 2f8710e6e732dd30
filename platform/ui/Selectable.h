#pragma once
// Base of the widgets a pointer operates (Button, Toggle, InputField): interactable state, colour
// tints of its target graphic for normal / highlighted (mouse over) / pressed / disabled, and the
// press-then-release-inside rule for a click. Each finger pressing it counts once.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {

class Graphic;
struct PointerEvent;

class Selectable : public Component {
 public:
  // Tinted by state; defaults to the graphic on the same object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

  [[nodiscard]] bool interactable() const noexcept { return interactable_; }
  void setInteractable(bool on);
  // Interactable here and not switched off by a CanvasGroup above.
  [[nodiscard]] bool isInteractable() const;
  // Some pointer that pressed it is held over it.
  [[nodiscard]] bool isPressed() const noexcept { return (pressed_ & inside_) != 0; }
  [[nodiscard]] bool isHighlighted() const noexcept { return hovered_; }

  // Called by the UiModule as the mouse moves over or off the widget.
  void setHovered(bool hovered);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 protected:
  // A press and a release over the widget by the same pointer while interactable.
  virtual void onClicked(const PointerEvent& /*e*/) {}
  void refreshTint();

 private:
  [[nodiscard]] bool over(const PointerEvent& e) const;
  std::uint32_t pressed_ = 0;  // one bit per pointer id
  std::uint32_t inside_ = 0;
  bool interactable_ = true;
  bool hovered_ = false;
};

}  // namespace platform
