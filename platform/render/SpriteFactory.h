#pragma once
// Procedural white sprites for the interface and the world, tinted when drawn: rounded
// rectangles (9-slice borders set, so they stretch to any size), discs, rings, soft glows,
// triangles and arrows. Each is painted once per set of parameters and cached for the process.
// Sizes are in pixels; a size below 1 gives null.
#include <cstddef>
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace platform {

class SpriteFactory {
 public:
  // Filled rectangle with corners of `radius` pixels (clamped to half the shorter side); the
  // borders equal the radius.
  [[nodiscard]] static std::shared_ptr<Sprite> roundedRect(int width, int height, int radius);
  // Outline of the same shape, `thickness` pixels wide, transparent inside; borders cover the
  // radius and the thickness.
  [[nodiscard]] static std::shared_ptr<Sprite> roundedRectOutline(int width, int height, int radius, int thickness);
  [[nodiscard]] static std::shared_ptr<Sprite> circle(int diameter);
  // Annulus `thickness` pixels wide inside a disc of `diameter`.
  [[nodiscard]] static std::shared_ptr<Sprite> ring(int diameter, int thickness);
  // Soft round glow with a bright core, fading to nothing at the rim.
  [[nodiscard]] static std::shared_ptr<Sprite> glow(int diameter);
  // Isosceles triangle pointing up (apex at the top edge).
  [[nodiscard]] static std::shared_ptr<Sprite> triangle(int width, int height);
  // Arrow pointing up: a triangular head over a shaft.
  [[nodiscard]] static std::shared_ptr<Sprite> arrow(int width, int height);

  // Paints a soft glow tinted `tint` (alpha ignored) filling the square `out`.
  static void paintGlow(Texture& out, Color tint);
  // The glow of diameter `diameterPx` centred in `out` (which may be smaller: the middle of it),
  // or centred on `centre` (pixel-edge coordinates of `out`).
  static void paintGlow(const PixelView& out, Color tint, float diameterPx);
  static void paintGlow(const PixelView& out, Color tint, float diameterPx, Vector2 centre);
  // Brightness of the glow (before its colour and alpha) at `r`, the distance from its centre
  // as a fraction of its radius; 0 from r = 1 on.
  [[nodiscard]] static float glowIntensity(float r) noexcept;
  // Fraction of the glow's radius beyond which it adds less than half a step of 8-bit colour when
  // drawn with `alpha` (times its brightest colour channel): the part worth drawing.
  [[nodiscard]] static float glowVisibleRadius(float alpha) noexcept;

  [[nodiscard]] static std::size_t cacheSize();
  // Drops the cache (tests); sprites already handed out stay valid.
  static void clearCache();
};

}  // namespace platform
