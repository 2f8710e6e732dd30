#pragma once
// A screen-space canvas: the root of a widget tree, drawn over the world by the UiModule.
//
// Its rectangle covers the screen in reference units. Scaling follows the reference resolution:
//   scale = 2^lerp(log2(W / refW), log2(H / refH), match),  size = screen / scale.
// The default match is 1 (height): landscape phones are 16:9 to about 22:9, wider than the
// 1280×720 reference, so matching the height keeps every page's vertical layout intact and gives
// wider screens extra room at the sides, where edge-anchored widgets sit. A canvas is a root when
// no ancestor carries a Canvas; canvases below another canvas are plain widgets.
//
// The canvas keeps its Transform at the screen centre with its scale, so canvas world space is
// screen pixels with y up.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Affine2.h"

namespace platform {

class Canvas final : public Component {
 public:
  Vector2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 1.0f;  // 0 width .. 1 height
  int sortingOrder = 0;             // larger draws later (on top) and is hit first

  // Pixels per reference unit for a screen of the given size.
  [[nodiscard]] static float scaleFor(Vector2 screen, Vector2 reference, float match) noexcept;

  [[nodiscard]] float scaleFactor() const noexcept { return scale_; }
  // Canvas rectangle in reference units.
  [[nodiscard]] Vector2 size() const noexcept { return size_; }
  [[nodiscard]] Vector2 screenSize() const noexcept { return screen_; }
  // Canvas local units (origin at the centre, y up) -> screen pixels (y down).
  [[nodiscard]] Affine2 rootToScreen() const noexcept;
  // Screen pixels (y down) -> canvas local units.
  [[nodiscard]] Vector2 screenToCanvas(Vector2 screen) const noexcept;
  [[nodiscard]] bool isRootCanvas() const;

  // Applies a screen size (the UiModule does this every frame and on resize).
  void refresh(Vector2 screen);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  float scale_ = 1.0f;
  Vector2 size_{1280.0f, 720.0f};
  Vector2 screen_{1280.0f, 720.0f};
};

}  // namespace platform
