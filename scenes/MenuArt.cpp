/*
 * Paints three kinds of sprite in code and keeps them in function-local static maps, one map per
 * picture. A request looks its key up first; on a miss it creates a texture, fills it, marks it
 * dirty and stores the finished sprite in the map, which shares ownership with the callers until
 * the process ends. The maps have no lock, so calls must not overlap across threads.
 */
#include "scenes/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/math/Mathf.h"
#include "platform/render/BallPainter.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

using platform::Color;
using platform::Sprite;
using platform::Texture;

namespace menuart {
namespace {

const Color kGold = Color::hex(0xFFC845);
const Color kGoldDark = Color::hex(0xB9791A);
const Color kGoldLight = Color::hex(0xFFF1B0);

}  // namespace

std::shared_ptr<Sprite> coin(int px) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  // A new size inserts an empty pointer here; slot refers to that map entry, so assigning it at
  // the end fills the cache.
  auto& slot = cache[px];
  if (slot) return slot;
  auto t = Texture::create(px, px, "coin");
  // One pixel is kept free for the soft edge. px must be above 2, since r is a divisor below.
  const float c = static_cast<float>(px) * 0.5f, r = c - 1.0f;
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      const float fx = static_cast<float>(x) + 0.5f - c, fy = static_cast<float>(y) + 0.5f - c;
      const float d = std::hypot(fx, fy);
      // Coverage falls from 1 to 0 across one pixel and is 0.5 exactly at d = r.
      const float a = platform::clamp01(r - d + 0.5f);
      // Lit from the upper left; a darker rim and an engraved inner ring.
      const float light = platform::clamp01(0.5f - (fx + fy) / (2.8f * r));
      Color col = Color::lerp(kGoldDark, kGold, 0.35f + 0.65f * light);
      const float rim = platform::clamp01((d - r * 0.82f) / (r * 0.18f));
      col = Color::lerp(col, kGoldDark, rim * 0.7f);
      // Peaks at 0.62 r: for px 66, r is 32 and the ring fades out within 1.92 of 19.84.
      const float ring = platform::clamp01(1.0f - std::fabs(d - r * 0.62f) / (r * 0.06f));
      col = Color::lerp(col, kGoldDark, ring * 0.55f);
      const float gx = (fx + r * 0.3f) / (r * 0.35f), gy = (fy + r * 0.35f) / (r * 0.22f);
      col = Color::lerp(col, kGoldLight, platform::clamp01(1.0f - (gx * gx + gy * gy)) * 0.8f);
      t->setPixel(x, y, col.withAlpha(a));
    }
  t->markDirty();
  slot = Sprite::fromTexture(std::move(t), "coin");
  return slot;
}

std::shared_ptr<Sprite> ball(int px, Color main, Color highlight) {
  static std::map<std::tuple<int, std::uint32_t, std::uint32_t>, std::shared_ptr<Sprite>> cache;
  auto pack = [](Color c) {
    // Alpha is left out of the key, so colours that differ only in alpha share the first sprite
    // painted.
    return static_cast<std::uint32_t>(c.r8()) << 16 | static_cast<std::uint32_t>(c.g8()) << 8 | c.b8();
  };
  auto& slot = cache[{px, pack(main), pack(highlight)}];
  if (slot) return slot;
  const auto d = static_cast<float>(px);
  const platform::BallFrameLayout f = platform::ballFrameLayout(d, d, false);
  auto t = Texture::create(f.width, f.height, "ball");
  platform::paintBall(*t, platform::BallLook{platform::MaterialPattern::Gradient, main, highlight, false}, d, d, 0.0f);
  t->markDirty();
  slot = Sprite::fromTexture(std::move(t), "ball");
  return slot;
}

std::shared_ptr<Sprite> chevron(int px) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  auto& slot = cache[px];
  if (slot) return slot;
  auto t = Texture::create(px, px, "chevron");
  const float s = static_cast<float>(px);
  // Two strokes meeting at the tip: distance to the segments minus the half width.
  const float ax = 0.36f * s, ay = 0.18f * s, bx = 0.68f * s, by = 0.5f * s, cx = 0.36f * s, cy = 0.82f * s;
  const float half = 0.085f * s, edge = 0.06f * s;
  auto segment = [](float px0, float py0, float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0;
    // Clamping to 0..1 measures points beyond an end to the end point itself, which rounds the
    // stroke's ends and the tip.
    const float t0 = platform::clamp01(((px0 - x0) * ex + (py0 - y0) * ey) / (ex * ex + ey * ey));
    return std::hypot(px0 - (x0 + ex * t0), py0 - (y0 + ey * t0));
  };
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float d = std::min(segment(fx, fy, ax, ay, bx, by), segment(fx, fy, bx, by, cx, cy)) - half;
      const float core = platform::clamp01(0.5f - d);
      const float shade = platform::clamp01(1.0f - d / edge) * 0.45f;
      // At d = 0 core is 0.5 and shade 0.45, which gives white; from d = 0.5 on core is 0 and what
      // remains is the dark edge.
      const float a = std::max(core, shade);
      t->setPixel(x, y, Color::lerp(Color::hex(0x0B1426), Color::white(), a > 0.0f ? core / a : 0.0f).withAlpha(a));
    }
  t->markDirty();
  slot = Sprite::fromTexture(std::move(t), "chevron");
  return slot;
}

}  // namespace menuart
