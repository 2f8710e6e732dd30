/*
 * Blends tinted RGBA source pixels into 0xAARRGGBB output words, as a plain copy, scaled by
 * nearest texel, or as a fill of one colour. Each entry point clips its rectangle once and then
 * walks it row by row. Where SSE2 is compiled in, blendFour takes four pixels at a time and
 * blendOne the rest of the row; elsewhere blendOne takes the whole row. Both round the same way,
 * so a pixel comes out equal whichever handles it, and a change to the arithmetic of one must be
 * made in the other.
 */
#include "platform/render/PixelBlend.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Also the size of the column table that blendPixelsScaled keeps on the stack.
constexpr int kMostScaledWidth = 2048;  // columns of a scaled copy (wider ones are clipped)

// x / 255 rounded to nearest, for x in 0..65535.
constexpr std::uint32_t div255(std::uint32_t x) noexcept {
  // Adding 128 first makes it round instead of truncate: 127 gives 255 >> 8 = 0, while 128 gives
  // (256 + 1) >> 8 = 1.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// One source pixel (bytes R, G, B, A) into the output word 0xAARRGGBB.
inline void blendOne(std::uint32_t* d, const std::uint8_t* s, PixelTint t, BlendMode mode) noexcept {
  std::uint32_t sr = s[0], sg = s[1], sb = s[2], a = s[3];
  if (t.coloured()) {
    sr = div255(sr * t.r);
    sg = div255(sg * t.g);
    sb = div255(sb * t.b);
  }
  // Tint alpha is applied before the zero tests below, so a source that fades to nothing is
  // skipped as well.
  if (t.a != 255) a = div255(a * t.a);
  const std::uint32_t w = *d;
  const std::uint32_t dr = (w >> 16) & 0xFF, dg = (w >> 8) & 0xFF, db = w & 0xFF, da = w >> 24;
  switch (mode) {
    case BlendMode::None: *d = (a << 24) | (sr << 16) | (sg << 8) | sb; return;
    case BlendMode::Additive: {
      if (a == 0) return;
      // Clamped per channel: 200 + 100 must stop at 255, or the carry would spill into the
      // neighbouring channel of the word.
      const std::uint32_t r = std::min(255u, dr + div255(sr * a)), g = std::min(255u, dg + div255(sg * a)),
                          b = std::min(255u, db + div255(sb * a));
      *d = (da << 24) | (r << 16) | (g << 8) | b;
      return;
    }
    case BlendMode::Alpha:
    default: {
      if (a == 0) return;
      // The weights a and k add up to 255, so each sum stays within 65025 and in div255's range.
      // With source 200, a = 128 and output 100: 200 * 128 + 100 * 127 = 38300, which gives 150.
      const std::uint32_t k = 255 - a;
      const std::uint32_t r = div255(sr * a + dr * k), g = div255(sg * a + dg * k), b = div255(sb * a + db * k);
      *d = ((a + div255(da * k)) << 24) | (r << 16) | (g << 8) | b;
      return;
    }
  }
}

#if defined(__SSE2__)
// (x + 128 + ((x + 128) >> 8)) >> 8 in each 16-bit lane: x / 255 rounded.
inline __m128i div255x8(__m128i x) noexcept {
  // The largest input here is 255 * 255 = 65025; with both additions it reaches 65407, which still
  // fits an unsigned 16-bit lane.
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The tint of one blit, spread over SSE lanes once.
struct Lanes {
  // The upper half of each lane is zero, so a 16-bit multiply leaves the whole product in the
  // lower half.
  __m128i alpha;   // tint alpha in each 32-bit lane
  // The 255 in the alpha position leaves that word unchanged after the multiply and div255x8.
  __m128i colour;  // 16-bit words B, G, R, 255 for two pixels (the output's byte order)
  bool coloured;
  bool faded;  // tint alpha below 255
  explicit Lanes(PixelTint t) noexcept
      : alpha(_mm_set1_epi32(t.a)),
        colour(_mm_set_epi16(255, static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), 255,
                             static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b))),
        coloured(t.coloured()),
        faded(t.a != 255) {}
};

