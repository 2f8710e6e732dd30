/*
 * Holds an RGBA image in plain memory and notes which parts a back end has to upload again.
 * Painting through view() or setPixel() changes bytes only, so a markDirty() call has to follow
 * before back ends notice. A mark raises the revision and records either the whole image or a
 * short list of rectangles, which uploaded() empties again.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {
std::atomic<std::uint64_t> g_nextTextureId{1};
}  // namespace

void PixelView::clear() const noexcept {
  for (int y = 0; y < height; ++y) std::memset(row(y), 0, static_cast<std::size_t>(width) * 4);
}

// Sizes below 1 become 1, so the buffer is not empty. Its length reads width_ and height_, which
// works because they are declared before pixels_.
Texture::Texture(int width, int height, std::string name)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0),
      id_(g_nextTextureId.fetch_add(1, std::memory_order_relaxed)) {}

void Texture::resize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  // With 4000 bytes of capacity and 4400 needed, 6000 are reserved, so later sizes up to 6000
  // bytes need no new storage. A reallocation leaves earlier views dangling.
  if (bytes > pixels_.capacity()) pixels_.reserve(std::max(bytes, pixels_.capacity() + pixels_.capacity() / 2));
  pixels_.resize(bytes);
  markDirty();
}

PixelView Texture::view(RectI r) noexcept {
  // The part outside is cut off, not shifted: x = -4, w = 10 gives x0 = 0 and x1 = 6, a view 6
  // wide. With x0 as the lower bound for x1 the width cannot go negative.
  const int x0 = std::clamp(r.x, 0, width_), y0 = std::clamp(r.y, 0, height_);
  const int x1 = std::clamp(r.x + r.w, x0, width_), y1 = std::clamp(r.y + r.h, y0, height_);
  return {pixels_.data() +
              (static_cast<std::size_t>(y0) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0)) * 4,
          x1 - x0, y1 - y0, width_ * 4};
}

void Texture::markDirty() noexcept {
  ++revision_;
  dirtyAll_ = true;
  dirtyCount_ = 0;
}

void Texture::markDirty(RectI r) noexcept {
  const int x0 = std::clamp(r.x, 0, width_), y0 = std::clamp(r.y, 0, height_);
  const int x1 = std::clamp(r.x + r.w, x0, width_), y1 = std::clamp(r.y + r.h, y0, height_);
  if (x1 <= x0 || y1 <= y0) return;
  ++revision_;
  // The revision has already moved, and the pending full upload covers this rectangle.
  if (dirtyAll_) return;
  if (dirtyCount_ == kMaxDirtyRegions) {
    // Too many pieces: one upload of the rectangle around them all.
    RectI box = dirty_[0];
    for (int i = 1; i < dirtyCount_; ++i) {
      const RectI& d = dirty_[i];
      // Right and bottom edges are taken before x and y move, since w and h count from the old
      // corner.
      const int bx1 = std::max(box.x + box.w, d.x + d.w), by1 = std::max(box.y + box.h, d.y + d.h);
      box.x = std::min(box.x, d.x);
      box.y = std::min(box.y, d.y);
      box.w = bx1 - box.x;
      box.h = by1 - box.y;
    }
    dirty_[0] = box;
    dirtyCount_ = 1;
  }
  dirty_[dirtyCount_++] = {x0, y0, x1 - x0, y1 - y0};
}

Texture::~Texture() {
  if (backendTexture && backendRelease) backendRelease(backendTexture);
}

std::shared_ptr<Texture> Texture::create(int width, int height, std::string name) {
  return std::make_shared<Texture>(width, height, std::move(name));
}

void Texture::setPixel(int x, int y, Color c) noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p =
      &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  p[0] = c.r8();
  p[1] = c.g8();
  p[2] = c.b8();
  p[3] = c.a8();
}

Color Texture::getPixel(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const std::uint8_t* p =
      &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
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
