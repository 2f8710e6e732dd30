#include "platform/render/RectQuad.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool asRectQuad(const Texture* texture, std::span<const Vertex2D> vertices, const int* six, RectQuad& out) {
  if (six[0] != six[3] || six[2] != six[4]) return false;
  const auto n = static_cast<int>(vertices.size());
  for (int k = 0; k < 6; ++k)
    if (six[k] < 0 || six[k] >= n) return false;
  const Vertex2D& a = vertices[static_cast<std::size_t>(six[0])];
  const Vertex2D& b = vertices[static_cast<std::size_t>(six[1])];
  const Vertex2D& c = vertices[static_cast<std::size_t>(six[2])];
  const Vertex2D& d = vertices[static_cast<std::size_t>(six[5])];
  // a and c are opposite corners; b shares x with one of them and y with the other, and the
  // texture coordinates follow x and y the same way.
  const bool bSharesX = a.position.x == b.position.x && b.position.y == c.position.y && c.position.x == d.position.x &&
                        d.position.y == a.position.y && a.uv.x == b.uv.x && b.uv.y == c.uv.y && c.uv.x == d.uv.x &&
                        d.uv.y == a.uv.y;
  const bool bSharesY = a.position.y == b.position.y && b.position.x == c.position.x && c.position.y == d.position.y &&
                        d.position.x == a.position.x && a.uv.y == b.uv.y && b.uv.x == c.uv.x && c.uv.y == d.uv.y &&
                        d.uv.x == a.uv.x;
  if (!bSharesX && !bSharesY) return false;
  const Color col = a.color;
  const auto same = [&col](const Color& o) { return o.r == col.r && o.g == col.g && o.b == col.b && o.a == col.a; };
  if (!same(b.color) || !same(c.color) || !same(d.color)) return false;
  const float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
  const float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
  out = RectQuad{x0, y0, x1 - x0, y1 - y0, 0, 0, 0, 0, col};
  if (!texture) return true;
  // The smaller texture coordinates must be at the left and top edges: a flipped copy would
  // take the software renderer's slow path, so those stay triangles.
  const Vertex2D& left = a.position.x == x0 ? a : c;
  const Vertex2D& right = a.position.x == x0 ? c : a;
  const Vertex2D& top = a.position.y == y0 ? a : c;
  const Vertex2D& bottom = a.position.y == y0 ? c : a;
  if (left.uv.x > right.uv.x || top.uv.y > bottom.uv.y) return false;
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  out.srcX = static_cast<int>(std::lround(left.uv.x * tw));
  out.srcY = static_cast<int>(std::lround(top.uv.y * th));
  out.srcW = static_cast<int>(std::lround(right.uv.x * tw)) - out.srcX;
  out.srcH = static_cast<int>(std::lround(bottom.uv.y * th)) - out.srcY;
  return out.srcW > 0 && out.srcH > 0;
}

}  // namespace platform

namespace platform {

bool snapToPixels(RectQuad& q) noexcept {
  if (!(q.w > 0.0f) || !(q.h > 0.0f)) return false;
  const float x0 = std::round(q.x), y0 = std::round(q.y);
  const float x1 = std::round(q.x + q.w), y1 = std::round(q.y + q.h);
  q.x = x0;
  q.y = y0;
  q.w = x1 - x0;
  q.h = y1 - y0;
  return q.w > 0.0f && q.h > 0.0f;
}

}  // namespace platform
