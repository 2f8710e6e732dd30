/*
 * Draws balls, glows and sprites as textured quads, gathered into batches for the back end's
 * drawGeometry. Small images are painted or copied once into the frame store and found again by
 * key, so later draws only place and tint them. Quads join the current batch while texture and
 * blend mode stay the same, and a change sends the batch off first, which keeps the drawing order.
 * A pass starts with begin, which sets the back end, and needs a flush after its last draw.
 */
#include "platform/render/GpuPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/render/SpriteFactory.h"

namespace platform::draw {

namespace {

constexpr int kLevels[] = {16, 32, 64, 128};
constexpr int kGlowLevel = 64;
constexpr float kCoreReach = 0.42f;   // fraction of a glow's radius that holds its white core
constexpr int kMaxAtlasSprite = 256;  // larger sprites are drawn from their own texture

// Picks the smallest level that is at least as large as the drawn size, so images shrink rather
// than stretch: 40 pixels uses 64. Above 128 the largest level is enlarged. The levels must stay
// in ascending order.
int levelFor(float px) {
  for (int l : kLevels)
    if (static_cast<float>(l) >= px) return l;
  return kLevels[std::size(kLevels) - 1];
}

}  // namespace

GpuPath::GpuPath()
    : store_(SpriteFrameCache::Settings{.atlas = {.pageSize = 512, .maxPages = 8, .padding = 2, .name = "canonical"},
                                        .capacity = 1024}) {
  // Room for 2048 quads, at four corners and six indices each.
  vertices_.reserve(8192);
  indices_.reserve(12288);
}

void GpuPath::begin(RenderBackend& backend, int, Color) {
  backend_ = &backend;
  // Forgetting the texture makes the first quad start a new batch. Corners left over from an
  // earlier pass are then dropped rather than drawn, because flush draws nothing without a
  // texture.
  batchTexture_ = nullptr;
}

void GpuPath::flush() {
  if (!indices_.empty() && batchTexture_) backend_->drawGeometry(batchTexture_, vertices_, indices_, batchBlend_);
  vertices_.clear();
  indices_.clear();
}

void GpuPath::quad(const Texture& texture, BlendMode blend, const Vector2 (&c)[4], const Vector2 (&t)[4], Color color) {
  // The batch keeps only the texture's address, so the texture must stay alive and its pixels in
  // place until the flush.
  if (&texture != batchTexture_ || blend != batchBlend_) {
    flush();
    batchTexture_ = &texture;
    batchBlend_ = blend;
  }
  // Callers give texture coordinates in texels of the whole texture, atlas page included; here
  // they become fractions of its size.
  const float iw = 1.0f / static_cast<float>(texture.width()), ih = 1.0f / static_cast<float>(texture.height());
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({c[i], color, {t[i].x * iw, t[i].y * ih}});
  for (int q : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + q);
}

// Corners run front left, front right, back right, back left, and the texture corners passed to
// quad must follow the same order. Heading 0 points up the screen, as y grows downwards, and a
// quarter turn points right. The offset is added unrotated, in screen pixels; grow enlarges the
// box about its centre for images with a rim around the shape.
void GpuPath::corners(const Placement& p, float grow, Vector2 offset, Vector2 (&out)[4]) {
  const Vector2 f{std::sin(p.heading), -std::cos(p.heading)};  // forward on screen
  const Vector2 r{-f.y, f.x};                                  // right on screen
  const Vector2 c = p.center + offset;
  const Vector2 hx = r * (p.across * 0.5f * grow), hy = f * (p.along * 0.5f * grow);
  out[0] = c - hx + hy;
  out[1] = c + hx + hy;
  out[2] = c + hx - hy;
  out[3] = c - hx - hy;
}

// Returns the stored image of a layer at a level, painting it on first use. Without a look the
// first key field is 0, so shadow, light and glow images are shared by all balls of that level. An
// empty frame means the store had no room to give, and callers then skip the layer.
SpriteFrameCache::Frame GpuPath::canonical(Layer layer, int level, const BallLook* look) {
  BallLook plain;
  if (look) {
    plain = *look;
    plain.shadow = false;  // the shadow is a layer of its own
  }
  const FrameKey key{look ? plain.key() : 0,           static_cast<std::uint64_t>(layer), 0, 0,
                     static_cast<std::int16_t>(level), static_cast<std::int16_t>(level),  0, FrameKind::Canonical};
  if (const SpriteFrameCache::Frame f = store_.find(key)) return f;
  const float l = static_cast<float>(level);
  // The two extra pixels leave a rim of one on each side. At level 64 the sides are 66 for albedo
  // and glow, 74 for the shadow, 93 for the light and 29 for the glow core.
  int side = level + 2;
  switch (layer) {
    case Layer::Shadow: side = static_cast<int>(std::ceil(l * 1.12f)) + 2; break;
    case Layer::Light: side = static_cast<int>(std::ceil(l * std::sqrt(2.0f))) + 2; break;
    case Layer::GlowCore: side = static_cast<int>(std::ceil(l * kCoreReach)) + 2; break;
    default: break;
  }
  const SpriteFrameCache::Fresh fresh = store_.create(key, side, side, true);
  if (!fresh) return {};
  switch (layer) {
    case Layer::Shadow: paintBallShadow(fresh.pixels, l); break;
    case Layer::Albedo: paintBallAlbedo(fresh.pixels, plain, l); break;
    case Layer::Light: paintBallLight(fresh.pixels); break;
    case Layer::Glow: SpriteFactory::paintGlow(fresh.pixels, Color::white(), l); break;
    case Layer::GlowCore: {
      // What a tinted glow adds towards white in its middle (paintGlow's core), white with it
      // as alpha: drawn additively in (1 - tint) * brightest channel.
      const PixelView& out = fresh.pixels;
      // Distances are scaled so that 1 is the radius of the full glow, not of this smaller image,
      // which keeps the core aligned with the glow it is laid over.
      const float c = static_cast<float>(out.width) * 0.5f, inv = 2.0f / l;
      for (int y = 0; y < out.height; ++y) {
        std::uint8_t* p = out.row(y);
        for (int x = 0; x < out.width; ++x, p += 4) {
          const float dx = (static_cast<float>(x) + 0.5f - c) * inv, dy = (static_cast<float>(y) + 0.5f - c) * inv;
          const float r2 = dx * dx + dy * dy;
          // At 0.42 of the radius the last factor is down to about 0.0012, so cutting the image
          // off there leaves no visible edge.
          const float a = SpriteFactory::glowIntensity(std::sqrt(r2)) * 0.70f * std::exp(-r2 * 38.0f);
          p[0] = p[1] = p[2] = 255;
          p[3] = static_cast<std::uint8_t>(clamp01(a) * 255.0f + 0.5f);
        }
      }
      break;
    }
    case Layer::Sprite: break;
  }
  return fresh.frame;
}

// ---- Balls ----------------------------------------------------------------------------------

void GpuPath::ball(const BallDraw& d) {
  // Layers go from back to front: glow, shadow, albedo, light. The glow's diameter grows with its
  // strength, so 0.5 on a ball 40 pixels wide gives 64.
  const Placement& p = d.place;
  const float size = std::max(p.across, p.along);
  if (d.glow > 0.0f) {
    const float alpha = clamp01(d.glow) * d.alpha;
    const float diameter = static_cast<float>(std::max(d.width, d.length)) * (1.0f + 1.2f * d.glow);
    if (!glowHiddenUnderBall(d.width, d.length, diameter, alpha))
      glow({p.center, diameter, d.glowColor, alpha, BlendMode::Additive});
  }
  const int level = levelFor(size);
  const Color tint{1.0f, 1.0f, 1.0f, d.alpha};
  Vector2 at[4], tex[4];
  auto box = [&tex](const RectI& r) {
    const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const auto x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    tex[0] = {x0, y0};  // the texture's top row is the front
    tex[1] = {x1, y0};
    tex[2] = {x1, y1};
    tex[3] = {x0, y1};
  };
  if (d.look.shadow)
    if (const SpriteFrameCache::Frame f = canonical(Layer::Shadow, level)) {
      const BallShadowShape s = ballShadowShape();
      // The image is wider than its level, so the quad grows by the same ratio (74 / 64 at level
      // 64) to keep the shadow in proportion to the ball. Its offset follows the ball's size but
      // not its heading, so shadows fall the same way on screen for every ball.
      corners(p, static_cast<float>(f.rect.w) / static_cast<float>(level), {size * s.dx, size * s.dy}, at);
      box(f.rect);
      quad(*f.texture, BlendMode::Alpha, at, tex, tint);
    }
  if (const SpriteFrameCache::Frame f = canonical(Layer::Albedo, level, &d.look)) {
    corners(p, static_cast<float>(f.rect.w) / static_cast<float>(level), {}, at);
    box(f.rect);
    quad(*f.texture, BlendMode::Alpha, at, tex, tint);
  }
  if (const SpriteFrameCache::Frame f = canonical(Layer::Light, level)) {
    // Corner (u, v) of the ball's box has the screen normal u * right + v * forward: look it up
    // where the light texture keeps that normal.
    corners(p, 1.0f, {}, at);
    const Vector2 fwd{std::sin(p.heading), -std::cos(p.heading)}, right{-fwd.y, fwd.x};
    // The quad turns with the ball, but its texture corners turn too, so the light stays fixed to
    // the screen and one image serves every heading. A box corner lies √2 from the centre; times
    // this radius that is half the image's width, so even at 45 degrees the lookup stays inside
    // the image.
    const float half = static_cast<float>(f.rect.w) * 0.5f,
                radius = static_cast<float>(f.rect.w) / (2.0f * std::sqrt(2.0f));
    const Vector2 centre{static_cast<float>(f.rect.x) + half, static_cast<float>(f.rect.y) + half};
    const float uv[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) tex[i] = centre + (right * uv[i][0] + fwd * uv[i][1]) * radius;
    quad(*f.texture, BlendMode::Alpha, at, tex, tint);
  }
}

// ---- Glows ----------------------------------------------------------------------------------

void GpuPath::glow(const GlowDraw& g) {
  if (g.alpha <= 0.002f || g.diameter < 0.5f) return;
  const float reach = SpriteFactory::glowVisibleRadius(g.alpha);  // beyond it nothing shows
  if (reach <= 0.0f) return;
  // Crops the quad and the texture area by the same fraction, so the glow keeps its scale and only
  // its invisible rim is left out. With a diameter of 100 and a fraction of 0.5, the middle 32
  // texels cover 50 pixels.
  auto square = [&](const SpriteFrameCache::Frame& f, float fraction, Vector2(&at)[4], Vector2(&tex)[4]) {
    const float h = g.diameter * 0.5f * fraction, t = static_cast<float>(kGlowLevel) * 0.5f * fraction;
    const Vector2 c{static_cast<float>(f.rect.x) + static_cast<float>(f.rect.w) * 0.5f,
                    static_cast<float>(f.rect.y) + static_cast<float>(f.rect.h) * 0.5f};
    at[0] = {g.centre.x - h, g.centre.y - h};
    at[1] = {g.centre.x + h, g.centre.y - h};
    at[2] = {g.centre.x + h, g.centre.y + h};
    at[3] = {g.centre.x - h, g.centre.y + h};
    tex[0] = {c.x - t, c.y - t};
    tex[1] = {c.x + t, c.y - t};
    tex[2] = {c.x + t, c.y + t};
    tex[3] = {c.x - t, c.y + t};
  };
  Vector2 at[4], tex[4];
  if (const SpriteFrameCache::Frame f = canonical(Layer::Glow, kGlowLevel)) {
    square(f, reach, at, tex);
    quad(*f.texture, g.blend, at, tex, g.color.withAlpha(g.alpha));
  }
  if (g.blend != BlendMode::Additive) return;  // the white core adds; blended it would not be the same
  const float peak = std::max({g.color.r, g.color.g, g.color.b});
  // Adds what the tint lacks, scaled by its brightest channel: pure red gets a cyan core, which
  // sums towards white, while a white glow gets none and stops at the next test.
  const Color core{(1.0f - g.color.r) * peak, (1.0f - g.color.g) * peak, (1.0f - g.color.b) * peak, g.alpha};
  if (std::max({core.r, core.g, core.b}) * g.alpha < 0.5f / 255.0f) return;
  if (const SpriteFrameCache::Frame f = canonical(Layer::GlowCore, kGlowLevel)) {
    square(f, std::min(reach, kCoreReach), at, tex);
    quad(*f.texture, BlendMode::Additive, at, tex, core);
  }
}

// ---- Sprites --------------------------------------------------------------------------------

void GpuPath::sprite(const SpriteDraw& d) {
  const Texture* texture = d.texture;
  RectI r = d.rect;
  if (r.w <= kMaxAtlasSprite && r.h <= kMaxAtlasSprite) {
    // The texture's revision is part of the key, so a changed texture is copied afresh instead of
    // showing its old pixels. The size limit also keeps the sides within 16 bits.
    const FrameKey key{d.texture->id(),
                       packRect(d.rect),
                       d.texture->revision(),
                       0,
                       static_cast<std::int16_t>(r.w),
                       static_cast<std::int16_t>(r.h),
                       0,
                       FrameKind::Sprite};
    SpriteFrameCache::Frame f = store_.find(key);
    if (!f) {
      if (const SpriteFrameCache::Fresh fresh = store_.create(key, r.w, r.h, true)) {
        // Copied row by row because source rows are as wide as the whole texture; the rectangle
        // must lie inside it, as nothing here clips it.
        for (int y = 0; y < r.h; ++y)
          std::memcpy(
              fresh.pixels.row(y),
              d.texture->data() + (static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(d.texture->width()) +
                                   static_cast<std::size_t>(r.x)) *
                                      4,
              static_cast<std::size_t>(r.w) * 4);
        f = fresh.frame;
      }
    }
    // Texture and rectangle must change together, since the rectangle is in texels of its own
    // texture. If the store gave no frame, both still describe the source and the sprite is drawn
    // from there, at the cost of a separate batch.
    if (f) {
      texture = f.texture;
      r = f.rect;
    }
  }
  Vector2 at[4], tex[4];
  corners(d.place, 1.0f, {}, at);
  const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const auto x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
  tex[0] = {x0, y0};  // the sprite's top towards the heading
  tex[1] = {x1, y0};
  tex[2] = {x1, y1};
  tex[3] = {x0, y1};
  quad(*texture, d.blend, at, tex, d.tint);
}

}  // namespace platform::draw
