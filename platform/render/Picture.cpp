/*
 * Turns PNG or JPEG bytes held in memory into an RGBA texture, with the cheap checks first.
 * decodePicture tests the byte count, then the size readPictureHeader finds in the header, and
 * only then lets decodeAs run SDL_image. fittedPictureSize works out the kept size from the header
 * alone, so the decoded surface has to match that header before its pixels are copied or averaged
 * by shrinkInto. Nothing is held between calls, and a refusal comes back through fail with a null
 * texture.
 */
#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/assets/SdlHandles.h"

namespace platform {

namespace {

std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 8 | b[at + 1];
}
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }

// A malformed header keeps its format with a size of 0 x 0, which is how decodePicture tells
// BadHeader from UnknownFormat.
PictureHeader pngHeader(std::span<const std::uint8_t> b) {
  PictureHeader h{PictureFormat::Png};
  // Signature (8), then the IHDR chunk: length 13, "IHDR", width, height.
  if (b.size() < 24 || be32(b, 8) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return h;
  const std::uint32_t w = be32(b, 16), hgt = be32(b, 20);
  // The fields are unsigned 32-bit, so a value above 2^31 - 1 would turn negative in the int casts
  // below and slip under the size caps.
  if (w == 0 || hgt == 0 || w > 0x7fffffffu || hgt > 0x7fffffffu) return h;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(hgt);
  return h;
}

// Walks the marker segments up to the first start-of-frame.
PictureHeader jpegHeader(std::span<const std::uint8_t> b) {
  PictureHeader h{PictureFormat::Jpeg};
  // Skips the start-of-image marker that readPictureHeader has already matched.
  std::size_t i = 2;
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF) return h;
    const std::uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
      i += 2;
      continue;
    }
    if (m == 0xD9 || m == 0xDA || i + 3 >= b.size()) return h;  // image data before any frame header
    const std::uint32_t length = be16(b, i + 2);
    if (length < 2) return h;
    // C4, C8 and CC lie inside the start-of-frame range but mean Huffman tables, a reserved code
    // and arithmetic-coding conditioning, so no picture size follows them.
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      // One byte of precision follows the length, then height before width, so the last byte read
      // is at i + 8.
      if (length < 7 || i + 8 >= b.size()) return h;
      const std::uint32_t hgt = be16(b, i + 5), w = be16(b, i + 7);
      if (w == 0 || hgt == 0) return h;
      h.width = static_cast<int>(w);
      h.height = static_cast<int>(hgt);
      return h;
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    i += 2 + length;
  }
  return h;
}

DecodedPicture fail(PictureFailure f, std::string error) {
  DecodedPicture d;
  d.failure = f;
  d.error = std::move(error);
  return d;
}

// Each kept pixel is the alpha-weighted mean of the source pixels it covers: rows and columns
// are split into runs of one or more source pixels, so every source pixel counts exactly once.
void shrinkInto(const SDL_Surface& src, Texture& dst) {
  // Neither side of dst may exceed that of src, or some runs would be empty and the averages would
  // divide by a count of 0. The size from fittedPictureSize keeps to this.
  const int sw = src.w, sh = src.h, dw = dst.width(), dh = dst.height();
  std::vector<int> columnStart(static_cast<std::size_t>(dw) + 1);
  // Run x covers columnStart[x] up to but not including columnStart[x + 1]: 5 source columns kept
  // as 2 give starts 0, 2, 5, so runs of 2 and 3.
  for (int x = 0; x <= dw; ++x)
    columnStart[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
  // An opaque white pixel adds 65025 to each colour sum, so 32 bits would overflow once a block
  // holds some 66,000 of them.
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(dw) * 4);  // alpha, red, green, blue, each weighted by alpha
  for (int y = 0; y < dh; ++y) {
    const int y0 = static_cast<int>(static_cast<std::int64_t>(y) * sh / dh);
    const int y1 = static_cast<int>(static_cast<std::int64_t>(y + 1) * sh / dh);
    std::fill(sums.begin(), sums.end(), 0);
    for (int sy = y0; sy < y1; ++sy) {
      const std::uint8_t* row = static_cast<const std::uint8_t*>(src.pixels) +
                                static_cast<std::ptrdiff_t>(sy) * src.pitch;
      for (int x = 0; x < dw; ++x) {
        std::uint64_t* s = &sums[static_cast<std::size_t>(x) * 4];
        for (int sx = columnStart[static_cast<std::size_t>(x)]; sx < columnStart[static_cast<std::size_t>(x) + 1];
             ++sx) {
          const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(sx) * 4;
          s[0] += p[3];
          s[1] += static_cast<std::uint64_t>(p[0]) * p[3];
          s[2] += static_cast<std::uint64_t>(p[1]) * p[3];
          s[3] += static_cast<std::uint64_t>(p[2]) * p[3];
        }
      }
    }
    std::uint8_t* out = dst.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) * 4;
    for (int x = 0; x < dw; ++x) {
      const std::uint64_t* s = &sums[static_cast<std::size_t>(x) * 4];
      const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) *
                                  static_cast<std::uint64_t>(columnStart[static_cast<std::size_t>(x) + 1] -
                                                             columnStart[static_cast<std::size_t>(x)]);
      std::uint8_t* p = out + static_cast<std::size_t>(x) * 4;
      // Alpha is averaged over the pixel count, colour over the alpha sum, both rounded. An opaque
      // red pixel beside a clear one gives alpha (255 + 1) / 2 = 128 while red stays 255; a block
      // with no alpha at all becomes zero instead of dividing by zero.
      p[3] = static_cast<std::uint8_t>((s[0] + count / 2) / count);
      for (int c = 0; c < 3; ++c) p[c] = s[0] == 0 ? 0 : static_cast<std::uint8_t>((s[1 + c] + s[0] / 2) / s[0]);
    }
  }
}

