/*
 * Computes lit, patterned balls pixel by pixel as 8-bit RGBA with straight alpha, either as one
 * finished picture or as separate shadow, pattern and light layers. An offset from the ball's
 * centre becomes a normalised radius and an edge coverage; the pattern is then chosen in ball
 * space and the light in screen space, as base * scale + add. Both routes share the same pattern
 * code, shading function and shadow constants, so a change to one of these alters both. The
 * finished picture needs a target sized by ballFrameLayout for the same dimensions and shadow
 * flag.
 */
#include "platform/render/BallPainter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Light from the upper left, towards the viewer (screen x right, y down, z out of the screen).
constexpr float kLightX = -0.46f, kLightY = -0.62f, kLightZ = 0.64f;
constexpr float kShadowDx = 0.07f, kShadowDy = 0.09f, kShadowBlur = 0.10f;  // fractions of the diameter
constexpr float kShadowAlpha = 0.42f;

// Needs e0 != e1, since the width of the ramp is a divisor.
float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// Anti-aliased mix weight of a periodic band: 0.5 + sin scaled so the edge spans about a pixel.
float band(float coordPx, float periodPx) {
  // The scale gives the sine a slope of 1 per pixel where it crosses zero. Periods under pi pixels
  // would never reach either pure colour, so callers keep theirs at 4 or more.
  const float m = std::sin(2.0f * kPi * coordPx / periodPx);
  return clamp01(0.5f + m * periodPx / (2.0f * kPi));
}

// Alpha is forced to 1: the inputs' alpha is dropped, and the painters take transparency from
// coverage alone.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Keeps a reference to the look, so it must not outlive it.
struct Pattern {
  const BallLook& look;
  float halfW, halfL;

  // Colour at ball-space offset (across, along) in pixels; v is `along` normalised to the rim, r the
  // normalised radius.
  [[nodiscard]] Color at(float across, float along, float v, float r) const {
    const Color a = look.color, b = look.secondary;
    switch (look.pattern) {
      case MaterialPattern::Stripes: {
        const float period = std::max(4.0f, halfL);  // two bands per ball length
        // The quarter-period shift turns the sine into a cosine, which centres a secondary-colour
        // band on the ball and makes front and back mirror each other.
        return mix(a, b, band(along + period * 0.25f, period));
      }
      case MaterialPattern::Dots: {
        const float spacing = std::max(5.0f, std::min(halfW, halfL) * 0.85f);
        // At 0.27 of the spacing, a dot plus its half-pixel soft edge stays inside its own cell,
        // so testing the nearest dot of the nearest row is enough.
        const float radius = spacing * 0.27f;
        // Staggered rows: every other row shifted by half a spacing.
        const float row = std::floor(along / spacing + 0.5f);
        const float shift = std::fmod(std::fabs(row), 2.0f) * 0.5f * spacing;
        // Snaps to the nearest dot centre in this row. With spacing 10, along 10 and across 12:
        // row 1, shift 5, cx 15, dx -3; the dot radius is 2.7, so the weight is 2.7 - 3 + 0.5 =
        // 0.2.
        const float cx = (std::floor((across - shift) / spacing + 0.5f)) * spacing + shift;
        const float dx = across - cx, dy = along - row * spacing;
        return mix(a, b, clamp01(radius - std::sqrt(dx * dx + dy * dy) + 0.5f));
      }
      case MaterialPattern::Rings: {
        const float radiusPx = r * std::min(halfW, halfL);
        const float period = std::max(4.0f, std::min(halfW, halfL) * 0.62f);
        // Shifted the other way from the stripes, so the sine starts at its minimum and the centre
        // shows the main colour.
        return mix(a, b, band(radiusPx - period * 0.25f, period));
      }
      case MaterialPattern::Gradient: return mix(b, a, clamp01(v * 0.5f + 0.5f));  // main colour at the front
      case MaterialPattern::Solid:
      default: return a;
    }
  }
};

// Light terms for a sphere normal whose screen part is (nx, ny) at normalised radius rc < 1:
// the colour is base * scale + add.
struct Shading {
  float scale;
  float add;
};
struct HalfVector {
  float x, y, z;
};
// Between the light and the viewer (on +z).
const HalfVector kHalf = [] {
  // The light vector's length is about 1.003, close enough to 1 to add the viewer's unit z without
  // normalising it first.
  const float hx0 = kLightX, hy0 = kLightY, hz0 = kLightZ + 1.0f;
  const float hn = 1.0f / std::sqrt(hx0 * hx0 + hy0 * hy0 + hz0 * hz0);
  return HalfVector{hx0 * hn, hy0 * hn, hz0 * hn};
}();

