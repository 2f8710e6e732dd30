#pragma once
// Layout of a widget inside its parent's rectangle. Local units are reference units of the canvas
// (1280×720 landscape), y up.
//
// The widget's offset from its anchor reference point is the Transform's localPosition (x, y)
// (anchoredPosition is an alias), and its scale and rotation are the Transform's, so tweens that
// move, scale or rotate objects animate widgets. The anchor reference point is where the pivot
// would sit inside the anchor rectangle (parent rect × anchors) with a zero offset.
//
// Because anchors are applied on top of the Transform, Transform::position() of a widget is only
// its canvas position when every ancestor is anchored at its parent's pivot (the centred case);
// use worldPosition()/setWorldPosition()/setScreenPosition() for the real canvas position.
// Canvas world space is screen pixels with the origin at the bottom-left, y up; screen points
// (pointer events, back-end pixels) have y down.
#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"
#include "platform/ui/Affine2.h"

namespace platform {

class Canvas;
class CanvasElement;
class CanvasGroup;
class RectMask;

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rectangle, y up
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};          // 0..1 of the own rectangle
  Vector2 sizeDelta{100.0f, 100.0f};  // size minus the anchor rectangle's size

  [[nodiscard]] Vector2 anchoredPosition() const noexcept;
  void setAnchoredPosition(Vector2 p) noexcept;
  void setAnchors(Vector2 min, Vector2 max) noexcept {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchors to the parent's corners with no margin: the widget covers its parent.
  void stretchToParent() noexcept;

  // Rectangle in local units relative to the pivot: x, y the bottom-left corner.
  [[nodiscard]] RectF rect() const;
  [[nodiscard]] Vector2 size() const { return {rect().w, rect().h}; }
  // Sets sizeDelta so that rect() has this size under the current parent.
  void setSize(Vector2 size);

  // Local units -> screen pixels (y down).
  [[nodiscard]] Affine2 localToScreen() const;
  // Corners on screen in pixels: bottom-left, top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vector2, 4> screenCorners() const;
  // The same corners in canvas world space (screen pixels, y up).
  [[nodiscard]] std::array<Vector2, 4> worldCorners() const;
  // Bounding box on screen in pixels (y down).
  [[nodiscard]] RectF screenRect() const;
  [[nodiscard]] bool containsScreenPoint(Vector2 screen) const;
  // The pivot in canvas world space (screen pixels, y up).
  [[nodiscard]] Vector3 worldPosition() const;
  // Moves the widget (its localPosition) so that its pivot lands on a canvas world point.
  void setWorldPosition(Vector3 world);
  // Same with a screen point (pixels, y down), e.g. a pointer's position.
  void setScreenPosition(Vector2 screen);
  // The root canvas this widget is drawn by; null when it is not under one.
  [[nodiscard]] Canvas* canvas() const;

  // Screen point -> point relative to the rectangle's pivot in its local units. Succeeds outside
  // the rectangle too; fails (out untouched) only when the widget is collapsed (a zero scale).
  [[nodiscard]] static bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                               Vector2& out);

  // Space of a child object given its parent's space. `childRect` is null for an object without
  // a RectTransform, which then acts as a group covering its parent's rectangle.
  static void childSpace(const Transform& child, const RectTransform* childRect, const Affine2& parentToScreen,
                         const RectF& parentRect, Affine2& toScreen, RectF& rect);
  // Space of any object: walks up to its root canvas (or to the top when there is none).
  static void resolveSpace(const Transform& t, Affine2& toScreen, RectF& rect);

  // Canvas internals: elements drawn for this object, in component order.
  static constexpr int kMaxElements = 4;
  void addElement(CanvasElement& e, std::uint64_t order);
  void removeElement(const CanvasElement& e) noexcept;
  [[nodiscard]] int elementCount() const noexcept { return elementCount_; }
  [[nodiscard]] CanvasElement* element(int i) const noexcept { return elements_[static_cast<std::size_t>(i)].element; }
  CanvasGroup* group = nullptr;  // set by a CanvasGroup on this object while enabled
  RectMask* mask = nullptr;      // set by a RectMask on this object while enabled
  // Above 0: this subtree is drawn after the rest of its canvas and hit before it (a modal page),
  // raised ones in the order of this value (UiModule::raise).
  std::uint64_t raisedOrder = 0;

 private:
  struct Slot {
    CanvasElement* element = nullptr;
    std::uint64_t order = 0;
  };
  std::array<Slot, kMaxElements> elements_{};
  int elementCount_ = 0;
};

// The RectTransform of an object, added when missing.
RectTransform& ensureRectTransform(GameObject& object);

}  // namespace platform
