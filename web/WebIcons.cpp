// twistrel_web_icons DIR: paints the web app's icons with the game's own art (the ball painter
// the snakes are drawn with, in the first skin's colours) and writes them into DIR:
//   icon-192.png, icon-512.png   a snake curled on a rounded dark tile, transparent corners
//   icon-maskable-512.png        the same on a full tile, the snake inside the central 80 % that
//                                every launcher's mask keeps
// scripts/web runs it while it builds the site.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/BallPainter.h"
#include "platform/render/Png.h"
#include "platform/render/Texture.h"
#include "scenes/SnakeTemplates.h"

using platform::Color;
using platform::Texture;

namespace {

const Color kTile = Color::hex(0x0B1020);
const Color kTileEdge = Color::hex(0x1C2A4A);
constexpr float kPi = 3.14159265358979f;

// `over` laid on `under` with straight alpha.
Color blend(Color under, Color over) {
  const float a = over.a + under.a * (1.0f - over.a);
  if (a <= 0.0f) return Color(0.0f, 0.0f, 0.0f, 0.0f);
  auto mix = [&](float o, float u) { return (o * over.a + u * under.a * (1.0f - over.a)) / a; };
  return Color(mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), a);
}

void stamp(Texture& icon, const Texture& ball, float cx, float cy, int originX, int originY) {
  const int x0 = static_cast<int>(std::lround(cx)) - originX, y0 = static_cast<int>(std::lround(cy)) - originY;
  for (int y = 0; y < ball.height(); ++y)
    for (int x = 0; x < ball.width(); ++x) {
      const int ix = x0 + x, iy = y0 + y;
      if (ix < 0 || iy < 0 || ix >= icon.width() || iy >= icon.height()) continue;
      const Color c = ball.getPixel(x, y);
      if (c.a > 0.0f) icon.setPixel(ix, iy, blend(icon.getPixel(ix, iy), c));
    }
}

void disc(Texture& icon, float cx, float cy, float r, Color c) {
  for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
      if (x < 0 || y < 0 || x >= icon.width() || y >= icon.height()) continue;
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      const float cover = std::fmin(1.0f, std::fmax(0.0f, r - d + 0.5f));
      if (cover > 0.0f) icon.setPixel(x, y, blend(icon.getPixel(x, y), c.withAlpha(c.a * cover)));
    }
}

// The tile: a dark rounded square (corner radius `corner` of the side; 0 fills it all) with a
// lighter rim.
void tile(Texture& icon, float corner) {
  const float s = static_cast<float>(icon.width()), r = corner * s, half = s * 0.5f;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const float px = std::fabs(static_cast<float>(x) + 0.5f - half),
                  py = std::fabs(static_cast<float>(y) + 0.5f - half);
      const float qx = std::fmax(px - (half - r), 0.0f), qy = std::fmax(py - (half - r), 0.0f);
      const float outside = std::hypot(qx, qy) - r;  // < 0 inside the rounded square
      const float cover = r > 0.0f ? std::fmin(1.0f, std::fmax(0.0f, 0.5f - outside)) : 1.0f;
      const float glow = std::fmin(1.0f, std::hypot(px, py) / (half * 1.3f));
      icon.setPixel(x, y, Color::lerp(kTile, kTileEdge, glow * glow).withAlpha(cover));
    }
}

// A snake of glossy balls on a spiral, tail inside, head out at the lower right with two eyes;
// `scale` of the side holds it.
void snake(Texture& icon, float scale) {
  const auto [band, head] = snakeSkinColours(0);
  const float side = static_cast<float>(icon.width()), c = side * 0.5f;
  constexpr int kSegments = 22;
  const float radius = side * scale * 0.085f;
  struct Point {
    float x, y, heading;
  };
  auto along = [&](float t) {  // t 0 (tail) .. 1 (head)
    const float angle = -kPi * 0.5f + t * kPi * 2.3f;
    const float reach = side * scale * (0.12f + 0.3f * t);
    return Point{c + std::cos(angle) * reach, c + std::sin(angle) * reach, angle + kPi * 0.5f};
  };
  for (int i = 0; i < kSegments; ++i) {  // tail first: the head is painted on top
    const float t = static_cast<float>(i) / static_cast<float>(kSegments - 1);
    const Point p = along(t);
    const bool isHead = i == kSegments - 1;
    const float d = 2.0f * radius * (isHead ? 1.25f : 0.75f + 0.25f * t);
    const platform::BallFrameLayout f = platform::ballFrameLayout(d, d, true);
    Texture ball(f.width, f.height, "icon ball");
    platform::paintBall(ball.view(),
                        platform::BallLook{platform::MaterialPattern::Gradient, i % 2 ? head : band,
                                           Color::lerp(i % 2 ? head : band, Color::white(), 0.55f), true},
                        d, d, p.heading);
    stamp(icon, ball, p.x, p.y, f.originX, f.originY);
    if (isHead) {
      // Eyes across the heading, looking ahead.
      const float ex = std::cos(p.heading), ey = std::sin(p.heading);   // sideways
      const float fx = std::sin(p.heading), fy = -std::cos(p.heading);  // ahead
      for (const float sideSign : {-1.0f, 1.0f}) {
        const float x = p.x + ex * sideSign * d * 0.22f + fx * d * 0.12f;
        const float y = p.y + ey * sideSign * d * 0.22f + fy * d * 0.12f;
        disc(icon, x, y, d * 0.14f, Color::white());
        disc(icon, x + fx * d * 0.05f, y + fy * d * 0.05f, d * 0.07f, Color::hex(0x111111));
      }
    }
  }
}

bool write(const std::string& dir, const char* name, int size, bool maskable) {
  Texture icon(size, size, name);
  tile(icon, maskable ? 0.0f : 0.2f);
  snake(icon, maskable ? 0.8f : 0.95f);
  const std::string path = dir + "/" + name;
  if (!platform::savePng(icon, path)) {
    std::fprintf(stderr, "twistrel_web_icons: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: twistrel_web_icons DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = write(dir, "icon-192.png", 192, false) && write(dir, "icon-512.png", 512, false) &&
                  write(dir, "icon-maskable-512.png", 512, true);
  return ok ? 0 : 1;
}
