#pragma once
// A 24-bit RGB image without alpha: bytes R, G, B per pixel, rows top first, no padding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  [[nodiscard]] bool empty() const noexcept { return width <= 0 || height <= 0; }
  [[nodiscard]] std::size_t byteSize() const noexcept {
    return empty() ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  }
  // Pointer to pixel (x, y); the caller keeps x and y inside the image.
  [[nodiscard]] const std::uint8_t* at(int x, int y) const noexcept {
    return pixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  }
};

}  // namespace platform
