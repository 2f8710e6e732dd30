#pragma once
// Widgets that look the same frame after frame, kept as pictures at their drawn size, so a
// software renderer copies them unscaled and untinted instead of stretching and tinting their
// sprites (several times slower). Used on the software path only: a GPU draws the widgets
// themselves as cheaply.
//
// A picture is found by what a widget's draw call draws: the texture's id and revision, the
// blend mode, and every vertex relative to the call's top-left pixel, so a widget sliding across
// the screen keeps its picture (placed on whole pixels), and any change of sprite, colour, size,
// fill or text draws afresh. A call drawn the same way for several frames running is pictured
// then, within a budget of pixels painted per frame. Only calls made of screen-aligned textured rectangles, plainly
// blended, are pictured (sprites, 9-slices, horizontal fills, text); others are left to the back end. Pictures share
// the pages of an atlas and nothing is allocated once the pages exist.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/RectQuad.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/TextureAtlas.h"

namespace platform {

class WidgetCache {
 public:
  // A call is pictured once drawn the same way this many frames running: a widget that animates
  // in small steps (a pulse, a slow tween) would otherwise be pictured afresh at every step it
  // holds for two frames, each picture costing many times the drawing it saves.
  static constexpr std::int32_t kStillFrames = 6;

  WidgetCache();
  // Once per frame, before the widgets draw.
  void beginFrame();
  // Draws the call from its picture and returns true, or returns false for the caller to draw it.
  bool draw(RenderBackend& backend, const Texture* texture, std::span<const Vertex2D> vertices,
            std::span<const int> indices, BlendMode blend);

  [[nodiscard]] std::size_t pictureCount() const noexcept;
  [[nodiscard]] std::size_t bytes() const noexcept { return atlas_.bytes(); }
  // Pictures made so far (a widget that keeps changing is never pictured).
  [[nodiscard]] std::uint64_t picturesMade() const noexcept { return made_; }

 private:
  struct Key {
    std::uint64_t a = 0, b = 0;
    bool operator==(const Key&) const noexcept = default;
  };
  struct Slot {
    Key key;
    TextureAtlas::Region picture;
    std::int64_t lastSeen = 0;
    std::int32_t still = 0;  // frames running it was drawn this way, up to the last seen
    bool used = false;
  };
  [[nodiscard]] Slot* find(const Key& key) noexcept;
  [[nodiscard]] Slot* insert(const Key& key) noexcept;
  void sweep() noexcept;
  // Paints the call's rectangles, relative to (minX, minY), into the picture.
  void paint(const PixelView& out, const Texture& texture, float minX, float minY);

  TextureAtlas atlas_;
  std::vector<Slot> slots_;  // open addressing, fixed size
  std::vector<Slot> spare_;  // same size, for sweeping without allocating
  std::vector<RectQuad> quads_;
  std::vector<float> accum_;  // premultiplied RGBA while painting
  std::int64_t frame_ = 0;
  std::int64_t paintLeft_ = 0;  // of this frame's painting budget, in pixels
  std::size_t count_ = 0;
  std::uint64_t made_ = 0;
};

}  // namespace platform
