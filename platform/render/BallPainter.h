#pragma once
// Paints the glossy ball a mesh renderer is drawn as: pattern from the material's two colours,
// diffuse light from the upper left of the screen, a specular highlight, darker rim and an
// optional soft drop shadow. The pattern turns with the ball's heading; the light stays put, so
// a ball is painted once per on-screen size and heading step and then copied unscaled.
#include <cstdint>

#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace platform {

struct BallLook {
  MaterialPattern pattern = MaterialPattern::Solid;
  Color color = Color::white();
  Color secondary = Color::white();
  bool shadow = false;

  // Exact identity of the painted pixels (8-bit colours, alpha ignored: it is applied when drawn).
  [[nodiscard]] std::uint64_t key() const noexcept;
  // True when turning the ball changes nothing (for a round ball).
  [[nodiscard]] bool rotationSymmetric() const noexcept {
    return pattern == MaterialPattern::Solid || pattern == MaterialPattern::Rings;
  }
  [[nodiscard]] static BallLook of(const Material* material, bool shadow) noexcept;
};

// Texture size holding a ball of widthPx x lengthPx in any heading, and where its centre lies
// (pixel-edge coordinates): the shadow falls to the lower right, so the frame is not centred.
struct BallFrameLayout {
  int width = 0;
  int height = 0;
  int originX = 0;
  int originY = 0;
};
[[nodiscard]] BallFrameLayout ballFrameLayout(float widthPx, float lengthPx, bool shadow) noexcept;

// Paints the ball into `out` (sized by ballFrameLayout). widthPx runs across the heading,
// lengthPx along it; headingRad is the on-screen heading, clockwise from screen up.
// Costs a few tens of nanoseconds per pixel: paint once, draw many times.
void paintBall(Texture& out, const BallLook& look, float widthPx, float lengthPx, float headingRad);

}  // namespace platform
