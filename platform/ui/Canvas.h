#pragma once
// A screen-space canvas: the root of a widget tree, drawn over the world by the UiModule.
//
// Its rectangle covers the screen in reference units. Scaling follows the reference resolution:
//   MatchWidthOrHeight: scale = 2^lerp(log2(W / refW), log2(H / refH), match)
//   Expand:             scale = min(safeW / refW, safeH / refH)
// and size = screen / scale. The default match is 1 (height): landscape phones are 16:9 to about
// 22:9, wider than the 1280×720 reference, so matching the height keeps every page's vertical
// layout intact and gives wider screens extra room at the sides, where edge-anchored widgets sit.
// Expand is the largest scale at which the whole reference rectangle fits inside the safe area:
// the same as matching the height on wide phones, and smaller on 4:3 tablets or where a notch
// eats into the width, so a layout made for the reference never leaves the safe area. A canvas is
// a root when no ancestor carries a Canvas; canvases below another canvas are plain widgets.
//
// The safe area is the part of the screen clear of notches, rounded corners and system bars: the
// screen less the UiModule's safe-area insets (output pixels), here in canvas units. Widgets keep
// inside it by hanging under an object fitted to it (SafeArea).
//
// The canvas keeps its Transform at the screen centre with its scale, so canvas world space is
// screen pixels with y up.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/EdgeInsets.h"

namespace platform {

enum class CanvasScaling : std::uint8_t { MatchWidthOrHeight, Expand };

class Canvas final : public Component {
 public:
  Vector2 referenceResolution{1280.0f, 720.0f};
  CanvasScaling scaling = CanvasScaling::MatchWidthOrHeight;
  float matchWidthOrHeight = 1.0f;  // 0 width .. 1 height; MatchWidthOrHeight only
  int sortingOrder = 0;             // larger draws later (on top) and is hit first

  // Pixels per reference unit for a screen of the given size.
  [[nodiscard]] static float scaleFor(Vector2 screen, Vector2 reference, float match) noexcept;
  // The Expand scale: the reference rectangle just fits a safe area of this size (pixels).
  [[nodiscard]] static float expandScaleFor(Vector2 safeArea, Vector2 reference) noexcept;

  [[nodiscard]] float scaleFactor() const noexcept { return scale_; }
  // Canvas rectangle in reference units.
  [[nodiscard]] Vector2 size() const noexcept { return size_; }
  [[nodiscard]] Vector2 screenSize() const noexcept { return screen_; }
  // The safe area in canvas local units (origin at the centre, y up): x, y its lower-left corner.
  [[nodiscard]] RectF safeArea() const noexcept { return safe_; }
  // Canvas local units (origin at the centre, y up) -> screen pixels (y down).
  [[nodiscard]] Affine2 rootToScreen() const noexcept;
  // Screen pixels (y down) -> canvas local units.
  [[nodiscard]] Vector2 screenToCanvas(Vector2 screen) const noexcept;
  [[nodiscard]] bool isRootCanvas() const;

  // Applies a screen size and its safe-area insets in pixels (the UiModule does this every frame
  // and on resize). True when the canvas's layout changed.
  bool refresh(Vector2 screen, const EdgeInsets& insets = {});

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  float scale_ = 1.0f;
  Vector2 size_{1280.0f, 720.0f};
  Vector2 screen_{1280.0f, 720.0f};
  RectF safe_{-640.0f, -360.0f, 1280.0f, 720.0f};
  bool refreshed_ = false;
};

}  // namespace platform