// (nx, ny) must have length rc, because nz is rebuilt from rc alone. The scale can exceed 1 where
// the surface faces the light, so callers have to clamp the result.
Shading shadeAt(float nx, float ny, float rc) {
  const float hx = kHalf.x, hy = kHalf.y, hz = kHalf.z;
  const float nz = std::sqrt(std::max(0.0f, 1.0f - rc * rc));
  const float ndl = nx * kLightX + ny * kLightY + nz * kLightZ;
  const float diffuse = std::max(0.0f, ndl);
  float shade = 0.30f + 0.80f * diffuse;
  shade *= 1.0f - 0.38f * smoothstep(0.62f, 1.0f, rc);                              // darker rim
  // Acts only near the rim and only on the side turned away from the light, where ndl is negative
  // and diffuse is 0.
  const float bounce = smoothstep(0.78f, 1.0f, rc) * std::max(0.0f, -ndl) * 0.35f;  // light thrown back
  const float ndh = std::max(0.0f, nx * hx + ny * hy + nz * hz);
  const float n2 = ndh * ndh, n4 = n2 * n2, n8 = n4 * n4, n16 = n8 * n8, n32 = n16 * n16;
  // Repeated squaring gives a tight highlight at power 48 and a faint wide sheen at power 8. The
  // sum is added equally to all channels, so the highlight is white on every base colour.
  return {shade + bounce, n32 * n16 * 0.85f + n8 * 0.10f};
}

std::uint32_t rgb24(Color c) noexcept {
  return (static_cast<std::uint32_t>(c.r8()) << 16) | (static_cast<std::uint32_t>(c.g8()) << 8) | c.b8();
}

}  // namespace

std::uint64_t BallLook::key() const noexcept {
  // Secondary colour in bits 0-23, main colour in 24-47, shadow in 48, pattern from 49 up. The
  // secondary counts even for Solid, which does not paint it; size and heading are not included.
  return (static_cast<std::uint64_t>(pattern) << 49) | (static_cast<std::uint64_t>(shadow) << 48) |
         (static_cast<std::uint64_t>(rgb24(color)) << 24) | rgb24(secondary);
}

BallLook BallLook::of(const Material* material, bool shadow) noexcept {
  BallLook l;
  l.shadow = shadow;
  // Without a material the defaults stay: a solid white ball.
  if (material) {
    l.pattern = material->pattern;
    l.color = material->color;
    l.secondary = material->secondaryColor;
  }
  return l;
}

BallFrameLayout ballFrameLayout(float widthPx, float lengthPx, bool shadow) noexcept {
  // The larger axis is used both ways so that a stretched ball fits at any heading.
  const float d = std::max({widthPx, lengthPx, 1.0f});
  const float half = d * 0.5f;
  BallFrameLayout f;
  f.originX = static_cast<int>(std::ceil(half)) + 1;
  f.originY = f.originX;
  // Only the right and bottom grow: the blur reaches half its width, 0.05 d, past the shadow's
  // rim, less than the offsets of 0.07 d and 0.09 d. For a ball of 10 x 10 the origin is 6 and the
  // width 6 + ceil(6.7) + 1 = 14, or 12 without shadow.
  const float extraX = shadow ? d * (kShadowDx + kShadowBlur) : 0.0f;
  const float extraY = shadow ? d * (kShadowDy + kShadowBlur) : 0.0f;
  f.width = f.originX + static_cast<int>(std::ceil(half + extraX)) + 1;
  f.height = f.originY + static_cast<int>(std::ceil(half + extraY)) + 1;
  return f;
}

void paintBall(Texture& out, const BallLook& look, float widthPx, float lengthPx, float headingRad) {
  paintBall(out.view(), look, widthPx, lengthPx, headingRad);
  out.markDirty();
}

