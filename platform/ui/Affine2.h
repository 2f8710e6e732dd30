#pragma once
// 2-D affine map used for widget layout: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

namespace platform {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  [[nodiscard]] static constexpr Affine2 translation(float x, float y) noexcept { return {1, 0, 0, 1, x, y}; }
  [[nodiscard]] static constexpr Affine2 scaling(float sx, float sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
  // Position, rotation and scale of a transform seen from the front (rotation projected onto x-y,
  // so a half turn about y mirrors).
  [[nodiscard]] static Affine2 trs(Vector2 position, Quaternion rotation, Vector2 scale) noexcept {
    const Vector3 xAxis = rotation * Vector3(scale.x, 0, 0);
    const Vector3 yAxis = rotation * Vector3(0, scale.y, 0);
    return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, position.x, position.y};
  }

  [[nodiscard]] constexpr Vector2 apply(Vector2 p) const noexcept {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  [[nodiscard]] constexpr Vector2 applyVector(Vector2 v) const noexcept {
    return {a * v.x + c * v.y, b * v.x + d * v.y};
  }
  // (this * o)(p) = this(o(p)).
  [[nodiscard]] constexpr Affine2 operator*(const Affine2& o) const noexcept {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  [[nodiscard]] constexpr float determinant() const noexcept { return a * d - b * c; }
  // False (out untouched) when the map collapses the plane, e.g. a zero scale.
  [[nodiscard]] bool inverse(Affine2& out) const noexcept {
    const float det = determinant();
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
  }
  // No rotation or shear: the axes stay axis-aligned.
  [[nodiscard]] bool axisAligned() const noexcept { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

// Axis-aligned bounds of a rectangle's four corners mapped through m.
[[nodiscard]] inline RectF mappedBounds(const Affine2& m, const RectF& r) noexcept {
  const Vector2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h}),
                        m.apply({r.x + r.w, r.y})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = p.x < x0 ? p.x : x0;
    x1 = p.x > x1 ? p.x : x1;
    y0 = p.y < y0 ? p.y : y0;
    y1 = p.y > y1 ? p.y : y1;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
