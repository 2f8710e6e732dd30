/*
 * Paints one repeating tile of a hexagonal floor pattern, built so that copies laid side by side
 * join without a seam. Each pixel looks up its nearest hexagon centre, measures how far it is from
 * that cell's border and blends the base and line colours by that distance. The tile's world size
 * depends on the cell radius alone, and the painter takes it from the same function that is
 * offered to callers.
 */
#include "platform/render/FloorPattern.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr int kCellsAcross = 3;  // tile width in cell periods
constexpr int kRowPairs = 2;     // tile height in periods of two rows

float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

int wrap(int v, int n) { return ((v % n) + n) % n; }

// Small deterministic per-cell value in [-1, 1].
float cellNoise(int i, int j) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

}  // namespace

Vector2 hexFloorTileSize(const FloorStyle& style) noexcept {
  // The lower limit keeps both sizes above zero, since the painter divides by them, and it must
  // match the painter's own clamp. A radius of 1.6 gives a tile of about 8.31 by 9.6.
  const float r = std::max(style.cellRadius, 0.01f);
  return {kSqrt3 * r * kCellsAcross, 3.0f * r * kRowPairs};
}

void paintHexFloorTile(Texture& out, const FloorStyle& style) {
  paintHexFloorTile(out.view(), style);
  out.markDirty();
}

void paintHexFloorTile(const PixelView& out, const FloorStyle& style) {
  const Vector2 tile = hexFloorTileSize(style);
  const float r = std::max(style.cellRadius, 0.01f);
  const float w = kSqrt3 * r;  // horizontal period
  const float h2 = 3.0f * r;   // vertical period (two rows)
  const float apothem = w * 0.5f;
  const float pxPerUnit = static_cast<float>(out.width) / tile.x;
  const float halfLine = std::max(0.5f, style.lineWidthPx * 0.5f);
  for (int y = 0; y < out.height; ++y) {
    const float wz = tile.y - (static_cast<float>(y) + 0.5f) / static_cast<float>(out.height) * tile.y;
    std::uint8_t* p = out.row(y);
    for (int x = 0; x < out.width; ++x, p += 4) {
      const float wx = (static_cast<float>(x) + 0.5f) / static_cast<float>(out.width) * tile.x;
      // Nearest centre of the two staggered lattices.
      const float ia = std::round(wx / w), ja = std::round(wz / h2);
      const float ib = std::round((wx - w * 0.5f) / w), jb = std::round((wz - h2 * 0.5f) / h2);
      const float ax = wx - ia * w, az = wz - ja * h2;
      const float bx = wx - (ib * w + w * 0.5f), bz = wz - (jb * h2 + h2 * 0.5f);
      const bool useA = ax * ax + az * az <= bx * bx + bz * bz;
      const float qx = std::fabs(useA ? ax : bx), qz = std::fabs(useA ? az : bz);
      // Pointy-top hexagon: flat sides left and right at the apothem.
      const float hex = std::max(qx, qx * 0.5f + qz * kSqrt3 * 0.5f);
      // On the border hex equals the apothem and towards the centre it falls to 0, so this is the
      // distance to the border in pixels, scaled by the tile's width alone.
      const float edgePx = (apothem - hex) * pxPerUnit;
      const int ci = useA ? static_cast<int>(ia) * 2 : static_cast<int>(ib) * 2 + 1;
      const int cj = useA ? static_cast<int>(ja) : static_cast<int>(jb);
      // Columns count half periods, even for one lattice and odd for the other. A cell cut by the
      // tile's side needs the same shade in both halves: column 6 at the right edge wraps to 0,
      // and -1 at the left edge to 5.
      const float noise = cellNoise(wrap(ci, kCellsAcross * 2), wrap(cj, kRowPairs));
      // Cells a touch lighter towards their middle, borders crisp, a faint halo beside them.
      const float inner = 1.0f + style.variation * noise + 0.06f * smoothstep(0.0f, apothem, apothem - hex);
      // Each cell paints its own half of the border: at a width of 1.6 the line is full up to 0.3
      // pixels inside the cell and gone at 1.3.
      const float line = clamp01(halfLine - edgePx + 0.5f);
      const float halo = 0.28f * std::exp(-std::max(0.0f, edgePx - halfLine) / 2.5f) * (1.0f - line);
      const float t = clamp01(line + halo);
      const Color base{style.baseColor.r * inner, style.baseColor.g * inner, style.baseColor.b * inner, 1.0f};
      const Color c = Color::lerp(base, style.lineColor, t);
      p[0] = c.r8();
      p[1] = c.g8();
      p[2] = c.b8();
      p[3] = 255;
    }
  }
}

}  // namespace platform
