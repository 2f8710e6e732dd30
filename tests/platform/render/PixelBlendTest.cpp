/*
 * Compares the copying, scaling and filling of pixels with a slow reference that works out one
 * pixel at a time. Source texels are bytes in the order R, G, B, A, while output words hold alpha
 * in the top byte, then red, green and blue. The tests draw into an owned buffer through a view of
 * it, then check each word, including those that should have stayed untouched.
 */
#include "platform/render/PixelBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

// x / 255 rounded half up, as plain arithmetic.
std::uint32_t over255(std::uint32_t x) { return (2 * x + 255) / 510; }

// The output word a straight-alpha texel s (R, G, B, A) blended onto d gives.
std::uint32_t expected(std::uint32_t d, const std::uint8_t* s, PixelTint t, BlendMode mode) {
  // The tint comes first and is rounded on its own before any blending, so the results agree only
  // if the tested code rounds at the same steps. A red of 200 tinted by 40 gives 8000 / 255 =
  // 31.4, hence 31.
  std::uint32_t c[3] = {over255(s[0] * t.r), over255(s[1] * t.g), over255(s[2] * t.b)};
  const std::uint32_t a = over255(s[3] * t.a);
  const std::uint32_t dc[3] = {(d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF}, da = d >> 24;
  std::uint32_t outA = da;
  for (int k = 0; k < 3; ++k) {
    switch (mode) {
      case BlendMode::None: break;
      // Adding scales the texel by its alpha, stops at 255 instead of wrapping into the next
      // channel, and leaves the output's own alpha alone.
      case BlendMode::Additive: c[k] = a == 0 ? dc[k] : std::min(255u, dc[k] + over255(c[k] * a)); break;
      case BlendMode::Alpha: c[k] = a == 0 ? dc[k] : over255(c[k] * a + dc[k] * (255 - a)); break;
    }
  }
  if (mode == BlendMode::None) outA = a;
  // An opaque output stays opaque: with a = 128 over 255 this gives 128 + 127 = 255.
  if (mode == BlendMode::Alpha && a != 0) outA = a + over255(da * (255 - a));
  return (outA << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
}

// Owns the words that pixels() points into, so a view must not be used after its Output is gone.
// The row step in the view is counted in words, whereas a PixelSource takes its step in bytes.
struct Output {
  int width, height;
  std::vector<std::uint32_t> words;
  Output(int w, int h, std::uint32_t fill) : width(w), height(h), words(static_cast<std::size_t>(w * h), fill) {}
  [[nodiscard]] OutputPixels pixels() { return {words.data(), width, height, width, {0, 0, width, height}}; }
  std::uint32_t& at(int x, int y) { return words[static_cast<std::size_t>(y * width + x)]; }
};

// Every mode and tint over texels of every kind of alpha, in rows long enough for four-pixel
// steps and their leftovers: each output word is what the formula gives.
TEST(PixelBlendTest, EveryPixelIsTheRoundedBlendOfItsTexel) {
  constexpr int kW = 11, kH = 3;  // 11: two steps of four and three left over
  std::vector<std::uint8_t> src(static_cast<std::size_t>(kW * kH * 4));
  // As 97 is odd, the sequence runs through all 256 values before repeating, so the 132 bytes here
  // are all different.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>((i * 97 + 13) % 256);
  // Every third texel gets an extreme alpha, by turns opaque and clear: texel 0 is opaque, 3
  // clear, 6 opaque.
  for (int i = 0; i < kW * kH; i += 3) src[static_cast<std::size_t>(i * 4 + 3)] = (i % 2) ? 0 : 255;  // clear, opaque
  struct Case {
    const char* what;
    PixelTint tint;
    BlendMode mode;
  } cases[] = {
      {"blend", {}, BlendMode::Alpha},
      {"blend faded", {255, 255, 255, 77}, BlendMode::Alpha},
      {"blend tinted", {200, 40, 255, 255}, BlendMode::Alpha},
      {"blend tinted and faded", {10, 250, 128, 190}, BlendMode::Alpha},
      {"add", {}, BlendMode::Additive},
      {"add faded and tinted", {255, 128, 0, 60}, BlendMode::Additive},
      {"copy", {}, BlendMode::None},
      {"copy faded and tinted", {90, 255, 30, 200}, BlendMode::None},
  };
  for (const Case& c : cases) {
    // The picture lands at (2, 1), leaving a border of two columns and one row around it that
    // shows any write beyond its edges.
    Output out(kW + 4, kH + 2, 0x80346C21u);
    const PixelSource s{src.data(), kW, kH, kW * 4};
    blendPixels(out.pixels(), 2, 1, s, c.tint, c.mode);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const bool inside = x >= 2 && x < 2 + kW && y >= 1 && y < 1 + kH;
        // The reference is worked out only for inside pixels, so no texel outside the source is
        // read.
        const std::uint32_t want = inside ? expected(0x80346C21u, s.row(y - 1) + (x - 2) * 4, c.tint, c.mode)
                                          : 0x80346C21u;
        ASSERT_EQ(out.at(x, y), want) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(PixelBlendTest, NothingLandsOutsideTheOutputOrItsClip) {
  std::vector<std::uint8_t> src(8 * 8 * 4, 255);
  const PixelSource s{src.data(), 8, 8, 32};
  Output out(10, 10, 0);
  OutputPixels px = out.pixels();
  // This clip covers columns 2 to 6 and rows 3 to 6.
  px.clip = {2, 3, 5, 4};
  // The positions run from beyond the top left corner to where the pictures hang over the far
  // edges. All sources are opaque and so never write a zero word; together they cover the whole
  // clip, which is why each word must be non-zero inside it and zero elsewhere.
  for (const int x : {-5, 0, 4, 7})
    for (const int y : {-5, 0, 4, 7}) {
      blendPixels(px, x, y, s, {}, BlendMode::None);
      blendPixelsScaled(px, {x, y, 13, 5}, s, {}, BlendMode::None);
      fillPixels(px, {x, y, 9, 9}, {1, 2, 3, 255}, BlendMode::None);
    }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inClip = x >= 2 && x < 7 && y >= 3 && y < 7;
      EXPECT_EQ(out.at(x, y) != 0, inClip) << x << "," << y;
    }
}

// Scaled, each output pixel takes the texel under its centre: a 2x2 picture doubled covers
// quarters; a 4x4 halved keeps every other texel, starting with the second.
TEST(PixelBlendTest, ScaledCopiesTakeTheTexelUnderEachPixelCentre) {
  auto picture = [](int n) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    for (int i = 0; i < n * n; ++i) {
      px[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(i);  // red numbers the texel
      px[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    return px;
  };
  // The sources below only point into these vectors, so both must live until the copies are done.
  const auto two = picture(2), four = picture(4);
  Output up(4, 4, 0), down(2, 2, 0);
  blendPixelsScaled(up.pixels(), {0, 0, 4, 4}, {two.data(), 2, 2, 8}, {}, BlendMode::Alpha);
  blendPixelsScaled(down.pixels(), {0, 0, 2, 2}, {four.data(), 4, 4, 16}, {}, BlendMode::Alpha);
  // Halving the coordinates finds the texel: output (3, 2) takes column 1 of row 1, which is
  // number 3.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ((up.at(x, y) >> 16) & 0xFF, static_cast<std::uint32_t>((y / 2) * 2 + x / 2));
  // The centre of output pixel 0 falls at 1.0 in the source and that of pixel 1 at 3.0, giving
  // texels 1 and 3. Output (1, 0) therefore takes row 1, column 3, which is number 7.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ((down.at(x, y) >> 16) & 0xFF, static_cast<std::uint32_t>((y * 2 + 1) * 4 + x * 2 + 1));
}

TEST(PixelBlendTest, FillsBlendLikeATexelOfTheirColour) {
  const std::uint8_t texel[4] = {200, 100, 50, 128};
  for (const BlendMode mode : {BlendMode::Alpha, BlendMode::Additive, BlendMode::None}) {
    Output out(7, 2, 0xFF323232u);
    // Seven pixels a row make one step of four with three left over. In alpha mode the red is (200
    // * 128 + 50 * 127) / 255, which rounds to 125.
    fillPixels(out.pixels(), {0, 0, 7, 2}, {200, 100, 50, 128}, mode);
    for (std::uint32_t w : out.words) EXPECT_EQ(w, expected(0xFF323232u, texel, {}, mode));
  }
}

}  // namespace
