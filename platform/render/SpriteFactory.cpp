/*
 * Turns a shape's size parameters into white pixels whose alpha is the shape, and hands out shared
 * sprites from one process-wide map. Sizes are checked and parameters clamped first, because the
 * clamped values form the map key. The flat shapes then describe themselves as a signed distance,
 * which becomes edge coverage and is sampled at pixel centres by one common painter. Glows bypass
 * that painter: they follow a radial brightness curve, which also yields the table telling how far
 * a glow of given alpha stays visible.
 */
#include "platform/render/SpriteFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/core/Log.h"

namespace platform {

namespace {

// First field of the cache key, so a circle and a glow of the same diameter stay separate entries.
enum class Shape { RoundedRect, RoundedOutline, Circle, Ring, Glow, Triangle, Arrow };

using Key = std::tuple<Shape, int, int, int, int>;

std::map<Key, std::shared_ptr<Sprite>>& cache() {
  static std::map<Key, std::shared_ptr<Sprite>> c;
  return c;
}

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
float coverage(float d) { return clamp01(0.5f - d); }

// The point is relative to the rectangle's centre; fabs folds the four corners into one, and q is
// measured from that corner's arc centre. With half sizes 10 and radius 4, the point (9, 9) gives
// q = (3, 3), so 4.24 - 4 = 0.24 outside and a coverage of 0.26. Inside the arc centres the min()
// term supplies the negative depth.
float roundedRectDistance(float px, float py, float halfW, float halfH, float radius) {
  const float qx = std::fabs(px) - (halfW - radius), qy = std::fabs(py) - (halfH - radius);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Signed distance to a convex polygon, exact inside and near the edges (the max over edge lines).
float convexDistance(float px, float py, const float* xs, const float* ys, int n) {
  float d = -1e9f;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const float ex = xs[j] - xs[i], ey = ys[j] - ys[i];
    const float len = std::sqrt(ex * ex + ey * ey);
    // A zero-length edge has no direction, and dividing by its length would spoil the maximum.
    if (len <= 0.0f) continue;
    // Outward normal of a polygon listed clockwise on screen (y down).
    const float nx = ey / len, ny = -ex / len;
    d = std::max(d, (px - xs[i]) * nx + (py - ys[i]) * ny);
  }
  return d;
}

// On a hit coverageAt is not called, so whatever it depends on must be in the key; otherwise two
// different shapes would share one sprite.
template <class F>
std::shared_ptr<Sprite> make(const Key& key, int width, int height, const char* what, F&& coverageAt) {
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  char name[64];
  std::snprintf(name, sizeof name, "%s %dx%d", what, width, height);
  auto t = Texture::create(width, height, name);
  std::uint8_t* p = t->data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, p += 4) {
      // Colour is white even where alpha is 0, so filtering at an edge does not pull in a dark
      // fringe.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(
          clamp01(coverageAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) * 255.0f + 0.5f);
    }
  t->markDirty();
  auto s = Sprite::fromTexture(std::move(t), name);
  c.emplace(key, s);
  return s;
}

bool validSize(const char* what, int w, int h) {
  if (w >= 1 && h >= 1 && w <= 4096 && h <= 4096) return true;
  logError("SPRITE: %s of %dx%d pixels", what, w, h);
  return false;
}

}  // namespace

std::shared_ptr<Sprite> SpriteFactory::roundedRect(int width, int height, int radius) {
  if (!validSize("rounded rectangle", width, height)) return nullptr;
  // Clamped before the key is built: a 20x10 rectangle asked for with radius 50 becomes radius 5
  // and shares that entry.
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f,
              r = static_cast<float>(radius);
  auto s = make({Shape::RoundedRect, width, height, radius, 0}, width, height, "rounded rectangle",
                [=](float x, float y) { return coverage(roundedRectDistance(x - hw, y - hh, hw, hh, r)); });
  const auto b = static_cast<float>(radius);
  s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = b;
  return s;
}