// The loader of the format the header named, never SDL_image's guess: its guess also reads
// formats that match anywhere in the bytes (an "<svg" inside a JPEG), which we do not take in.
DecodedPicture decodeAs(const PictureHeader& header, PictureSize kept, std::span<const std::uint8_t> bytes,
                        std::string name) {
  auto undecodable = [] { return fail(PictureFailure::Undecodable, "the image data does not decode"); };
  // SDL takes the length as an int, so a longer span would be cut by the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return undecodable();
  const RWopsPtr src(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  if (!src) return undecodable();
  const SurfacePtr loaded(header.format == PictureFormat::Png ? IMG_LoadPNG_RW(src.get()) : IMG_LoadJPG_RW(src.get()));
  if (!loaded) return undecodable();
  // The caps and the kept size were worked out from the header; a larger surface would have passed
  // the caps unchecked, and a smaller one could leave shrinkInto with empty runs.
  if (loaded->w != header.width || loaded->h != header.height)
    return fail(PictureFailure::Undecodable, "decoded size differs from the header");
  // RGBA32 means bytes in the order R, G, B, A on either endianness, which the copy and shrinkInto
  // both index by.
  const SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return undecodable();
  DecodedPicture d;
  d.texture = Texture::create(kept.width, kept.height, std::move(name));
  SDL_LockSurface(rgba.get());
  if (kept.width == rgba->w && kept.height == rgba->h) {
    // Copied row by row because the surface's pitch may include padding that the texture's rows do
    // not have.
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(d.texture->data() + static_cast<std::size_t>(y) * row,
                  static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
  } else {
    shrinkInto(*rgba, *d.texture);
  }
  SDL_UnlockSurface(rgba.get());
  d.texture->markDirty();
  return d;
}

}  // namespace

PictureHeader readPictureHeader(std::span<const std::uint8_t> b) noexcept {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return pngHeader(b);
  // The third byte is the start of the next marker, so jpegHeader begins its walk there, at offset
  // 2.
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return jpegHeader(b);
  return {};
}

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits, std::string name,
                             const PictureFit& fit) {
  if (bytes.empty()) return fail(PictureFailure::Empty, "no bytes");
  if (bytes.size() > limits.maxBytes)
    return fail(PictureFailure::TooManyBytes,
                std::to_string(bytes.size()) + " bytes is over the cap of " + std::to_string(limits.maxBytes));
  const PictureHeader h = readPictureHeader(bytes);
  if (h.format == PictureFormat::Unknown) return fail(PictureFailure::UnknownFormat, "neither PNG nor JPEG");
  if (h.width <= 0 || h.height <= 0) return fail(PictureFailure::BadHeader, "no readable image header");
  auto size = [](int w, int hgt) { return std::to_string(w) + "x" + std::to_string(hgt); };
  if (h.width > limits.maxWidth || h.height > limits.maxHeight)
    return fail(PictureFailure::TooLarge,
                size(h.width, h.height) + " is over the cap of " + size(limits.maxWidth, limits.maxHeight));
  return decodeAs(h, fittedPictureSize({h.width, h.height}, fit), bytes, std::move(name));
}

PictureSize fittedPictureSize(PictureSize source, const PictureFit& fit) noexcept {
  if (source.width <= 0 || source.height <= 0) return {};
  PictureSize kept = source;
  if (fit.keepAspect) {
    double scale = 1.0;
    // The tighter side decides: 1000 x 500 in a 200 x 200 box gives scales 0.2 and 0.4, so 200 x
    // 100 is kept.
    if (fit.width > 0) scale = std::min(scale, static_cast<double>(fit.width) / source.width);
    if (fit.height > 0) scale = std::min(scale, static_cast<double>(fit.height) / source.height);
    if (scale < 1.0) {
      // A thin picture could round away: 1000 x 2 at scale 0.1 gives a height of 0, which the
      // clamp lifts to 1.
      kept.width = std::clamp(static_cast<int>(std::lround(source.width * scale)), 1, source.width);
      kept.height = std::clamp(static_cast<int>(std::lround(source.height * scale)), 1, source.height);
    }
  } else {
    if (fit.width > 0) kept.width = std::min(kept.width, fit.width);
    if (fit.height > 0) kept.height = std::min(kept.height, fit.height);
  }
  return kept;
}

}  // namespace platform
