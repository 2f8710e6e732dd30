#pragma once
// Pictures that arrive from outside (downloaded bytes) decoded into textures with caps: only PNG
// and JPEG are read, and their size is taken from the header before anything is decoded, so a
// small file that claims a huge image costs nothing. Failures come back as values.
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

enum class PictureFailure : std::uint8_t { None, Empty, TooManyBytes, UnknownFormat, BadHeader, TooLarge, Undecodable };

struct DecodedPicture {
  std::shared_ptr<Texture> texture;  // RGBA; null on failure
  PictureFailure failure = PictureFailure::None;
  std::string error;                 // one line for a failure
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
[[nodiscard]] DecodedPicture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {},
                                           std::string name = {});

}  // namespace platform
