#pragma once
// Pre-painted frames at the exact pixel size (and heading step) they are drawn at, so the world
// is drawn with unscaled, untinted copies: the software renderer copies those several times
// faster than scaled or tinted ones. Frames are painted on first use, kept while used, and
// dropped once unused for a while when the cache grows past its budget.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Texture.h"

namespace platform {

enum class FrameKind : std::uint8_t { Ball, Glow, Sprite, Canonical };

struct FrameKey {
  std::uint64_t a = 0;  // identity of the look (packed colours, or the source texture)
  std::uint64_t b = 0;  // source rectangle
  std::uint64_t c = 0;  // source revision and tint
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::uint8_t heading = 0;  // heading step, 0 for unrotated
  FrameKind kind = FrameKind::Ball;
  bool operator==(const FrameKey&) const noexcept = default;
};

struct FrameKeyHash {
  std::size_t operator()(const FrameKey& k) const noexcept;
};

class SpriteFrameCache {
 public:
  // Heading steps per turn for looks that change when turned.
  static constexpr int kHeadingSteps = 64;

  SpriteFrameCache();
  // Starts a frame: resets the allowance of new frames, trims now and then.
  void beginFrame();
  // The cached frame, or nullptr when it does not exist yet.
  [[nodiscard]] const Texture* find(const FrameKey& key, const std::weak_ptr<const Texture>* source = nullptr);
  // A new frame of w x h for the key to be painted by the caller; nullptr when this frame's
  // allowance of new pixels is used up (draw a fallback, it comes next frame) unless `always`.
  // The first frame of each frame is always allowed, so large ones get made too.
  // `source` ties the frame to a texture: the frame goes when that texture goes.
  [[nodiscard]] Texture* create(const FrameKey& key, int width, int height, std::weak_ptr<const Texture> source = {},
                                bool always = false);

  [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
  [[nodiscard]] std::size_t bytes() const noexcept { return bytes_; }
  [[nodiscard]] std::size_t createdThisFrame() const noexcept { return createdThisFrame_; }
  void setBudget(std::size_t bytes) noexcept { budget_ = bytes; }
  // Painting costs some 35 ns per pixel: the default allows about 1.5 ms of it per frame.
  void setNewPixelsPerFrame(std::size_t pixels) noexcept { allowance_ = pixels; }
  void clear();

 private:
  struct Entry {
    std::unique_ptr<Texture> texture;
    std::weak_ptr<const Texture> source;
    bool hasSource = false;
    std::int64_t lastUsed = 0;
  };
  void trim();

  std::unordered_map<FrameKey, Entry, FrameKeyHash> entries_;
  std::int64_t frame_ = 0;
  std::size_t bytes_ = 0;
  std::size_t budget_ = std::size_t{96} << 20;
  std::size_t createdThisFrame_ = 0;
  std::size_t createdPixels_ = 0;
  std::size_t allowance_ = 40000;
};

// Paints `rect` of `src` (texture pixels, rows from the top) scaled to widthPx x heightPx,
// turned by headingRad clockwise, multiplied by `tint`, centred in `out`.
void paintResampled(Texture& out, const Texture& src, RectI rect, float widthPx, float heightPx, float headingRad,
                    std::uint32_t tintRgb);

}  // namespace platform