// Four source pixels (R, G, B, A bytes in each 32-bit lane) into four output words.
inline void blendFour(std::uint32_t* d, __m128i s, const Lanes& t, BlendMode mode) noexcept {
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i zero = _mm_setzero_si128();
  __m128i a = _mm_srli_epi32(s, 24);
  if (t.faded) a = _mm_and_si128(div255x8(_mm_mullo_epi16(a, t.alpha)), byte);
  // Skips only when all four are transparent. In a mixed group the transparent pixels still come
  // out unchanged, since their source weight is 0.
  if (mode != BlendMode::None && _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) return;
  // R and B trade places: the output keeps B in its lowest byte.
  const __m128i rb = _mm_and_si128(s, _mm_set1_epi32(0x00FF00FF));
  __m128i c = _mm_or_si128(
      _mm_and_si128(s, _mm_set1_epi32(0x0000FF00)),
      _mm_or_si128(_mm_and_si128(_mm_slli_epi32(rb, 16), _mm_set1_epi32(0x00FF0000)), _mm_srli_epi32(rb, 16)));
  const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, byte)) == 0xFFFF;
  // Without a colour tint, copying and fully opaque blending both give the source itself, so the
  // output need not be read.
  if (!t.coloured && (mode == BlendMode::None || (mode == BlendMode::Alpha && opaque))) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(c, _mm_slli_epi32(a, 24)));
    return;
  }
  // The alpha byte carries what that lane adds: 255 when blending (the output's alpha becomes
  // a + da * (1 - a)), 0 when adding (it stays da), a when copying.
  if (mode == BlendMode::Alpha) c = _mm_or_si128(c, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  if (mode == BlendMode::None) c = _mm_or_si128(c, _mm_slli_epi32(a, 24));
  // Widened to 16 bits per channel, two pixels in each half, to make room for the products.
  __m128i clo = _mm_unpacklo_epi8(c, zero), chi = _mm_unpackhi_epi8(c, zero);
  if (t.coloured) {
    clo = div255x8(_mm_mullo_epi16(clo, t.colour));
    chi = div255x8(_mm_mullo_epi16(chi, t.colour));
  }
  if (mode == BlendMode::None) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(clo, chi));
    return;
  }
  // Repeats each pixel's alpha in all four of its bytes (0x80 becomes 0x80808080), so that after
  // unpacking every channel has its weight beside it.
  const __m128i aa = _mm_or_si128(_mm_or_si128(a, _mm_slli_epi32(a, 8)),
                                  _mm_or_si128(_mm_slli_epi32(a, 16), _mm_slli_epi32(a, 24)));
  const __m128i dw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  auto half = [&](__m128i s16, __m128i d16, __m128i a16) {
    if (mode == BlendMode::Alpha) {
      const __m128i k16 = _mm_sub_epi16(_mm_set1_epi16(255), a16);
      return div255x8(_mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, k16)));
    }
    // The sum can reach 510, which the lane holds until the pack below clamps it.
    return _mm_add_epi16(d16, div255x8(_mm_mullo_epi16(s16, a16)));
  };
  const __m128i lo = half(clo, _mm_unpacklo_epi8(dw, zero), _mm_unpacklo_epi8(aa, zero));
  const __m128i hi = half(chi, _mm_unpackhi_epi8(dw, zero), _mm_unpackhi_epi8(aa, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));  // adding saturates at 255
}
#endif

// The part of [x, x + w) x [y, y + h) inside the output and its clip.
RectI clipped(const OutputPixels& out, int x, int y, int w, int h) noexcept {
  // Takes the innermost edge on each side: x = -5 with w = 20 and a clip from 0 leaves columns 0
  // to 14. When nothing overlaps, the size becomes 0 rather than negative, so the callers' loops
  // do not run.
  const int x0 = std::max({x, out.clip.x, 0}), y0 = std::max({y, out.clip.y, 0});
  const int x1 = std::min({x + w, out.clip.x + out.clip.w, out.width});
  const int y1 = std::min({y + h, out.clip.y + out.clip.h, out.height});
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A tint of zero alpha changes nothing when blending or adding, but a copy still has to write its
// transparent pixels.
bool nothing(PixelTint t, BlendMode mode) noexcept { return t.a == 0 && mode != BlendMode::None; }

}  // namespace

void blendPixels(const OutputPixels& out, int x, int y, const PixelSource& src, PixelTint tint, BlendMode mode) {
  if (!out.data || !src.data || nothing(tint, mode)) return;
  const RectI r = clipped(out, x, y, src.width, src.height);
#if defined(__SSE2__)
  const Lanes lanes(tint);
#endif
  for (int row = r.y; row < r.y + r.h; ++row) {
    // Skips the source rows and columns that clipping cut away: with x = -5 and r.x = 0, reading
    // starts 5 texels, or 20 bytes, into the row.
    const std::uint8_t* s = src.row(row - y) + static_cast<std::ptrdiff_t>(r.x - x) * 4;
    // The output's stride counts words, while the source's counts bytes.
    std::uint32_t* d = out.data + static_cast<std::ptrdiff_t>(row) * out.stride + r.x;
    int n = r.w;
#if defined(__SSE2__)
    for (; n >= 4; n -= 4, s += 16, d += 4)
      blendFour(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), lanes, mode);
#endif
    for (; n > 0; --n, s += 4, ++d) blendOne(d, s, tint, mode);
  }
}

