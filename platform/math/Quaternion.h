#pragma once
// Unit quaternion rotations. Left-handed, y up: euler(0, 90, 0) turns +z into +x.
#include "platform/math/Vector3.h"

namespace platform {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() noexcept = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() noexcept { return {0, 0, 0, 1}; }
  // Degrees, applied z, then x, then y.
  [[nodiscard]] static Quaternion euler(float xDeg, float yDeg, float zDeg) noexcept;
  [[nodiscard]] static Quaternion euler(Vector3 deg) noexcept { return euler(deg.x, deg.y, deg.z); }
  [[nodiscard]] static Quaternion angleAxis(float deg, Vector3 axis) noexcept;
  // Z = forward, X = up x forward, Y = Z x X. Zero forward gives identity.
  [[nodiscard]] static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up()) noexcept;
  [[nodiscard]] static Quaternion fromToRotation(Vector3 from, Vector3 to) noexcept;
  // t clamped to [0, 1].
  [[nodiscard]] static Quaternion slerp(Quaternion a, Quaternion b, float t) noexcept;
  [[nodiscard]] static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
  [[nodiscard]] static Quaternion lerp(Quaternion a, Quaternion b, float t) noexcept;
  [[nodiscard]] static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDeg) noexcept;
  [[nodiscard]] static float angle(Quaternion a, Quaternion b) noexcept;
  [[nodiscard]] static constexpr float dot(Quaternion a, Quaternion b) noexcept {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  [[nodiscard]] Quaternion inverse() const noexcept;
  [[nodiscard]] Quaternion normalized() const noexcept;
  // Degrees in [0, 360).
  [[nodiscard]] Vector3 eulerAngles() const noexcept;

  constexpr Quaternion operator*(Quaternion b) const noexcept {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  [[nodiscard]] constexpr Vector3 operator*(Vector3 v) const noexcept {
    // v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
  }
  // Equal when the dot product exceeds 1 - 1e-6 (same rotation, either sign).
  bool operator==(Quaternion o) const noexcept;
  bool operator!=(Quaternion o) const noexcept { return !(*this == o); }
};

}  // namespace platform
