#pragma once
// A sprite (or a plain colour when there is none) stretched over the widget's rectangle.
// Sprites with borders are drawn 9-sliced unless a fill is set. Fills: horizontal crops the
// geometry and the texture together from the left; radial starts at the bottom and runs
// clockwise. A fill below 0.001 draws nothing. The override sprite, when set, is drawn instead of
// the sprite.
#include <memory>

#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class FillMethod : std::uint8_t { None, Horizontal, Radial };

class Image final : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Sprite> overrideSprite;
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle, placed by the pivot
  bool fillCenter = true;       // 9-slice: draw the middle cell
  BlendMode blend = BlendMode::Alpha;

  [[nodiscard]] float fillAmount() const noexcept { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float amount) noexcept;
  [[nodiscard]] const std::shared_ptr<Sprite>& activeSprite() const noexcept {
    return overrideSprite ? overrideSprite : sprite;
  }

  void drawElement(UiDrawContext& ctx) override;

  // Reference units per sprite pixel for 9-slice borders (100 sprite pixels per unit map to 1).
  static constexpr float kReferencePixelsPerUnit = 100.0f;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
