// Drawing of the world view for one camera: the floor (main camera only), then every renderer
// the camera sees, by sorting order then creation order. Balls, glows and sprites are drawn as
// pre-painted frames at their exact on-screen size and heading step (SpriteFrameCache), so a
// frame is a run of unscaled, untinted copies; anything not painted yet, or too large, is drawn
// scaled from a fixed texture instead and picks up its exact frame on a later frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/core/GameObject.h"
#include "platform/render/BallPainter.h"
#include "platform/render/FloorPattern.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/SpriteFrameCache.h"

namespace platform {

namespace {

constexpr int kMaxFramePx = 320;  // larger things are drawn scaled from a fixed texture
constexpr int kCanonicalBallPx = 96;
constexpr int kCanonicalGlowPx = 128;
constexpr std::size_t kMaxFloorTiles = 2500;
constexpr int kFloorTileCacheSize = 4;

// The camera's projection, set up once per camera per frame.
struct View {
  Vector3 position;
  Quaternion rotation;
  Quaternion inverse;
  float scaleX = 1, scaleY = 1;  // pixels per unit of x/z and y/z
  float halfW = 0, halfH = 0;
  float nearZ = 0.3f;

  static View of(const Camera& c, float width, float height) {
    View v;
    v.position = c.transform().position();
    v.rotation = c.transform().rotation();
    v.inverse = v.rotation.inverse();
    const float tanHalf = std::tan(c.fieldOfView * kDeg2Rad * 0.5f);
    const float aspect = height > 0.0f ? width / height : 1.0f;
    v.scaleX = width * 0.5f / (tanHalf * aspect);
    v.scaleY = height * 0.5f / tanHalf;
    v.halfW = width * 0.5f;
    v.halfH = height * 0.5f;
    v.nearZ = std::max(c.nearClipPlane, 1e-4f);
    return v;
  }
  [[nodiscard]] Vector3 toView(Vector3 world) const { return inverse * (world - position); }
  [[nodiscard]] Vector3 rotate(Vector3 dir) const { return inverse * dir; }
  [[nodiscard]] Vector2 toScreen(Vector3 v) const { return {halfW + v.x / v.z * scaleX, halfH - v.y / v.z * scaleY}; }
};

// A flat thing lying in the x-z plane as seen on screen.
struct Placement {
  Vector2 center;
  float across = 0;   // pixels
  float along = 0;    // pixels
  float heading = 0;  // radians, clockwise from screen up
  float depth = 0;
};

// Heading axes of a transform flattened into the x-z plane.
void flatAxes(const Transform& t, Vector3& forward, Vector3& right) {
  const Quaternion q = t.rotation();
  Vector3 f = q * Vector3::forward();
  f.y = 0.0f;
  if (f.sqrMagnitude() < 1e-8f) {
    // Pointing straight up or down (a sprite laid flat by a 90 degree pitch): heading from its right axis.
    Vector3 r = q * Vector3::right();
    r.y = 0.0f;
    if (r.sqrMagnitude() < 1e-8f) r = Vector3::right();
    r = r.normalized();
    f = {-r.z, 0.0f, r.x};
  }
  forward = f.normalized();
  right = {forward.z, 0.0f, -forward.x};
}

bool place(const View& v, Vector3 centre, Vector3 halfAcross, Vector3 halfAlong, Placement& out) {
  const Vector3 c = v.toView(centre);
  if (c.z < v.nearZ) return false;
  const Vector3 a = v.rotate(halfAcross), b = v.rotate(halfAlong);
  auto screen = [&](Vector3 p) {
    p.z = std::max(p.z, v.nearZ * 0.5f);
    return v.toScreen(p);
  };
  const Vector2 ax = (screen(c + a) - screen(c - a)) * 0.5f;
  const Vector2 bx = (screen(c + b) - screen(c - b)) * 0.5f;
  out.center = v.toScreen(c);
  out.across = 2.0f * ax.magnitude();
  out.along = 2.0f * bx.magnitude();
  out.heading = (bx.x == 0.0f && bx.y == 0.0f) ? 0.0f : std::atan2(bx.x, -bx.y);
  out.depth = c.z;
  return true;
}

// Heading steps per turn for a thing `sizePx` across: enough that its rim moves about a pixel
// or two per step, so small things need fewer pre-painted frames.
int headingStepsFor(int sizePx) {
  const int n = SpriteFrameCache::kHeadingSteps;
  return sizePx <= 10 ? n / 4 : sizePx <= 20 ? n / 2 : n;
}

int headingStepOf(float heading, int steps) {
  const int s = static_cast<int>(std::lround(heading / (2.0f * kPi) * static_cast<float>(steps)));
  return ((s % steps) + steps) % steps;
}

float headingOfStep(int step, int steps) { return static_cast<float>(step) * 2.0f * kPi / static_cast<float>(steps); }

std::uint32_t rgb24(Color c) {
  return (static_cast<std::uint32_t>(c.r8()) << 16) | (static_cast<std::uint32_t>(c.g8()) << 8) | c.b8();
}

Color fromRgb24(std::uint32_t v) {
  return Color::rgb8(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
}

std::uint64_t packRect(RectI r) {
  auto f = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
  return (f(r.x) << 48) | (f(r.y) << 32) | (f(r.w) << 16) | f(r.h);
}

std::uint64_t floorKey(const FloorStyle& s) {
  std::uint64_t h = rgb24(s.baseColor) * 0x100000001B3ull ^ rgb24(s.lineColor);
  auto mixIn = [&h](float f) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 0x100000001B3ull;
  };
  mixIn(s.cellRadius);
  mixIn(s.lineWidthPx);
  mixIn(s.variation);
  return h;
}

RectF pixelRect(float x, float y, int w, int h) {
  return {std::floor(x + 0.5f), std::floor(y + 0.5f), static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

class WorldDrawer {
 public:
  WorldDrawer() {
    items_.reserve(4096);
    vertices_.reserve(4096);
    indices_.reserve(6144);
  }

  void beginFrame() { frames_.beginFrame(); ++frame_; }

  std::size_t draw(RenderBackend& b, Camera& camera, const std::vector<Renderer*>& renderers, const FloorStyle* floor,
                   int quality) {
    const View view = View::of(camera, static_cast<float>(b.width()), static_cast<float>(b.height()));
    if (floor && floor->visible) drawFloor(b, view, camera, *floor, quality);

    items_.clear();
    for (Renderer* r : renderers)
      if (r->kind() != RendererKind::Custom && r->isVisibleFrom(camera)) items_.push_back({r->sortingOrder, r->sequence(), r});
    std::sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
      return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
    });
    for (const Item& it : items_) {
      switch (it.renderer->kind()) {
        case RendererKind::Mesh:
          drawMesh(b, view, static_cast<const MeshRenderer&>(*it.renderer), quality);
          break;
        case RendererKind::Sprite:
          drawSprite(b, view, static_cast<const SpriteRenderer&>(*it.renderer));
          break;
        case RendererKind::Particles:
          drawParticles(b, view, static_cast<const ParticleBurst&>(*it.renderer));
          break;
        case RendererKind::Custom:
          break;
      }
    }
    return items_.size();
  }

 private:
  struct Item {
    int order;
    std::uint64_t sequence;
    Renderer* renderer;
  };
  struct FloorTile {
    std::uint64_t key = 0;
    int width = 0;
    std::unique_ptr<Texture> texture;
    std::int64_t lastUsed = 0;
  };

  // ---- Balls ------------------------------------------------------------------------------

  void drawMesh(RenderBackend& b, const View& view, const MeshRenderer& r, int quality) {
    const Material* m = r.material.get();
    const float alpha = m ? m->color.a : 1.0f;
    if (alpha <= 0.002f) return;
    const Transform& t = r.transform();
    const Vector3 s = t.lossyScale();
    Vector3 fwd, right;
    flatAxes(t, fwd, right);
    const float halfW = r.boundsRadius() * std::fabs(s.x), halfL = r.boundsRadius() * std::fabs(s.z);
    Placement p;
    if (!place(view, t.position(), right * halfW, fwd * halfL, p)) return;
    // A ball's outline is not foreshortened like a flat disc's: from a tilted camera it keeps its
    // size at its depth and only its heading comes from the projection.
    const float ppu = view.scaleY / p.depth;
    p.across = 2.0f * halfW * ppu;
    p.along = 2.0f * halfL * ppu;
    if (p.across < 0.5f || p.along < 0.5f) return;

    if (m && m->texture) {
      drawTextured(b, m->texture, RectI{0, 0, m->texture->width(), m->texture->height()}, p, m->color, BlendMode::Alpha);
      return;
    }
    const BallLook look = BallLook::of(m, quality >= 2);
    const int w = std::max(1, static_cast<int>(std::lround(p.across)));
    const int l = std::max(1, static_cast<int>(std::lround(p.along)));

    if (m && m->glow > 0.0f && quality >= 1)
      drawGlow(b, p.center, static_cast<float>(std::max(w, l)) * (1.0f + 1.2f * m->glow), m->color,
               clamp01(m->glow) * alpha, BlendMode::Additive);

    const Color tint{1.0f, 1.0f, 1.0f, alpha};
    if (std::max(w, l) <= kMaxFramePx) {
      const int steps = headingStepsFor(std::max(w, l));
      const int step = (look.rotationSymmetric() && w == l) ? 0 : headingStepOf(p.heading, steps);
      const FrameKey key{look.key(), 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(l),
                         static_cast<std::uint8_t>(step), FrameKind::Ball};
      const BallFrameLayout f = ballFrameLayout(static_cast<float>(w), static_cast<float>(l), look.shadow);
      const Texture* frame = frames_.find(key);
      if (!frame) {
        if (Texture* fresh = frames_.create(key, f.width, f.height)) {
          paintBall(*fresh, look, static_cast<float>(w), static_cast<float>(l), headingOfStep(step, steps));
          frame = fresh;
        }
      }
      if (frame) {
        b.drawTexture(*frame, nullptr,
                      {std::floor(p.center.x + 0.5f) - static_cast<float>(f.originX),
                       std::floor(p.center.y + 0.5f) - static_cast<float>(f.originY), static_cast<float>(f.width),
                       static_cast<float>(f.height)},
                      tint, BlendMode::Alpha);
        return;
      }
    }
    // Scaled and turned from the look's fixed texture.
    BallLook plain = look;
    plain.shadow = false;
    const FrameKey key{plain.key(), 0, 0, kCanonicalBallPx, kCanonicalBallPx, 0, FrameKind::Canonical};
    const BallFrameLayout f = ballFrameLayout(kCanonicalBallPx, kCanonicalBallPx, false);
    const Texture* canon = frames_.find(key);
    if (!canon) {
      Texture* fresh = frames_.create(key, f.width, f.height, {}, true);
      paintBall(*fresh, plain, kCanonicalBallPx, kCanonicalBallPx, 0.0f);
      canon = fresh;
    }
    const RectF src{static_cast<float>(f.originX - kCanonicalBallPx / 2), static_cast<float>(f.originY - kCanonicalBallPx / 2),
                    kCanonicalBallPx, kCanonicalBallPx};
    // Round balls need no turn; huge ones are not turned either (the software rasteriser's
    // triangles must stay small).
    const bool turn = !(look.rotationSymmetric() && w == l) && std::max(p.across, p.along) <= 2048.0f;
    b.drawTexture(*canon, &src, {p.center.x - p.across * 0.5f, p.center.y - p.along * 0.5f, p.across, p.along}, tint,
                  BlendMode::Alpha, turn ? p.heading * kRad2Deg : 0.0f);
  }

  // ---- Glows and sprites -------------------------------------------------------------------

  void drawGlow(RenderBackend& b, Vector2 centre, float diameterPx, Color color, float alpha, BlendMode blend) {
    if (alpha <= 0.002f) return;
    const int d = static_cast<int>(std::lround(diameterPx));
    if (d < 1) return;
    const std::uint32_t rgb = rgb24(color);
    const Color tint{1.0f, 1.0f, 1.0f, alpha};
    if (d <= kMaxFramePx) {
      const FrameKey key{rgb, 0, 0, static_cast<std::int16_t>(d), static_cast<std::int16_t>(d), 0, FrameKind::Glow};
      const Texture* frame = frames_.find(key);
      if (!frame) {
        if (Texture* fresh = frames_.create(key, d, d)) {
          SpriteFactory::paintGlow(*fresh, fromRgb24(rgb));
          frame = fresh;
        }
      }
      if (frame) {
        b.drawTexture(*frame, nullptr, pixelRect(centre.x - static_cast<float>(d) * 0.5f, centre.y - static_cast<float>(d) * 0.5f, d, d),
                      tint, blend);
        return;
      }
    }
    const auto glow = SpriteFactory::glow(kCanonicalGlowPx);
    b.drawTexture(*glow->texture, nullptr, {centre.x - diameterPx * 0.5f, centre.y - diameterPx * 0.5f, diameterPx, diameterPx},
                  color.withAlpha(alpha), blend);
  }

  void drawSprite(RenderBackend& b, const View& view, const SpriteRenderer& r) {
    if (r.tint.a <= 0.002f) return;
    const Transform& t = r.transform();
    const Vector3 s = t.lossyScale();
    const BlendMode blend = r.additive ? BlendMode::Additive : BlendMode::Alpha;
    const Sprite* sprite = r.sprite.get();
    if (!sprite || !sprite->texture) {
      const float d = 2.0f * r.boundsRadius() * std::max(std::fabs(s.x), std::fabs(r.billboard ? s.y : s.z));
      Placement p;
      if (!placeSprite(view, t, d, d, {0.5f, 0.5f}, r.billboard, p)) return;
      drawGlow(b, p.center, std::max(p.across, p.along), r.tint, r.tint.a, blend);
      return;
    }
    const RectI rect = sprite->pixelRect();
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    const float w = static_cast<float>(rect.w) / ppu * std::fabs(s.x);
    const float h = static_cast<float>(rect.h) / ppu * std::fabs(r.billboard ? s.y : s.z);
    Placement p;
    if (!placeSprite(view, t, w, h, sprite->pivot, r.billboard, p)) return;
    drawTextured(b, sprite->texture, rect, p, r.tint, blend);
  }

  bool placeSprite(const View& view, const Transform& t, float w, float h, Vector2 pivot, bool billboard, Placement& p) {
    if (billboard) {
      // Facing the camera: its axes are the camera's right and up.
      const Vector3 right = view.rotation * Vector3::right(), up = view.rotation * Vector3::up();
      const Vector3 centre = t.position() + right * ((0.5f - pivot.x) * w) + up * ((0.5f - pivot.y) * h);
      if (!place(view, centre, right * (w * 0.5f), up * (h * 0.5f), p)) return false;
      p.heading = 0.0f;
      return p.across >= 0.5f && p.along >= 0.5f;
    }
    Vector3 fwd, right;
    flatAxes(t, fwd, right);
    const Vector3 centre = t.position() + right * ((0.5f - pivot.x) * w) + fwd * ((0.5f - pivot.y) * h);
    return place(view, centre, right * (w * 0.5f), fwd * (h * 0.5f), p) && p.across >= 0.5f && p.along >= 0.5f;
  }

  // A texture region placed flat in the world: exact frame when possible, else scaled and turned.
  void drawTextured(RenderBackend& b, const std::shared_ptr<Texture>& texture, RectI rect, const Placement& p, Color tint,
                    BlendMode blend) {
    const int w = std::max(1, static_cast<int>(std::lround(p.across)));
    const int h = std::max(1, static_cast<int>(std::lround(p.along)));
    const int steps = headingStepsFor(std::max(w, h));
    const int step = headingStepOf(p.heading, steps);
    const Color alphaOnly{1.0f, 1.0f, 1.0f, tint.a};
    if (std::max(w, h) <= kMaxFramePx) {
      const int side = step == 0 ? 0 : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(w * w + h * h)))) + 2;
      const int fw = step == 0 ? w : side, fh = step == 0 ? h : side;
      const std::uint32_t rgb = rgb24(tint);
      const FrameKey key{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture.get())), packRect(rect),
                         (static_cast<std::uint64_t>(texture->revision()) << 32) | rgb, static_cast<std::int16_t>(w),
                         static_cast<std::int16_t>(h), static_cast<std::uint8_t>(step), FrameKind::Sprite};
      const std::weak_ptr<const Texture> source = texture;
      const Texture* frame = frames_.find(key, &source);
      if (!frame) {
        if (Texture* fresh = frames_.create(key, fw, fh, source)) {
          paintResampled(*fresh, *texture, rect, static_cast<float>(w), static_cast<float>(h),
                         headingOfStep(step, steps), rgb);
          frame = fresh;
        }
      }
      if (frame) {
        b.drawTexture(*frame, nullptr,
                      pixelRect(p.center.x - static_cast<float>(fw) * 0.5f, p.center.y - static_cast<float>(fh) * 0.5f, fw, fh),
                      alphaOnly, blend);
        return;
      }
    }
    const RectF src{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w), static_cast<float>(rect.h)};
    const bool turn = std::max(p.across, p.along) <= 2048.0f;
    b.drawTexture(*texture, &src, {p.center.x - p.across * 0.5f, p.center.y - p.along * 0.5f, p.across, p.along}, tint,
                  blend, turn ? p.heading * kRad2Deg : 0.0f);
  }

  void drawParticles(RenderBackend& b, const View& view, const ParticleBurst& burst) {
    for (const ParticleBurst::Particle& q : burst.particles()) {
      const Vector3 v = view.toView(q.position);
      if (v.z < view.nearZ) continue;
      const Vector2 c = view.toScreen(v);
      const float d = std::max(2.0f, burst.particleSize * view.scaleY / v.z);
      const float life = clamp01(q.age / q.lifetime);
      drawGlow(b, c, d, q.color, q.color.a * (1.0f - life), BlendMode::Additive);
    }
  }

  // ---- Floor ------------------------------------------------------------------------------

  const Texture& floorTile(const FloorStyle& style, int width) {
    const std::uint64_t key = floorKey(style);
    FloorTile* slot = nullptr;
    for (FloorTile& t : floorTiles_)
      if (t.texture && t.key == key && t.width == width) {
        t.lastUsed = frame_;
        return *t.texture;
      }
    if (floorTiles_.size() < kFloorTileCacheSize) {
      slot = &floorTiles_.emplace_back();
    } else {
      slot = &*std::min_element(floorTiles_.begin(), floorTiles_.end(),
                                [](const FloorTile& a, const FloorTile& c) { return a.lastUsed < c.lastUsed; });
    }
    const Vector2 size = hexFloorTileSize(style);
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * size.y / size.x)));
    slot->key = key;
    slot->width = width;
    slot->lastUsed = frame_;
    slot->texture = std::make_unique<Texture>(width, height, "floor");
    paintHexFloorTile(*slot->texture, style);
    return *slot->texture;
  }

  // Tile texture width for tiles drawn `px` wide: the next of a few steps per octave, so zooming
  // repaints now and then and the copies only ever shrink a little.
  static int tileTextureWidth(float px) {
    const float steps = std::ceil(std::log2(std::max(px, 16.0f)) * 8.0f) / 8.0f;
    return std::clamp(static_cast<int>(std::ceil(std::exp2(steps))), 16, 1024);
  }

  void drawFloor(RenderBackend& b, const View& view, const Camera& cam, const FloorStyle& style, int quality) {
    const float fw = static_cast<float>(b.width()), fh = static_cast<float>(b.height());

    // The floor region the view can show.
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    bool allHit = true;
    const Vector2 corners[4] = {{0, 0}, {fw, 0}, {0, fh}, {fw, fh}};
    for (const Vector2& c : corners) {
      Vector3 w;
      if (!cam.screenToWorldOnPlane(c, fw, fh, style.height, w)) {
        allHit = false;
        continue;
      }
      minX = std::min(minX, w.x);
      maxX = std::max(maxX, w.x);
      minZ = std::min(minZ, w.z);
      maxZ = std::max(maxZ, w.z);
    }
    if (!allHit) {
      const float reach = std::min(cam.farClipPlane, 150.0f);
      minX = std::min(minX, view.position.x - reach);
      maxX = std::max(maxX, view.position.x + reach);
      minZ = std::min(minZ, view.position.z - reach);
      maxZ = std::max(maxZ, view.position.z + reach);
    }
    const Vector3 right = view.rotation * Vector3::right(), fwd = view.rotation * Vector3::forward();
    const bool straightDown = fwd.y < -0.9999f && std::fabs(right.x) > 0.9999f;
    if (straightDown && view.position.y - style.height <= view.nearZ) return;  // at or under the floor
    const Vector2 tile = hexFloorTileSize(style);
    const auto i0 = static_cast<long>(std::floor(minX / tile.x)), i1 = static_cast<long>(std::floor(maxX / tile.x));
    const auto j0 = static_cast<long>(std::floor(minZ / tile.y)), j1 = static_cast<long>(std::floor(maxZ / tile.y));
    const auto count = static_cast<std::size_t>((i1 - i0 + 1) * (j1 - j0 + 1));
    // Pixels per world unit where the view's centre meets the floor sets the tile texture size.
    Vector3 centreHit;
    if (!cam.screenToWorldOnPlane({fw * 0.5f, fh * 0.5f}, fw, fh, style.height, centreHit)) centreHit = {minX, style.height, minZ};
    const float depth = std::max(view.toView(centreHit).z, view.nearZ);
    const float tilePx = tile.x * view.scaleY / depth;
    const bool tiles = quality > 0 && count <= kMaxFloorTiles && tilePx >= 12.0f;
    // Straight-down tiles cover the whole view; otherwise whatever they miss (the sky of a tilted
    // camera, tiles too small to see) shows the base colour.
    if (!(tiles && straightDown)) b.fillRect({0, 0, fw, fh}, style.baseColor, BlendMode::None);

    if (quality == 0) {
      drawGridLines(b, view, style, straightDown, minX, maxX, minZ, maxZ);
      return;
    }
    if (!tiles) return;
    const Texture& tex = floorTile(style, tileTextureWidth(tilePx));

    if (straightDown) {
      // Screen x depends on world x only, screen y on world z only: tiles are rectangles.
      auto sx = [&](float x) { return view.toScreen(view.toView({x, style.height, 0.0f})).x; };
      auto sy = [&](float z) { return view.toScreen(view.toView({0.0f, style.height, z})).y; };
      for (long i = i0; i <= i1; ++i) {
        const float xa = std::floor(sx(static_cast<float>(i) * tile.x) + 0.5f);
        const float xb = std::floor(sx(static_cast<float>(i + 1) * tile.x) + 0.5f);
        for (long j = j0; j <= j1; ++j) {
          const float ya = std::floor(sy(static_cast<float>(j) * tile.y) + 0.5f);
          const float yb = std::floor(sy(static_cast<float>(j + 1) * tile.y) + 0.5f);
          const RectF dst{std::min(xa, xb), std::min(ya, yb), std::fabs(xb - xa), std::fabs(yb - ya)};
          if (dst.x >= fw || dst.y >= fh || dst.x + dst.w <= 0.0f || dst.y + dst.h <= 0.0f) continue;
          b.drawTexture(tex, nullptr, dst, Color::white(), BlendMode::None);
        }
      }
      return;
    }
    // Tilted or turned camera: each tile a grid of projected quads (exact corners, affine inside).
    // Near tiles are cut finer: that keeps the perspective right and every triangle small, which
    // the software rasteriser needs (its fixed-point texture coordinates overflow on huge ones).
    vertices_.clear();
    indices_.clear();
    for (long i = i0; i <= i1; ++i)
      for (long j = j0; j <= j1; ++j) {
        const float x0 = static_cast<float>(i) * tile.x, z0 = static_cast<float>(j) * tile.y;
        const Vector3 tileCorners[4] = {{x0, style.height, z0 + tile.y}, {x0 + tile.x, style.height, z0 + tile.y},
                                    {x0 + tile.x, style.height, z0}, {x0, style.height, z0}};
        float lo = 1e30f, hiX = -1e30f, loY = 1e30f, hiY = -1e30f;
        bool inFront = true;
        for (const Vector3& c : tileCorners) {
          const Vector3 v = view.toView(c);
          if (v.z < view.nearZ) {
            inFront = false;
            break;
          }
          const Vector2 sc = view.toScreen(v);
          lo = std::min(lo, sc.x);
          hiX = std::max(hiX, sc.x);
          loY = std::min(loY, sc.y);
          hiY = std::max(hiY, sc.y);
        }
        if (!inFront || hiX < 0.0f || lo > fw || hiY < 0.0f || loY > fh) continue;
        const float extent = std::max(hiX - lo, hiY - loY);
        if (extent > 8192.0f) continue;  // hugging the camera
        const int n = std::clamp(static_cast<int>(std::ceil(extent / 192.0f)), 1, 43);
        const int base = static_cast<int>(vertices_.size());
        for (int b0 = 0; b0 <= n; ++b0)
          for (int a0 = 0; a0 <= n; ++a0) {
            const float u = static_cast<float>(a0) / static_cast<float>(n), v = static_cast<float>(b0) / static_cast<float>(n);
            const Vector3 w{x0 + u * tile.x, style.height, z0 + (1.0f - v) * tile.y};
            vertices_.push_back({view.toScreen(view.toView(w)), Color::white(), {u, v}});
          }
        for (int b0 = 0; b0 < n; ++b0)
          for (int a0 = 0; a0 < n; ++a0) {
            const int k = base + b0 * (n + 1) + a0;
            for (int q : {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1}) indices_.push_back(q);
          }
      }
    b.drawGeometry(&tex, vertices_, indices_, BlendMode::None);
  }

  void drawGridLines(RenderBackend& b, const View& view, const FloorStyle& style, bool straightDown, float minX, float maxX,
                     float minZ, float maxZ) {
    const float spacing = std::max(0.05f, style.cellRadius * 2.0f);
    const float fw = view.halfW * 2.0f, fh = view.halfH * 2.0f;
    const auto i0 = static_cast<long>(std::floor(minX / spacing)), i1 = static_cast<long>(std::ceil(maxX / spacing));
    const auto j0 = static_cast<long>(std::floor(minZ / spacing)), j1 = static_cast<long>(std::ceil(maxZ / spacing));
    if (i1 - i0 + j1 - j0 > 4000) return;
    if (straightDown) {
      for (long i = i0; i <= i1; ++i) {
        const float x = std::floor(view.toScreen(view.toView({static_cast<float>(i) * spacing, style.height, 0.0f})).x);
        if (x >= 0.0f && x < fw) b.fillRect({x, 0.0f, 1.0f, fh}, style.lineColor, BlendMode::None);
      }
      for (long j = j0; j <= j1; ++j) {
        const float y = std::floor(view.toScreen(view.toView({0.0f, style.height, static_cast<float>(j) * spacing})).y);
        if (y >= 0.0f && y < fh) b.fillRect({0.0f, y, fw, 1.0f}, style.lineColor, BlendMode::None);
      }
      return;
    }
    vertices_.clear();
    indices_.clear();
    auto line = [&](Vector3 a, Vector3 c) {
      Vector3 va = view.toView(a), vc = view.toView(c);
      // Clip to the near plane.
      if (va.z < view.nearZ && vc.z < view.nearZ) return;
      if (va.z < view.nearZ) va = Vector3::lerp(va, vc, (view.nearZ - va.z) / (vc.z - va.z));
      if (vc.z < view.nearZ) vc = Vector3::lerp(vc, va, (view.nearZ - vc.z) / (va.z - vc.z));
      const Vector2 p = view.toScreen(va), q = view.toScreen(vc);
      const Vector2 n = Vector2{q.y - p.y, p.x - q.x}.normalized() * 0.6f;
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({p + n, style.lineColor, {}});
      vertices_.push_back({q + n, style.lineColor, {}});
      vertices_.push_back({q - n, style.lineColor, {}});
      vertices_.push_back({p - n, style.lineColor, {}});
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    };
    for (long i = i0; i <= i1; ++i) {
      const float x = static_cast<float>(i) * spacing;
      line({x, style.height, minZ}, {x, style.height, maxZ});
    }
    for (long j = j0; j <= j1; ++j) {
      const float z = static_cast<float>(j) * spacing;
      line({minX, style.height, z}, {maxX, style.height, z});
    }
    b.drawGeometry(nullptr, vertices_, indices_, BlendMode::None);
  }

  SpriteFrameCache frames_;
  std::vector<Item> items_;
  std::vector<FloorTile> floorTiles_;
  std::vector<Vertex2D> vertices_;
  std::vector<int> indices_;
  std::int64_t frame_ = 0;
};

void WorldDrawerDeleter::operator()(WorldDrawer* drawer) const noexcept { delete drawer; }

void RenderModule::drawWorld(Camera& camera) {
  if (!drawer_) drawer_.reset(new WorldDrawer());
  // render() draws the cameras in list order: the first one opens the frame.
  if (!cameras_.empty() && &camera == cameras_.front()) {
    drawer_->beginFrame();
    drawnCount_ = 0;
  }
  const FloorStyle* floor = &camera == mainCamera() ? &floor_ : nullptr;
  drawnCount_ += drawer_->draw(*backend_, camera, visible_, floor, quality_);
}

bool RenderModule::worldToScreen(Vector3 world, Vector2& outPixels) const {
  const Camera* cam = mainCamera();
  if (!cam) return false;
  const View view = View::of(*cam, static_cast<float>(backend_->width()), static_cast<float>(backend_->height()));
  const Vector3 v = view.toView(world);
  if (v.z < view.nearZ) return false;
  outPixels = view.toScreen(v);
  return true;
}

void RenderModule::setFloorStyle(const FloorStyle& style) { floor_ = style; }

void RenderModule::endOfFrame(Engine&) {
  backend_->present();
}

}  // namespace platform
