/*
 * Blends, scales and packs colours as plain float values, usable at compile time. Channels are
 * stored as given: neither construction nor the multiply operators clamp, so a value above 1
 * survives until r8() to a8() squeeze it into a byte through to8().
 */
#pragma once
// Linear RGBA colour in 0..1 floats, plus an 8-bit form for drawing.
#include <cstdint>

#include "platform/math/Mathf.h"

namespace platform {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() noexcept = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) noexcept : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() noexcept { return {1, 1, 1, 1}; }
  static constexpr Color black() noexcept { return {0, 0, 0, 1}; }
  static constexpr Color clear() noexcept { return {0, 0, 0, 0}; }
  static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) noexcept {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Reads 0xRRGGBB: hex(0xFF8000) gives r = 1, g = 128/255 (about 0.502), b = 0. Bits above the
  // low 24 are masked off, so alpha comes only from the second argument.
  static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f) noexcept {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
  }
  [[nodiscard]] static constexpr Color lerp(Color a, Color b, float t) noexcept {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  [[nodiscard]] constexpr Color withAlpha(float alpha) const noexcept { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const noexcept { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha too; follow with withAlpha() to keep the opacity.
  constexpr Color operator*(float s) const noexcept { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const noexcept = default;
  [[nodiscard]] constexpr std::uint8_t r8() const noexcept { return to8(r); }
  [[nodiscard]] constexpr std::uint8_t g8() const noexcept { return to8(g); }
  [[nodiscard]] constexpr std::uint8_t b8() const noexcept { return to8(b); }
  [[nodiscard]] constexpr std::uint8_t a8() const noexcept { return to8(a); }

 private:
  // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp
  // must come first, as converting an out-of-range float is undefined.
  static constexpr std::uint8_t to8(float v) noexcept { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }
};

}  // namespace platform
