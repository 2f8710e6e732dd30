#pragma once
// The arena floor: a dark navy plane with a subtle hexagonal tiling that moves with the world.
// One tile of the pattern (a whole number of hexagon periods, so tiles join seamlessly) is
// painted at about the size it is drawn at and repeated across the view.
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

namespace platform {

struct FloorStyle {
  bool visible = true;
  float height = 0.0f;                     // y of the floor plane
  Color baseColor = Color::hex(0x0E1A33);  // inside the cells
  Color lineColor = Color::hex(0x1D3260);  // cell borders
  float cellRadius = 1.6f;                 // hexagon circumradius, world units
  float lineWidthPx = 1.6f;                // border width in tile pixels
  float variation = 0.05f;                 // brightness spread between cells
};

// World size of one repeating tile (x, z): 3 cells across, 2 rows of cell pairs down.
[[nodiscard]] Vector2 hexFloorTileSize(const FloorStyle& style) noexcept;

// Paints one tile into `out` (any size; aspect should follow hexFloorTileSize). Row 0 is the
// tile's far edge (largest z).
void paintHexFloorTile(const PixelView& out, const FloorStyle& style);
void paintHexFloorTile(Texture& out, const FloorStyle& style);

}  // namespace platform