std::shared_ptr<Sprite> SpriteFactory::roundedRectOutline(int width, int height, int radius, int thickness) {
  if (!validSize("rounded outline", width, height)) return nullptr;
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  // The inner max keeps the upper bound at 1 or more; for a side of 1 pixel half is 0, and
  // std::clamp requires low <= high.
  thickness = std::clamp(thickness, 1, std::max(1, std::min(width, height) / 2));
  const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f,
              r = static_cast<float>(radius);
  const float t = static_cast<float>(thickness);
  auto s = make({Shape::RoundedOutline, width, height, radius, thickness}, width, height, "rounded outline",
                [=](float x, float y) {
                  const float d = roundedRectDistance(x - hw, y - hh, hw, hh, r);
                  // d + t is the distance to the shape shrunk by the thickness, so this subtracts
                  // the inside. With t = 2, d = -1 gives 1 - 0 = 1 (on the line) and d = -3 gives
                  // 1 - 1 = 0 (the hollow).
                  return coverage(d) - coverage(d + t);
                });
  // One pixel more than the radius or thickness keeps the soft inner edge out of the stretched
  // middle; the cap at half the shorter side stops opposite borders overlapping. A 40x40 outline
  // with radius 8 and thickness 2 gets 9.
  const auto b = static_cast<float>(std::min(std::max(radius, thickness) + 1, std::min(width, height) / 2));
  s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = b;
  return s;
}

std::shared_ptr<Sprite> SpriteFactory::circle(int diameter) {
  if (!validSize("circle", diameter, diameter)) return nullptr;
  const float r = static_cast<float>(diameter) * 0.5f;
  return make({Shape::Circle, diameter, 0, 0, 0}, diameter, diameter, "circle",
              [=](float x, float y) { return coverage(std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) - r); });
}

std::shared_ptr<Sprite> SpriteFactory::ring(int diameter, int thickness) {
  if (!validSize("ring", diameter, diameter)) return nullptr;
  thickness = std::clamp(thickness, 1, std::max(1, diameter / 2));
  const float r = static_cast<float>(diameter) * 0.5f, t = static_cast<float>(thickness);
  return make({Shape::Ring, diameter, thickness, 0, 0}, diameter, diameter, "ring", [=](float x, float y) {
    const float d = std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) - r;
    return coverage(d) - coverage(d + t);
  });
}

// Does its own cache lookup because paintGlow writes whole pixels itself and marks the texture
// dirty, where make() takes only a coverage function.
std::shared_ptr<Sprite> SpriteFactory::glow(int diameter) {
  if (!validSize("glow", diameter, diameter)) return nullptr;
  const Key key{Shape::Glow, diameter, 0, 0, 0};
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  auto t = Texture::create(diameter, diameter, "glow");
  paintGlow(*t, Color::white());
  auto s = Sprite::fromTexture(std::move(t), "glow");
  c.emplace(key, s);
  return s;
}

std::shared_ptr<Sprite> SpriteFactory::triangle(int width, int height) {
  if (!validSize("triangle", width, height)) return nullptr;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Apex, bottom right, bottom left: convexDistance needs this clockwise order, since the reverse
  // would turn its normals inward.
  const float xs[3] = {w * 0.5f, w, 0.0f}, ys[3] = {0.0f, h, h};
  return make({Shape::Triangle, width, height, 0, 0}, width, height, "triangle",
              [=](float x, float y) { return coverage(convexDistance(x, y, xs, ys, 3)); });
}

std::shared_ptr<Sprite> SpriteFactory::arrow(int width, int height) {
  if (!validSize("arrow", width, height)) return nullptr;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float headH = h * 0.55f, shaftHalf = w * 0.18f;
  const float hx[3] = {w * 0.5f, w, 0.0f}, hy[3] = {0.0f, headH, headH};
  const float sx[4] = {w * 0.5f - shaftHalf, w * 0.5f + shaftHalf, w * 0.5f + shaftHalf, w * 0.5f - shaftHalf};
  // The shaft starts a pixel inside the head to hide the seam. At height 30 the head ends at 16.5,
  // where its coverage is 0.5; a shaft starting there would also give 0.5, but starting at 15.5 it
  // gives 1.
  const float sy[4] = {headH - 1.0f, headH - 1.0f, h, h};
  return make({Shape::Arrow, width, height, 0, 0}, width, height, "arrow", [=](float x, float y) {
    return std::max(coverage(convexDistance(x, y, hx, hy, 3)), coverage(convexDistance(x, y, sx, sy, 4)));
  });
}

