#pragma once
// Blending pictures straight into an output held in memory: a software renderer blends a copy
// one pixel at a time through its general blitters (and scaled or tinted copies through slower
// ones still); these take four pixels a step, skip transparent ones, and tint and scale by
// nearest texel at nearly the same speed. Integer arithmetic rounded the same way on every CPU,
// so a frame comes out identical on x86-64 and arm64. The software back end draws its copies and
// fills with them, and the software path its pre-painted frames.
#include <cstdint>

#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace platform {

// Pixels to read: straight-alpha RGBA bytes, rows `stride` bytes apart.
struct PixelSource {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  [[nodiscard]] const std::uint8_t* row(int y) const noexcept { return data + static_cast<std::ptrdiff_t>(y) * stride; }
  // A region of a texture (not checked against its bounds).
  [[nodiscard]] static PixelSource of(const Texture& t, RectI r) noexcept {
    return {t.data() + (static_cast<std::ptrdiff_t>(r.y) * t.width() + r.x) * 4, r.w, r.h, t.width() * 4};
  }
};

// What each source channel is multiplied by (x / 255).
struct PixelTint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  [[nodiscard]] bool coloured() const noexcept { return (r & g & b) != 255; }
  [[nodiscard]] static PixelTint of(Color c) noexcept { return {c.r8(), c.g8(), c.b8(), c.a8()}; }
};

// src with its top-left at (x, y), tinted: Alpha blends over the output, Additive adds colour
// times alpha (keeping the output's alpha), None copies. Clipped to the output's clip.
void blendPixels(const OutputPixels& out, int x, int y, const PixelSource& src, PixelTint tint, BlendMode mode);
// The same scaled onto `dst`: each output pixel takes the texel under its centre.
void blendPixelsScaled(const OutputPixels& out, RectI dst, const PixelSource& src, PixelTint tint, BlendMode mode);
// A rectangle of one colour, blended as a texel of that colour would be.
void fillPixels(const OutputPixels& out, RectI dst, PixelTint colour, BlendMode mode);

}  // namespace platform
