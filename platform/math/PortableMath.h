#pragma once
// Trigonometry that gives the same bits on every CPU and C library. The C library's float
// functions differ between libraries and architectures in the last bit, and one bit in a
// steering angle is enough for a match to play out differently; everything that decides a match
// uses these instead. Built from + - * / and square root in double precision, rounded once to
// float. Error against the exact value below 1 ulp (0.5 ulp is the best a float can do); the
// tests pin the bounds and a hash of the outputs. Angles in radians. Any NaN result is the one
// quiet NaN 0x7FC00000, whatever the input's payload.
namespace platform::portable {

[[nodiscard]] float sin(float x) noexcept;
[[nodiscard]] float cos(float x) noexcept;
[[nodiscard]] float tan(float x) noexcept;
// [-pi/2, pi/2]; NaN outside [-1, 1].
[[nodiscard]] float asin(float x) noexcept;
// [0, pi]; NaN outside [-1, 1].
[[nodiscard]] float acos(float x) noexcept;
// (-pi/2, pi/2).
[[nodiscard]] float atan(float x) noexcept;
// Angle of (x, y) in [-pi, pi], with the C library's signed zeros and infinities.
[[nodiscard]] float atan2(float y, float x) noexcept;

}  // namespace platform::portable
