// Any bytes as a downloaded picture: header reading, the caps and decoding into a texture, as it
// is and shrunk into a box.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Log.h"
#include "platform/render/Picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setLogSink([](platform::LogLevel, const char*) {});  // decoders complain on every bad input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const platform::PictureLimits limits{.maxBytes = 1u << 20, .maxWidth = 1024, .maxHeight = 1024};
  const platform::DecodedPicture p = platform::decodePicture(bytes, limits);
  if (p.ok() != static_cast<bool>(p.texture)) __builtin_trap();
  if (p.texture && (p.texture->width() > limits.maxWidth || p.texture->height() > limits.maxHeight)) __builtin_trap();
  if (!p.ok()) return 0;
  const platform::PictureFit fit{.width = 37, .height = 23, .keepAspect = (size & 1) != 0};
  const platform::DecodedPicture shrunk = platform::decodePicture(bytes, limits, {}, fit);
  if (!shrunk.ok()) __builtin_trap();  // the same bytes decode the same way
  const platform::PictureSize kept = platform::fittedPictureSize({p.texture->width(), p.texture->height()}, fit);
  if (shrunk.texture->width() != kept.width || shrunk.texture->height() != kept.height) __builtin_trap();
  if (kept.width > fit.width || kept.height > fit.height || kept.width < 1 || kept.height < 1) __builtin_trap();
  return 0;
}