void paintBall(const PixelView& out, const BallLook& look, float widthPx, float lengthPx, float headingRad) {
  // Only the origin is taken from the layout; the loops run over the size of `out` itself.
  const BallFrameLayout f = ballFrameLayout(widthPx, lengthPx, look.shadow);
  const float halfW = std::max(widthPx, 1.0f) * 0.5f, halfL = std::max(lengthPx, 1.0f) * 0.5f;
  const float d = std::max(halfW, halfL) * 2.0f;
  // Heading 0 gives forward (0, -1) and right (1, 0); a quarter turn gives forward (1, 0) and
  // right (0, 1), which is down on screen.
  const float fx = std::sin(headingRad), fy = -std::cos(headingRad);  // forward on screen
  const float rx = -fy, ry = fx;                                      // right on screen
  const float shadowX = d * kShadowDx, shadowY = d * kShadowDy, blurPx = std::max(1.0f, d * kShadowBlur);
  const Pattern pattern{look, halfW, halfL};
  const float invW2 = 1.0f / (halfW * halfW), invL2 = 1.0f / (halfL * halfL);

  // Normalised ellipse radius at a screen offset, and the offset's distance to the rim in pixels.
  auto ellipse = [&](float dx, float dy, float& across, float& along, float& r, float& edgePx) {
    across = dx * rx + dy * ry;
    along = dx * fx + dy * fy;
    const float u = across / halfW, v = along / halfL;
    r = std::sqrt(u * u + v * v);
    // |grad r| turns the normalised distance to the rim into pixels.
    const float g = r > 1e-6f ? std::sqrt(u * u * invW2 + v * v * invL2) / r : 1.0f / std::min(halfW, halfL);
    // Positive inside, negative outside. For a round ball this is exactly (1 - r) * half; for a
    // stretched one it is a first-order estimate, good near the rim where it matters.
    edgePx = (1.0f - r) / g;
  };

  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* px = out.row(y);
    for (int x = 0; x < out.width; ++x, px += 4) {
      // Samples at pixel centres, because the origin lies on a pixel edge: with origin 6, pixels 5
      // and 6 get -0.5 and 0.5.
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(f.originX);
      const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(f.originY);
      float across, along, r, edge;
      ellipse(dx, dy, across, along, r, edge);
      const float cover = clamp01(edge + 0.5f);

      float shadowA = 0.0f;
      // Where the ball covers the pixel fully its shadow cannot show, so the second ellipse is
      // skipped.
      if (look.shadow && cover < 1.0f) {
        float sa, sl, sr, se;
        ellipse(dx - shadowX, dy - shadowY, sa, sl, sr, se);
        shadowA = kShadowAlpha * clamp01(0.5f + se / blurPx);
      }

      float cr = 0.0f, cg = 0.0f, cb = 0.0f;
      if (cover > 0.0f) {
        // Soft-edge pixels can lie beyond r = 1, where a sphere has no normal. Capping the radius
        // and scaling u and v to match gives them the normal just inside the rim.
        const float rc = std::min(r, 0.995f);
        const float u = r > 1e-6f ? across / halfW * (rc / r) : 0.0f;
        const float v = r > 1e-6f ? along / halfL * (rc / r) : 0.0f;
        // Sphere normal in screen space.
        const float nx = u * rx + v * fx, ny = u * ry + v * fy;
        const Color base = pattern.at(across, along, v, rc);
        const Shading light = shadeAt(nx, ny, rc);
        cr = base.r * light.scale + light.add;
        cg = base.g * light.scale + light.add;
        cb = base.b * light.scale + light.add;
      }
      // Ball over its shadow (straight alpha).
      const float a = cover + shadowA * (1.0f - cover);
      // Also keeps the division by a below from dividing by zero.
      if (a <= 0.0f) {
        px[0] = px[1] = px[2] = px[3] = 0;
        continue;
      }
      // The shadow is black and adds no colour, so only the ball's share of the alpha remains.
      // With cover 0.5 and shadowA 0.42, a is 0.71 and k about 0.70.
      const float k = cover / a;
      px[0] = static_cast<std::uint8_t>(clamp01(cr * k) * 255.0f + 0.5f);
      px[1] = static_cast<std::uint8_t>(clamp01(cg * k) * 255.0f + 0.5f);
      px[2] = static_cast<std::uint8_t>(clamp01(cb * k) * 255.0f + 0.5f);
      px[3] = static_cast<std::uint8_t>(clamp01(a) * 255.0f + 0.5f);
    }
  }
}

BallShadowShape ballShadowShape() noexcept { return {kShadowDx, kShadowDy, kShadowBlur, kShadowAlpha}; }

// The fade ends half a blur width outside the rim: at diameter 100 alpha is 54 on the rim and 0
// from 55 pixels out, so a smaller `out` cuts it off.
void paintBallShadow(const PixelView& out, float diameterPx) {
  const float radius = std::max(diameterPx, 1.0f) * 0.5f;
  const float blurPx = std::max(1.0f, 2.0f * radius * kShadowBlur);
  const float cx = static_cast<float>(out.width) * 0.5f, cy = static_cast<float>(out.height) * 0.5f;
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* px = out.row(y);
    for (int x = 0; x < out.width; ++x, px += 4) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float edge = radius - std::sqrt(dx * dx + dy * dy);
      px[0] = px[1] = px[2] = 0;
      px[3] = static_cast<std::uint8_t>(kShadowAlpha * clamp01(0.5f + edge / blurPx) * 255.0f + 0.5f);
    }
  }
}