void blendPixelsScaled(const OutputPixels& out, RectI dst, const PixelSource& src, PixelTint tint, BlendMode mode) {
  // The sizes must be positive before the steps below divide by dst.w and dst.h.
  if (!out.data || !src.data || src.width <= 0 || src.height <= 0 || dst.w <= 0 || dst.h <= 0 || nothing(tint, mode))
    return;
  // Limiting the width here keeps r.w within the column table. The step below still divides by the
  // full dst.w, so the scale does not change.
  const RectI r = clipped(out, dst.x, dst.y, std::min(dst.w, kMostScaledWidth), dst.h);
  if (r.w <= 0 || r.h <= 0) return;
  // Texel under each output pixel's centre, in 16.16 fixed point.
  const std::int64_t stepX = (static_cast<std::int64_t>(src.width) << 16) / dst.w;
  const std::int64_t stepY = (static_cast<std::int64_t>(src.height) << 16) / dst.h;
  std::array<std::int32_t, kMostScaledWidth> column;
  for (int c = 0; c < r.w; ++c) {
    // The half step moves the sample to the pixel's centre. Two texels over four pixels give a
    // step of 0.5 and positions 0.25, 0.75, 1.25 and 1.75, hence texels 0, 0, 1, 1.
    const std::int64_t u = (static_cast<std::int64_t>(r.x - dst.x + c) * stepX + stepX / 2) >> 16;
    // Kept as byte offsets, four per texel, and worked out once because every row uses the same
    // columns.
    column[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(std::min<std::int64_t>(u, src.width - 1)) * 4;
  }
#if defined(__SSE2__)
  const Lanes lanes(tint);
#endif
  for (int row = r.y; row < r.y + r.h; ++row) {
    const std::int64_t v = (static_cast<std::int64_t>(row - dst.y) * stepY + stepY / 2) >> 16;
    const std::uint8_t* s = src.row(static_cast<int>(std::min<std::int64_t>(v, src.height - 1)));
    std::uint32_t* d = out.data + static_cast<std::ptrdiff_t>(row) * out.stride + r.x;
    int c = 0;
#if defined(__SSE2__)
    for (; c + 4 <= r.w; c += 4, d += 4) {
      std::uint32_t p[4];
      // Neighbouring output pixels may take texels that are apart or repeated, so they are
      // gathered into one block for blendFour.
      for (int k = 0; k < 4; ++k) std::memcpy(&p[k], s + column[static_cast<std::size_t>(c + k)], 4);
      blendFour(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lanes, mode);
    }
#endif
    for (; c < r.w; ++c, ++d) blendOne(d, s + column[static_cast<std::size_t>(c)], tint, mode);
  }
}

void fillPixels(const OutputPixels& out, RectI dst, PixelTint colour, BlendMode mode) {
  if (!out.data || nothing(colour, mode)) return;
  // A rectangle of zero or negative size comes back empty, so nothing is drawn.
  const RectI r = clipped(out, dst.x, dst.y, dst.w, dst.h);
  // The colour acts as the source pixel and the tint stays neutral; passing it as the tint too
  // would apply its alpha twice.
  const std::uint8_t texel[4] = {colour.r, colour.g, colour.b, colour.a};
#if defined(__SSE2__)
  std::uint32_t word = 0;
  // Copying the bytes keeps the R, G, B, A memory order that blendFour expects.
  std::memcpy(&word, texel, 4);
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  const Lanes plain(PixelTint{});
#endif
  for (int row = r.y; row < r.y + r.h; ++row) {
    std::uint32_t* d = out.data + static_cast<std::ptrdiff_t>(row) * out.stride + r.x;
    int n = r.w;
#if defined(__SSE2__)
    for (; n >= 4; n -= 4, d += 4) blendFour(d, four, plain, mode);
#endif
    for (; n > 0; --n, ++d) blendOne(d, texel, PixelTint{}, mode);
  }
}

}  // namespace platform
