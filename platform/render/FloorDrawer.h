#pragma once
// The floor under the main camera's view: one tile of the pattern (FloorPattern) painted at
// about the size it is drawn at and repeated over the region the view shows. Three ways to draw
// a camera looking straight down:
// - Tiles: one copy per tile (hundreds), each edge on a whole pixel; the reference;
// - Batched: the same tiles as one batch of textured triangles (a GPU draws it in one call);
// - Scrolled: the tiles laid out once, at the exact scale of the view, into a texture a margin
//   larger than the view, then drawn as one unscaled copy at the offset the camera has reached
//   (the software path). It is laid out again when the camera leaves the margin, or once a zoom
//   has settled; while the zoom is still moving the copy is scaled to match.
// Tilted or turned cameras draw projected tiles as triangles; quality 0 draws grid lines.
// Internal to the render module's drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/FloorPattern.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/WorldView.h"

namespace platform::draw {

class FloorDrawer {
 public:
  enum class Mode : std::uint8_t { Tiles, Batched, Scrolled };

  FloorDrawer();
  void draw(RenderBackend& b, const View& view, const Camera& cam, const FloorStyle& style, int quality, Mode mode);
  // The floor's average colour at this quality (the cells, their borders and halos).
  [[nodiscard]] Color meanColor(const FloorStyle& style, int quality);
  // Pixel bytes of the tile textures and the scrolled texture.
  [[nodiscard]] std::size_t bytes() const;
  void beginFrame() noexcept { ++frame_; }

 private:
  struct Tile {
    std::uint64_t key = 0;
    int width = 0;
    std::unique_ptr<Texture> texture;
    std::int64_t lastUsed = 0;
  };
  const Texture& tile(const FloorStyle& style, int width);
  // Draws the scrolled texture; false when it cannot (the caller draws tiles).
  bool drawScrolled(RenderBackend& b, const Texture& tile, Vector2 tileSize, float ax, float bx, float ay, float by);
  // Lays the tiles out for `ppuX` x `ppuY` pixels per unit with the anchor (a tile corner) at
  // world (x0, z0), which the view shows at screen (ox, oy).
  void layOut(const Texture& tile, Vector2 tileSize, int w, int h, float ppuX, float ppuY, float x0, float z0, float ox,
              float oy);
  void drawGridLines(RenderBackend& b, const View& view, const FloorStyle& style, bool straightDown, float minX,
                     float maxX, float minZ, float maxZ);

  std::vector<Tile> tiles_;
  struct Scrolled {
    std::unique_ptr<Texture> texture;
    std::uint64_t tile = 0;  // id and revision of the tile texture laid out
    std::uint32_t revision = 0;
    float ppuX = 0, ppuY = 0;                  // scale laid out at
    float x0 = 0, z0 = 0;                      // world point of texel (0, 0)
    float lastPpuX = 0;                        // the view's scale last frame
    int settled = 0;                           // frames the view's scale has not changed
    std::vector<int> columns, rows, firstRow;  // tile texel per column and row; a row laid out per tile row
  } scrolled_;
  std::uint64_t meanKey_ = 0;
  int meanQuality_ = -1;
  Color mean_;
  std::vector<Vertex2D> vertices_;
  std::vector<int> indices_;
  std::int64_t frame_ = 0;
};

}  // namespace platform::draw
