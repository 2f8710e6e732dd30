#pragma once
// Two triangles (a b c)(a c d) that cover an axis-aligned rectangle of one colour, mapped
// without flips: what most widgets are made of. A software renderer copies and fills those many
// times faster than it rasterises triangles, and they can be pictured without a rasteriser.
#include <span>

#include "platform/render/RenderBackend.h"

namespace platform {

struct RectQuad {
  float x = 0, y = 0, w = 0, h = 0;            // where it goes, output pixels
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // what it shows, texture pixels (untextured: none)
  Color color;
};

// True when the six indices at `six` make such a rectangle; fills `out`.
[[nodiscard]] bool asRectQuad(const Texture* texture, std::span<const Vertex2D> vertices, const int* six,
                              RectQuad& out);

// Rounds each edge to the nearest pixel boundary, on its own: rectangles that share an edge (the
// cells of a 9-slice at any scale) still meet exactly, with neither a gap nor a doubled column.
// False when nothing is left to cover.
bool snapToPixels(RectQuad& q) noexcept;

}  // namespace platform
