#include "platform/render/Texture.h"

namespace platform {

Texture::Texture(int width, int height, std::string name)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture::~Texture() {
  if (backendTexture && backendRelease) backendRelease(backendTexture);
}

std::shared_ptr<Texture> Texture::create(int width, int height, std::string name) {
  return std::make_shared<Texture>(width, height, std::move(name));
}

void Texture::setPixel(int x, int y, Color c) noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  p[0] = c.r8();
  p[1] = c.g8();
  p[2] = c.b8();
  p[3] = c.a8();
}

Color Texture::getPixel(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  return Color::rgb8(p[0], p[1], p[2], p[3]);
}

void Texture::fill(Color c) noexcept {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) setPixel(x, y, c);
  markDirty();
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> t, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(t);
  s->name = std::move(name);
  return s;
}

}  // namespace platform
