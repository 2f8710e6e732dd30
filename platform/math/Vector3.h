/*
 * Small float vector arithmetic that other platform code, such as rotations and random directions,
 * takes and returns by value. Both types start at zero, hold no resources and share no state, so
 * calls can come in any order. Squared length is the base measure: magnitude takes its root, and
 * normalising, distance, equality and length limits build on one of the two. Operations that
 * divide by a length first test that it is not zero or close to it, so zero vectors give defined
 * results.
 */
#pragma once
// 3-vector and 2-vector value types. Equality is squared difference below 1e-10.
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

namespace platform {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() noexcept = default;
  constexpr Vector3(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() noexcept { return {0, 0, 0}; }
  static constexpr Vector3 one() noexcept { return {1, 1, 1}; }
  static constexpr Vector3 up() noexcept { return {0, 1, 0}; }
  static constexpr Vector3 down() noexcept { return {0, -1, 0}; }
  static constexpr Vector3 forward() noexcept { return {0, 0, 1}; }
  static constexpr Vector3 back() noexcept { return {0, 0, -1}; }
  static constexpr Vector3 right() noexcept { return {1, 0, 0}; }
  static constexpr Vector3 left() noexcept { return {-1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const noexcept { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const noexcept { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const noexcept { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const noexcept { return {x * s, y * s, z * s}; }
  // Divides with no test of s, so a caller must rule out zero first, as normalized, moveTowards
  // and clampMagnitude do.
  constexpr Vector3 operator/(float s) const noexcept { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) noexcept {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) noexcept {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) noexcept {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z; }
  [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
  // Length <= 1e-5 normalises to zero.
  [[nodiscard]] Vector3 normalized() const noexcept {
    float m = magnitude();
    // A NaN length also fails this comparison and gives zero.
    return m > 1e-5f ? *this / m : zero();
  }
  // The tolerance is absolute, about 1e-5 in distance, and not transitive: x values 0 and 0.000009
  // are equal, as are 0.000009 and 0.000018, but 0 and 0.000018 are not. That makes it unfit for
  // hash keys or sorting.
  bool operator==(Vector3 o) const noexcept { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector3 o) const noexcept { return !(*this == o); }

  [[nodiscard]] static constexpr float dot(Vector3 a, Vector3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Argument order sets the sign: cross(right, up) is (0, 0, 1), which is forward, and swapping
  // the two gives back.
  [[nodiscard]] static constexpr Vector3 cross(Vector3 a, Vector3 b) noexcept {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  [[nodiscard]] static constexpr Vector3 scale(Vector3 a, Vector3 b) noexcept {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  [[nodiscard]] static float distance(Vector3 a, Vector3 b) noexcept { return (a - b).magnitude(); }
  // t clamped to [0, 1].
  [[nodiscard]] static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) noexcept {
    t = clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Values of t outside [0, 1] carry on past the ends: from x 0 to x 10, t 1.5 gives 15, where
  // lerp stops at 10.
  [[nodiscard]] static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) noexcept {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Exactly target when the remaining distance is zero or within maxDelta.
  [[nodiscard]] static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta) noexcept {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // The zero test stands apart from the range test because a negative maxDelta skips the latter,
    // and at the target the division below would then be 0 / 0.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    // From x 0 to x 10 with maxDelta 3, the squared distance 100 exceeds 9, so the result is 3;
    // with maxDelta -3 it moves away, to -3.
    return current + d / std::sqrt(sq) * maxDelta;
  }
  [[nodiscard]] static Vector3 clampMagnitude(Vector3 v, float maxLength) noexcept {
    float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough, and a zero vector never
    // gets to the division. (3, 4, 0) limited to 2 has 25 > 4, so it becomes v / 5 * 2 = (1.2,
    // 1.6, 0). maxLength should not be negative, as its square hides the sign.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  // Unsigned angle in degrees.
  [[nodiscard]] static float angle(Vector3 from, Vector3 to) noexcept {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero vector has no direction, so the angle counts as 0.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient of parallel vectors slightly past 1, where acos is undefined,
    // hence the clamp. Perpendicular vectors give acos(0), 90 degrees.
    return portable::acos(clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }
};

constexpr Vector3 operator*(float s, Vector3 v) noexcept { return v * s; }

// The planar counterpart of Vector3, with the same length threshold for normalising and the same
// equality tolerance; change those limits in both types together.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() noexcept = default;
  constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}
  static constexpr Vector2 zero() noexcept { return {0, 0}; }
  static constexpr Vector2 one() noexcept { return {1, 1}; }
  constexpr Vector2 operator+(Vector2 o) const noexcept { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const noexcept { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const noexcept { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const noexcept { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const noexcept { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) noexcept {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) noexcept {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y; }
  [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
  [[nodiscard]] Vector2 normalized() const noexcept {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  bool operator==(Vector2 o) const noexcept { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector2 o) const noexcept { return !(*this == o); }
  [[nodiscard]] static Vector2 clampMagnitude(Vector2 v, float maxLength) noexcept {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  [[nodiscard]] static float distance(Vector2 a, Vector2 b) noexcept { return (a - b).magnitude(); }
};

}  // namespace platform