// The sum reaches 1.25 at the centre, so callers must clamp it; the clamp leaves a flat bright
// core a little over a tenth of the radius wide. At r = 0.5 it is about 0.14, and near the rim it
// is already far below one colour step, so the cut to 0 does not show.
float SpriteFactory::glowIntensity(float r) noexcept {
  if (r >= 1.0f) return 0.0f;
  const float fade = (1.0f - r) * (1.0f - r);
  return 0.80f * std::exp(-r * r * 9.0f) + 0.45f * fade * (1.0f - r);
}

float SpriteFactory::glowVisibleRadius(float alpha) noexcept {
  // Per 8-bit alpha, rounded up; the brightness only falls with r, so step out until it drops
  // below half a colour step.
  static const std::array<float, 256> table = [] {
    // Entry 0 stays 0: with no alpha, no part is worth drawing.
    std::array<float, 256> t{};
    for (int a = 1; a < 256; ++a) {
      // Simplifies to 0.5 / a: alpha 255 needs a brightness of about 0.002, while alpha 1 needs
      // 0.5 and so stops near r = 0.3.
      const float limit = 0.5f / 255.0f / (static_cast<float>(a) / 255.0f);
      float r = 0.0f;
      while (r < 1.0f && glowIntensity(r) >= limit) r += 0.005f;
      t[static_cast<std::size_t>(a)] = std::min(r, 1.0f);
    }
    return t;
  }();
  // Rounding up picks the entry of an equal or stronger alpha, so the radius errs on the large
  // side: 0.5 becomes 127.5, then 128.
  const int i = static_cast<int>(std::ceil(clamp01(alpha) * 255.0f));
  return table[static_cast<std::size_t>(i)];
}

// Only this overload marks the texture dirty; code painting a texture through a PixelView has to
// do that itself.
void SpriteFactory::paintGlow(Texture& out, Color tint) {
  paintGlow(out.view(), tint, static_cast<float>(std::min(out.width(), out.height())));
  out.markDirty();
}

void SpriteFactory::paintGlow(const PixelView& out, Color tint, float diameterPx) {
  paintGlow(out, tint, diameterPx, {static_cast<float>(out.width) * 0.5f, static_cast<float>(out.height) * 0.5f});
}

void SpriteFactory::paintGlow(const PixelView& out, Color tint, float diameterPx, Vector2 centre) {
  const float cx = centre.x, cy = centre.y;
  // Diameters below 2 count as 2, which also avoids dividing by zero.
  const float inv = 1.0f / std::max(1.0f, diameterPx * 0.5f);
  const float peak = std::max({tint.r, tint.g, tint.b});
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* p = out.row(y);
    for (int x = 0; x < out.width; ++x, p += 4) {
      const float dx = (static_cast<float>(x) + 0.5f - cx) * inv, dy = (static_cast<float>(y) + 0.5f - cy) * inv;
      const float r2 = dx * dx + dy * dy;
      if (r2 >= 1.0f) {
        // Written rather than skipped, since the target may still hold earlier pixels.
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      const float intensity = glowIntensity(std::sqrt(r2));
      // White-hot centre for bright colours; a dark tint stays dark.
      const float core = 0.70f * std::exp(-r2 * 38.0f) * peak;
      // Moves the channel towards white by `core`: at its centre a pure red glow is about (1, 0.7,
      // 0.7), while black has peak 0 and stays black.
      p[0] = static_cast<std::uint8_t>(clamp01(tint.r + (1.0f - tint.r) * core) * 255.0f + 0.5f);
      p[1] = static_cast<std::uint8_t>(clamp01(tint.g + (1.0f - tint.g) * core) * 255.0f + 0.5f);
      p[2] = static_cast<std::uint8_t>(clamp01(tint.b + (1.0f - tint.b) * core) * 255.0f + 0.5f);
      // Without the clamp the centre's 1.25 would come to about 319, more than a byte holds.
      p[3] = static_cast<std::uint8_t>(clamp01(intensity) * 255.0f + 0.5f);
    }
  }
}

std::size_t SpriteFactory::cacheSize() { return cache().size(); }

// A later request for the same shape paints a new sprite, distinct from those already handed out.
void SpriteFactory::clearCache() { cache().clear(); }

}  // namespace platform
