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
void paintBall(const PixelView& out, const BallLook& look, float widthPx, float lengthPx, float headingRad);
// The same into a whole texture, marked for upload.
void paintBall(Texture& out, const BallLook& look, float widthPx, float lengthPx, float headingRad);

// The three layers a GPU draws a ball from, each painted once per size level and then drawn
// scaled, turned and tinted. Composited in this order with plain alpha blending they give what
// paintBall gives:
// - the shadow: a soft dark disc of diameter diameterPx centred in `out`, drawn under the ball,
//   offset and stretched like it (the same for every look);
// - the albedo: the look's pattern on a disc of diameter diameterPx centred in `out`, front
//   (the heading) at the top row, no light; drawn turned with the heading;
// - the light: shading and highlight for the fixed light as a grey overlay, indexed by the
//   sphere normal seen on screen: the unit normal disc has radius side / (2 * sqrt 2) about the
//   centre of a side x side `out`, so a ball's bounding box maps onto it whatever its heading
//   and stretch (the same for every look).
void paintBallShadow(const PixelView& out, float diameterPx);
void paintBallAlbedo(const PixelView& out, const BallLook& look, float diameterPx);
void paintBallLight(const PixelView& out);
// Shadow geometry as fractions of the ball's larger diameter: offset to the lower right, and blur.
struct BallShadowShape {
  float dx, dy, blur, alpha;
};
[[nodiscard]] BallShadowShape ballShadowShape() noexcept;

}  // namespace platform
