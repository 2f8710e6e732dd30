/*
 * Stateless scalar functions built on one another: clamp() bounds clamp01() and repeat(), and
 * repeat() does the wrapping for pingPong() and deltaAngle(). A change to either base function
 * therefore reaches the interpolation and angle code above it.
 */
#pragma once
// Scalar helpers with the engine's reference semantics (clamped lerp, halves-to-even rounding).
#include <cmath>
#include <cstdint>

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

[[nodiscard]] constexpr float clamp(float v, float lo, float hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] constexpr int clamp(int v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] constexpr float clamp01(float v) noexcept { return clamp(v, 0.0f, 1.0f); }
// t is clamped to [0, 1].
[[nodiscard]] constexpr float lerp(float a, float b, float t) noexcept { return a + (b - a) * clamp01(t); }
[[nodiscard]] constexpr float lerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
// Sign(0) is 1.
[[nodiscard]] constexpr float sign(float v) noexcept { return v >= 0.0f ? 1.0f : -1.0f; }
// t - floor(t / length) * length; never negative for a positive length.
[[nodiscard]] inline float repeat(float t, float length) noexcept {
  // The clamp absorbs rounding, and the result can equal length: for t = -1e-9 and length = 360
  // the floor is -1 and the sum rounds to 360.
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
[[nodiscard]] inline float pingPong(float t, float length) noexcept {
  // One period is there and back, 2 * length: t = 4 with length 3 gives 3 - |4 - 3| = 2.
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
[[nodiscard]] inline float moveTowards(float current, float target, float maxDelta) noexcept {
  // Returning target itself lands exactly on it, with no overshoot or jitter. A negative maxDelta
  // moves away from target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}
// Rounds halves to the even neighbour: 10.5 -> 10, 11.5 -> 12, -10.5 -> -10.
[[nodiscard]] inline int roundToInt(float v) noexcept { return static_cast<int>(std::nearbyint(v)); }
[[nodiscard]] inline float roundHalfEven(float v) noexcept { return std::nearbyint(v); }
[[nodiscard]] inline bool approximately(float a, float b) noexcept {
  // Relative tolerance for large values, with an absolute floor near 9.5e-7 so that comparisons
  // around zero can still succeed.
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
[[nodiscard]] inline float deltaAngle(float current, float target) noexcept {
  // From 350 to 10: repeat(-340) = 20. From 10 to 350: 340, then -20 below. A half turn stays
  // +180.
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace platform
