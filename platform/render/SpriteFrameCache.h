#pragma once
// Pre-painted frames at the exact pixel size (and heading step) they are drawn at, so the
// software path draws the world with unscaled, untinted copies: the software renderer copies
// those several times faster than scaled or tinted ones. Frames live in the regions of a paged
// atlas and are found through a fixed table, so painting new ones allocates nothing once the
// pages exist. When the pages are full, the page used longest ago is emptied for new frames;
// the frames on it drawn in the last half second move along (copied, not painted again).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/TextureAtlas.h"

namespace platform {

enum class FrameKind : std::uint8_t { Ball, Glow, Sprite, Canonical, Halo };

struct FrameKey {
  std::uint64_t a = 0;  // identity of the look (packed colours, or the source texture's id)
  std::uint64_t b = 0;  // source rectangle, or more of the look
  std::uint64_t c = 0;  // source revision and tint
  std::uint64_t d = 0;  // anything else the pixels depend on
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

  struct Settings {
    TextureAtlas::Settings atlas{.pageSize = 512, .maxPages = 16, .padding = 1, .name = "frames"};
    int capacity = 16384;  // frames the table holds (a power of two)
  };
  // Where a frame's pixels are.
  struct Frame {
    const Texture* texture = nullptr;
    RectI rect;
    explicit operator bool() const noexcept { return texture != nullptr; }
  };
  // A frame just made: paint `pixels` (cleared), then draw `frame`.
  struct Fresh {
    PixelView pixels;
    Frame frame;
    explicit operator bool() const noexcept { return static_cast<bool>(frame); }
  };

  SpriteFrameCache() : SpriteFrameCache(Settings{}) {}
  explicit SpriteFrameCache(Settings settings);
  // Starts a frame: resets the allowance of new frames.
  void beginFrame();
  // The cached frame (marked used), or an empty one when it does not exist yet.
  [[nodiscard]] Frame find(const FrameKey& key);
  // A new frame of w x h for the key; empty when this frame's allowance of new pixels is used up
  // (draw a fallback: it comes next frame) unless `always`, or when there is no room. The first
  // frame of each frame is always allowed, so large ones get made too.
  [[nodiscard]] Fresh create(const FrameKey& key, int width, int height, bool always = false);

  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  // Pixel bytes of the atlas pages.
  [[nodiscard]] std::size_t bytes() const noexcept { return atlas_.bytes(); }
  [[nodiscard]] std::size_t pageCount() const noexcept { return atlas_.pageCount(); }
  [[nodiscard]] std::uint64_t recycledPages() const noexcept { return atlas_.recycledPages(); }
  [[nodiscard]] std::size_t createdThisFrame() const noexcept { return createdThisFrame_; }
  // Frames made so far.
  [[nodiscard]] std::uint64_t createdTotal() const noexcept { return createdTotal_; }
  // Painting costs some 35 ns per pixel: the default allows about 1.5 ms of it per frame.
  void setNewPixelsPerFrame(std::size_t pixels) noexcept { allowance_ = pixels; }
  void clear();

 private:
  struct Slot {
    FrameKey key;
    TextureAtlas::Region region;
    std::int64_t lastUsed = 0;
    bool used = false;
  };
  [[nodiscard]] std::size_t home(const FrameKey& key) const noexcept;
  [[nodiscard]] Slot* lookup(const FrameKey& key) noexcept;
  void erase(Slot& slot) noexcept;
  // Drops frames gone stale or unused for more than `idleFrames`.
  void sweep(std::int64_t idleFrames);
  void insert(const Slot& slot) noexcept;
  // Empties the page with the fewest frames drawn lately, moving those onto it again; false
  // when no page would free a good part of itself (or room was made this frame already).
  bool makeRoom();

  TextureAtlas atlas_;
  std::vector<Slot> slots_;               // open addressing, linear probing; fixed size
  std::vector<Slot> spare_;               // same size, for sweeping without allocating
  std::vector<std::size_t> moving_;       // slots of frames kept while their page is emptied
  std::vector<std::uint8_t> movePixels_;  // their pixels meanwhile
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  std::int64_t frame_ = 0;
  std::size_t createdThisFrame_ = 0;
  std::uint64_t createdTotal_ = 0;
  std::size_t createdPixels_ = 0;
  std::size_t allowance_ = 40000;
  std::int64_t roomMadeAt_ = -1;
};

// Paints `rect` of `src` (texture pixels, rows from the top) scaled to widthPx x heightPx,
// turned by headingRad clockwise, multiplied by `tint`, centred in `out`.
void paintResampled(const PixelView& out, const Texture& src, RectI rect, float widthPx, float heightPx,
                    float headingRad, std::uint32_t tintRgb);

}  // namespace platform
