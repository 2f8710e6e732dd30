#pragma once
// PNG encoding of RGB and RGBA pixels, and decoding of image files (PNG and whatever else
// SDL_image reads) into textures. Files go through SDL's file functions, so on a phone they can
// live inside the package. Failures log and return false / null.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RgbImage.h"
#include "platform/render/Texture.h"

namespace platform {

// Byte layout of raw pixels handed to the encoder.
enum class PixelLayout { Rgb24, Rgba32 };

// Encodes w x h pixels (rows top first, `pitch` bytes apart; 0 means tightly packed) as PNG into `out`.
bool encodePng(const std::uint8_t* pixels, int width, int height, PixelLayout layout, int pitch,
               std::vector<std::uint8_t>& out);
bool encodePng(const RgbImage& image, std::vector<std::uint8_t>& out);
bool encodePng(const Texture& texture, std::vector<std::uint8_t>& out);
bool savePng(const RgbImage& image, const std::string& path);
bool savePng(const Texture& texture, const std::string& path);

// Decodes an image held in memory (PNG, JPEG, ... as SDL_image supports) into a new RGBA texture.
[[nodiscard]] std::shared_ptr<Texture> loadTextureFromMemory(std::span<const std::uint8_t> bytes,
                                                             std::string name = {});
// Reads and decodes an image file; the path goes through SDL_RWFromFile.
[[nodiscard]] std::shared_ptr<Texture> loadTextureFromFile(const std::string& path);
// Decodes an image held in memory into 24-bit RGB (alpha dropped).
bool decodeImage(std::span<const std::uint8_t> bytes, RgbImage& out);

}  // namespace platform
