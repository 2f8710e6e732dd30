#pragma once
// Pictures that arrive from outside (downloaded bytes) decoded into textures with caps: only PNG
// and JPEG are read, and their size is taken from the header before anything is decoded, so a
// small file that claims a huge image costs nothing. A picture is kept no larger than the box it
// is drawn in: it is scaled down right after decoding, before its texture is made. Failures come
// back as values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Texture.h"

namespace platform {

struct PictureLimits {
  std::size_t maxBytes = 4u << 20;
  int maxWidth = 2048;
  int maxHeight = 2048;
};

// The box a picture is drawn in, in screen pixels. The picture is kept at most this size and
// never larger than it is: fitted inside with its aspect kept, or (keepAspect false, for a
// picture stretched over its box) each side capped on its own. 0 leaves that side free.
struct PictureFit {
  int width = 0;
  int height = 0;
  bool keepAspect = true;
  constexpr bool operator==(const PictureFit&) const noexcept = default;
};

struct PictureSize {
  int width = 0;
  int height = 0;
  [[nodiscard]] constexpr std::size_t bytes() const noexcept {  // as an RGBA texture
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
  constexpr bool operator==(const PictureSize&) const noexcept = default;
};

// OverBudget: refused by a PicturePool before decoding.
enum class PictureFailure : std::uint8_t {
  None,
  Empty,
  TooManyBytes,
  UnknownFormat,
  BadHeader,
  TooLarge,
  Undecodable,
  OverBudget
};

struct DecodedPicture {
  std::shared_ptr<Texture> texture;  // RGBA; null on failure
  PictureFailure failure = PictureFailure::None;
  std::string error;  // one line for a failure
  [[nodiscard]] bool ok() const noexcept { return failure == PictureFailure::None; }
};

enum class PictureFormat : std::uint8_t { Unknown, Png, Jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  int width = 0;  // 0 when the header could not be read
  int height = 0;
};

// Reads the format and the pixel size from the first bytes (PNG's IHDR, JPEG's frame header).
[[nodiscard]] PictureHeader readPictureHeader(std::span<const std::uint8_t> bytes) noexcept;
// The size a picture of `source` pixels is kept at for `fit`; at least 1 x 1 when source is.
[[nodiscard]] PictureSize fittedPictureSize(PictureSize source, const PictureFit& fit) noexcept;
// Scaling down averages the source pixels each kept pixel covers (weighted by alpha, so
// transparent pixels lend no colour); the full-size decode is only transient.
[[nodiscard]] DecodedPicture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {},
                                           std::string name = {}, const PictureFit& fit = {});

}  // namespace platform