void paintBallAlbedo(const PixelView& out, const BallLook& look, float diameterPx) {
  const float half = std::max(diameterPx, 1.0f) * 0.5f;
  const Pattern pattern{look, half, half};
  const float cx = static_cast<float>(out.width) * 0.5f, cy = static_cast<float>(out.height) * 0.5f;
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* px = out.row(y);
    for (int x = 0; x < out.width; ++x, px += 4) {
      const float across = static_cast<float>(x) + 0.5f - cx;
      const float along = cy - (static_cast<float>(y) + 0.5f);  // the top row is the front
      const float r = std::sqrt(across * across + along * along) / half;
      const float cover = clamp01((1.0f - r) * half + 0.5f);
      if (cover <= 0.0f) {
        px[0] = px[1] = px[2] = px[3] = 0;
        continue;
      }
      const float rc = std::min(r, 0.995f);
      const float v = r > 1e-6f ? along / half * (rc / r) : 0.0f;
      const Color c = pattern.at(across, along, v, rc);
      // Colour is stored at full strength up to the edge, with coverage in alpha only; multiplying
      // it in here as well would darken the rim when blended.
      px[0] = c.r8();
      px[1] = c.g8();
      px[2] = c.b8();
      px[3] = static_cast<std::uint8_t>(cover * 255.0f + 0.5f);
    }
  }
}

void paintBallLight(const PixelView& out) {
  const int side = std::min(out.width, out.height);
  // A square around the disc has its corners at radius * sqrt 2 = side / 2, so it stays inside the
  // texture at every turn. A side of 64 gives a radius of about 22.6.
  const float radius = static_cast<float>(side) / (2.0f * std::sqrt(2.0f));
  const float c = static_cast<float>(side) * 0.5f;
  // Per texel, the overlay (grey g, alpha A) that blended over a base colour b gives
  // b * (1 - A) + g * A closest to min(1, b * scale + add) over b in 0..1 (least squares).
  constexpr int kSamples = 9;
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* px = out.row(y);
    for (int x = 0; x < out.width; ++x, px += 4) {
      const float nx = (static_cast<float>(x) + 0.5f - c) / radius, ny = (static_cast<float>(y) + 0.5f - c) / radius;
      const float r = std::sqrt(nx * nx + ny * ny);
      const float cover = clamp01((1.0f - r) * radius + 0.5f);
      px[0] = px[1] = px[2] = px[3] = 0;
      if (cover <= 0.0f) continue;
      const float rc = std::min(r, 0.995f);
      const float k = r > 1e-6f ? rc / r : 0.0f;
      const Shading light = shadeAt(nx * k, ny * k, rc);
      float sb = 0.0f, sy = 0.0f, sbb = 0.0f, sby = 0.0f;
      for (int i = 0; i < kSamples; ++i) {
        const float b = static_cast<float>(i) / (kSamples - 1);
        // The cap at 1 bends the line for bright texels, which is why a fit is needed instead of
        // using scale and add directly.
        const float t = std::min(1.0f, b * light.scale + light.add);
        sb += b;
        sy += t;
        sbb += b * b;
        sby += b * t;
      }
      const float n = kSamples;
      // The samples of b are fixed and distinct, so the divisor is a nonzero constant.
      const float slope = (n * sby - sb * sy) / (n * sbb - sb * sb);
      // An overlay cannot brighten in proportion to the base, so slopes above 1 become 1 and leave
      // the texel transparent. For scale 0.6 and add 0.1: A = 0.4, lift = 0.1, g = 0.25, and a
      // base of 0.5 gives 0.3 + 0.1 = 0.4, as the shading does.
      const float keep = clamp01(slope);  // 1 - A
      const float A = 1.0f - keep;
      // The upper bound A keeps g at or below 1.
      const float lift = std::clamp((sy - slope * sb) / n, 0.0f, A);  // g * A
      const float g = A > 1e-4f ? lift / A : 0.0f;
      px[0] = px[1] = px[2] = static_cast<std::uint8_t>(clamp01(g) * 255.0f + 0.5f);
      px[3] = static_cast<std::uint8_t>(clamp01(A * cover) * 255.0f + 0.5f);
    }
  }
}

}  // namespace platform
