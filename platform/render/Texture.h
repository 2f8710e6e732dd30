#pragma once
// CPU-side RGBA image (bytes R, G, B, A). Back ends upload it on first use and again after
// markDirty() (only the marked regions when a part changed); a Texture never depends on a back
// end existing, so scenes build headless.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {

struct RectI {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const RectI&) const noexcept = default;
};

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] constexpr bool contains(Vector2 p) const noexcept {
    return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h;
  }
};

// A writable rectangle of RGBA pixels inside a larger image, rows `stride` bytes apart. Painters
// write into views so a picture can live in a region of a shared texture.
struct PixelView {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  [[nodiscard]] std::uint8_t* row(int y) const noexcept { return data + static_cast<std::ptrdiff_t>(y) * stride; }
  [[nodiscard]] std::uint8_t* at(int x, int y) const noexcept { return row(y) + static_cast<std::ptrdiff_t>(x) * 4; }
  // Every pixel transparent black.
  void clear() const noexcept;
};

class Texture {
 public:
  Texture(int width, int height, std::string name = {});
  [[nodiscard]] static std::shared_ptr<Texture> create(int width, int height, std::string name = {});
  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] std::uint8_t* data() noexcept { return pixels_.data(); }
  [[nodiscard]] const std::uint8_t* data() const noexcept { return pixels_.data(); }
  [[nodiscard]] std::vector<std::uint8_t>& pixels() noexcept { return pixels_; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }
  // New dimensions; the pixels are undefined until painted (then markDirty). Storage is kept
  // and grows with room to spare, so a texture that grows now and then rarely allocates.
  void resize(int width, int height);
  // The whole texture, or a region of it (clipped to the texture), to paint into.
  [[nodiscard]] PixelView view() noexcept { return view({0, 0, width_, height_}); }
  [[nodiscard]] PixelView view(RectI region) noexcept;
  void setPixel(int x, int y, Color c) noexcept;
  [[nodiscard]] Color getPixel(int x, int y) const noexcept;
  void fill(Color c) noexcept;
  // Ask back ends to upload the pixels again: all of them, or only a changed region.
  void markDirty() noexcept;
  void markDirty(RectI region) noexcept;
  [[nodiscard]] std::uint32_t revision() const noexcept { return revision_; }
  // Unique over the process (an address may be reused by a later texture): caches key on it.
  [[nodiscard]] std::uint64_t id() const noexcept { return id_; }
  // What changed since the last upload: everything, or these regions. Back ends read it when the
  // revision moved and then call uploaded().
  [[nodiscard]] bool dirtyAll() const noexcept { return dirtyAll_; }
  [[nodiscard]] std::span<const RectI> dirtyRegions() const noexcept {
    return {dirty_, static_cast<std::size_t>(dirtyCount_)};
  }
  void uploaded() const noexcept {
    dirtyAll_ = false;
    dirtyCount_ = 0;
  }
  // Nearest-texel scaling of filters; false keeps pixel art sharp.
  bool smooth = true;

  // Back-end cache; owned by whichever back end uploaded it last.
  mutable void* backendTexture = nullptr;
  mutable const void* backendOwner = nullptr;
  mutable std::uint32_t backendRevision = 0;
  mutable void (*backendRelease)(void*) = nullptr;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

 private:
  static constexpr int kMaxDirtyRegions = 16;
  int width_;
  int height_;
  std::string name_;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t revision_ = 1;
  std::uint64_t id_;
  mutable bool dirtyAll_ = true;
  mutable int dirtyCount_ = 0;
  mutable RectI dirty_[kMaxDirtyRegions];
};

// A region of a texture, with a pivot (0..1, y up) and optional 9-slice borders in pixels.
struct Sprite {
  std::shared_ptr<Texture> texture;
  RectI rect{};  // in texture pixels; empty means the whole texture
  Vector2 pivot{0.5f, 0.5f};
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  float pixelsPerUnit = 100.0f;
  std::string name;

  [[nodiscard]] RectI pixelRect() const noexcept {
    if (rect.w > 0 && rect.h > 0) return rect;
    return texture ? RectI{0, 0, texture->width(), texture->height()} : RectI{};
  }
  [[nodiscard]] bool sliced() const noexcept { return borderLeft + borderRight + borderTop + borderBottom > 0; }
  [[nodiscard]] static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> t, std::string name = {});
};

}  // namespace platform
