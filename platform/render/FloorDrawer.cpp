#include "platform/render/FloorDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace platform::draw {

namespace {

constexpr std::size_t kMaxFloorTiles = 2500;
constexpr std::size_t kTileCacheSize = 4;
constexpr std::int64_t kStaleFrames = 120;  // a tile unused this long is free for another size
constexpr int kScrollMargin = 96;           // pixels of floor laid out beyond each side of the view
constexpr int kZoomSettleFrames = 6;        // a zoom holding this long is laid out afresh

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

// Tile texture width for tiles drawn `px` wide: the next of a few steps per octave, so zooming
// repaints now and then and the copies only ever shrink a little.
int tileTextureWidth(float px) {
  const float steps = std::ceil(std::log2(std::max(px, 16.0f)) * 8.0f) / 8.0f;
  return std::clamp(static_cast<int>(std::ceil(std::exp2(steps))), 16, 1024);
}

}  // namespace

FloorDrawer::FloorDrawer() {
  tiles_.reserve(kTileCacheSize);
  vertices_.reserve(4096);
  indices_.reserve(6144);
}

std::size_t FloorDrawer::bytes() const {
  std::size_t b = scrolled_.texture ? scrolled_.texture->pixels().size() : 0;
  for (const Tile& t : tiles_) b += t.texture ? t.texture->pixels().size() : 0;
  return b;
}

const Texture& FloorDrawer::tile(const FloorStyle& style, int width) {
  const std::uint64_t key = floorKey(style);
  for (Tile& t : tiles_)
    if (t.texture && t.key == key && t.width == width) {
      t.lastUsed = frame_;
      return *t.texture;
    }
  // A tile no frame has asked for lately (an old zoom step) is repainted in place before the
  // cache grows, so a camera that keeps rising reuses its storage instead of allocating.
  Tile* slot = nullptr;
  Tile* oldest = tiles_.empty() ? nullptr
                                : &*std::min_element(tiles_.begin(), tiles_.end(), [](const Tile& a, const Tile& c) {
                                    return a.lastUsed < c.lastUsed;
                                  });
  if (oldest && (tiles_.size() >= kTileCacheSize || oldest->lastUsed + kStaleFrames < frame_)) {
    slot = oldest;
  } else {
    slot = &tiles_.emplace_back();
  }
  const Vector2 size = hexFloorTileSize(style);
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * size.y / size.x)));
  slot->key = key;
  slot->width = width;
  slot->lastUsed = frame_;
  if (slot->texture) {
    slot->texture->resize(width, height);  // zoom steps reuse the storage
  } else {
    slot->texture = std::make_unique<Texture>(width, height, "floor");
  }
  paintHexFloorTile(*slot->texture, style);
  return *slot->texture;
}

Color FloorDrawer::meanColor(const FloorStyle& style, int quality) {
  if (quality == 0) return style.baseColor;  // grid lines a pixel wide over the base colour
  const std::uint64_t key = floorKey(style);
  if (key == meanKey_ && meanQuality_ == quality) return mean_;
  Texture sample(
      48, std::max(1, static_cast<int>(std::lround(48.0f * hexFloorTileSize(style).y / hexFloorTileSize(style).x))));
  paintHexFloorTile(sample, style);
  double sum[3] = {0, 0, 0};
  const std::size_t n = static_cast<std::size_t>(sample.width()) * static_cast<std::size_t>(sample.height());
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += sample.data()[i * 4 + static_cast<std::size_t>(c)];
  const auto avg = [&](int c) { return static_cast<float>(sum[c] / static_cast<double>(n) / 255.0); };
  mean_ = {avg(0), avg(1), avg(2), 1.0f};
  meanKey_ = key;
  meanQuality_ = quality;
  return mean_;
}

void FloorDrawer::layOut(const Texture& t, Vector2 tileSize, int w, int h, float ppuX, float ppuY, float x0, float z0,
                         float ox, float oy) {
  const int tw = t.width(), th = t.height();
  const int needW = w + 2 * kScrollMargin + static_cast<int>(std::ceil(tileSize.x * ppuX)) + 2;
  const int needH = h + 2 * kScrollMargin + static_cast<int>(std::ceil(tileSize.y * ppuY)) + 2;
  Scrolled& s = scrolled_;
  if (!s.texture || s.texture->width() < needW || s.texture->height() < needH) {
    // A little room to spare, so zooming in a little (larger tiles) needs no larger one.
    if (s.texture) {
      s.texture->resize(needW + kScrollMargin / 2, needH + kScrollMargin / 2);
    } else {
      s.texture = std::make_unique<Texture>(needW + kScrollMargin / 2, needH + kScrollMargin / 2, "floor view");
      s.texture->smooth = false;
    }
  }
  const int sw = s.texture->width(), sh = s.texture->height();
  s.columns.resize(static_cast<std::size_t>(sw));
  s.rows.resize(static_cast<std::size_t>(sh));
  // Tile edges on whole pixels and the tile's texels spread over each as a copy of the tile
  // stretched there would pick them (nearest, sampling pixel centres in 16.16 fixed point).
  // Texel c of the layout shows screen pixel c - round(-o) while the anchor is at o.
  auto spread = [](std::vector<int>& out, int size, float o, float period, int texels) {
    const float shift = std::round(-o);
    for (int k = -1;; ++k) {
      const int e0 = static_cast<int>(std::floor(o + static_cast<float>(k) * period + 0.5f) + shift);
      const int e1 = static_cast<int>(std::floor(o + static_cast<float>(k + 1) * period + 0.5f) + shift);
      if (e0 >= size) break;
      const int n = e1 - e0;
      if (n <= 0) continue;
      const std::int64_t inc = (static_cast<std::int64_t>(texels) << 16) / n;
      for (int c = std::max(e0, 0); c < std::min(e1, size); ++c)
        out[static_cast<std::size_t>(c)] = std::clamp(
            static_cast<int>((static_cast<std::int64_t>(c - e0) * inc + inc / 2) >> 16), 0, texels - 1);
    }
  };
  spread(s.columns, sw, ox, tileSize.x * ppuX, tw);
  spread(s.rows, sh, oy, tileSize.y * ppuY, th);  // row 0 of a tile is its top (largest z)
  s.firstRow.assign(static_cast<std::size_t>(th), -1);
  const auto* src = reinterpret_cast<const std::uint32_t*>(t.data());
  auto* dst = reinterpret_cast<std::uint32_t*>(s.texture->data());
  for (int r = 0; r < sh; ++r) {
    const int tr = s.rows[static_cast<std::size_t>(r)];
    std::uint32_t* out = dst + static_cast<std::size_t>(r) * static_cast<std::size_t>(sw);
    int& first = s.firstRow[static_cast<std::size_t>(tr)];
    if (first >= 0) {
      std::memcpy(out, dst + static_cast<std::size_t>(first) * static_cast<std::size_t>(sw),
                  static_cast<std::size_t>(sw) * 4);
      continue;
    }
    first = r;
    const std::uint32_t* in = src + static_cast<std::size_t>(tr) * static_cast<std::size_t>(tw);
    for (int c = 0; c < sw; ++c) out[c] = in[s.columns[static_cast<std::size_t>(c)]];
  }
  s.texture->markDirty();
  s.tile = t.id();
  s.revision = t.revision();
  s.ppuX = ppuX;
  s.ppuY = ppuY;
  s.x0 = x0;
  s.z0 = z0;
}

bool FloorDrawer::drawScrolled(RenderBackend& b, const Texture& t, Vector2 tileSize, float ax, float bx, float ay,
                               float by) {
  const int w = b.width(), h = b.height();
  const float ppuX = ax, ppuY = -ay;
  if (!(ppuX > 0.0f) || !(ppuY > 0.0f) || tileSize.x * ppuX < 2.0f || tileSize.y * ppuY < 2.0f) return false;
  if (static_cast<float>(w + 2 * kScrollMargin) + tileSize.x * ppuX > 8192.0f ||
      static_cast<float>(h + 2 * kScrollMargin) + tileSize.y * ppuY > 8192.0f)
    return false;
  Scrolled& s = scrolled_;
  s.settled = ppuX == s.lastPpuX ? s.settled + 1 : 0;
  s.lastPpuX = ppuX;
  const bool sameTile = s.texture && s.tile == t.id() && s.revision == t.revision();
  const bool exact = sameTile && ppuX == s.ppuX && ppuY == s.ppuY;
  // Where texel (0, 0) lands on screen, and the scale from texels to pixels.
  auto source = [&](float kx, float ky) {
    const float ox = ax * s.x0 + bx, oy = ay * s.z0 + by;
    return RectF{-ox / kx, -oy / ky, static_cast<float>(w) / kx, static_cast<float>(h) / ky};
  };
  auto inside = [&](const RectF& r) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= static_cast<float>(s.texture->width()) &&
           r.y + r.h <= static_cast<float>(s.texture->height());
  };
  if (exact) {
    const RectF src = source(1.0f, 1.0f);
    const RectF whole{std::round(src.x), std::round(src.y), static_cast<float>(w), static_cast<float>(h)};
    if (inside(whole)) {
      b.drawTexture(*s.texture, &whole, {0, 0, static_cast<float>(w), static_cast<float>(h)}, Color::white(),
                    BlendMode::None);
      return true;
    }
  } else if (sameTile && s.settled < kZoomSettleFrames && std::fabs(ppuX / s.ppuX - 1.0f) < 0.1f) {
    // Zooming: scale the last layout to the view until the zoom holds still.
    const RectF src = source(ppuX / s.ppuX, ppuY / s.ppuY);
    const RectF whole{std::round(src.x), std::round(src.y), std::round(src.w), std::round(src.h)};
    if (inside(whole)) {
      b.drawTexture(*s.texture, &whole, {0, 0, static_cast<float>(w), static_cast<float>(h)}, Color::white(),
                    BlendMode::None);
      return true;
    }
  }
  // Anchor on the tile corner up and left of the view's corner by the margin.
  const float left = (0.0f - bx) / ax - static_cast<float>(kScrollMargin) / ppuX;
  const float top = (0.0f - by) / ay + static_cast<float>(kScrollMargin) / ppuY;
  const float x0 = std::floor(left / tileSize.x) * tileSize.x, z0 = std::ceil(top / tileSize.y) * tileSize.y;
  layOut(t, tileSize, w, h, ppuX, ppuY, x0, z0, ax * x0 + bx, ay * z0 + by);
  const RectF src = source(1.0f, 1.0f);
  const RectF whole{std::round(src.x), std::round(src.y), static_cast<float>(w), static_cast<float>(h)};
  if (!inside(whole)) return false;
  b.drawTexture(*s.texture, &whole, {0, 0, static_cast<float>(w), static_cast<float>(h)}, Color::white(),
                BlendMode::None);
  return true;
}

void FloorDrawer::draw(RenderBackend& b, const View& view, const Camera& cam, const FloorStyle& style, int quality,
                       Mode mode) {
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
  const Vector2 tileSize = hexFloorTileSize(style);
  const auto i0 = static_cast<long>(std::floor(minX / tileSize.x)),
             i1 = static_cast<long>(std::floor(maxX / tileSize.x));
  const auto j0 = static_cast<long>(std::floor(minZ / tileSize.y)),
             j1 = static_cast<long>(std::floor(maxZ / tileSize.y));
  const auto count = static_cast<std::size_t>((i1 - i0 + 1) * (j1 - j0 + 1));
  // Pixels per world unit where the view's centre meets the floor sets the tile texture size.
  Vector3 centreHit;
  if (!cam.screenToWorldOnPlane({fw * 0.5f, fh * 0.5f}, fw, fh, style.height, centreHit))
    centreHit = {minX, style.height, minZ};
  const float depth = std::max(view.toView(centreHit).z, view.nearZ);
  const float tilePx = tileSize.x * view.scaleY / depth;
  const bool tiles = quality > 0 && count <= kMaxFloorTiles && tilePx >= 12.0f;
  // Straight-down tiles cover the whole view; otherwise whatever they miss (the sky of a tilted
  // camera, tiles too small to see) shows the base colour.
  if (!(tiles && straightDown)) b.fillRect({0, 0, fw, fh}, style.baseColor, BlendMode::None);

  if (quality == 0) {
    drawGridLines(b, view, style, straightDown, minX, maxX, minZ, maxZ);
    return;
  }
  if (!tiles) return;
  const Texture& tex = tile(style, tileTextureWidth(tilePx));

  if (straightDown) {
    // Screen x depends on world x only, screen y on world z only: tiles are rectangles.
    auto sx = [&](float x) { return view.toScreen(view.toView({x, style.height, 0.0f})).x; };
    auto sy = [&](float z) { return view.toScreen(view.toView({0.0f, style.height, z})).y; };
    if (mode == Mode::Scrolled && right.x > 0.0f) {
      // Screen x = ax * x + bx, screen y = ay * z + by (ay < 0: +z is up the screen).
      const float bx = sx(0.0f), ax = sx(1.0f) - bx;
      const float by = sy(0.0f), ay = sy(1.0f) - by;
      if (drawScrolled(b, tex, tileSize, ax, bx, ay, by)) return;
    }
    vertices_.clear();
    indices_.clear();
    for (long i = i0; i <= i1; ++i) {
      const float xa = std::floor(sx(static_cast<float>(i) * tileSize.x) + 0.5f);
      const float xb = std::floor(sx(static_cast<float>(i + 1) * tileSize.x) + 0.5f);
      for (long j = j0; j <= j1; ++j) {
        const float ya = std::floor(sy(static_cast<float>(j) * tileSize.y) + 0.5f);
        const float yb = std::floor(sy(static_cast<float>(j + 1) * tileSize.y) + 0.5f);
        const RectF dst{std::min(xa, xb), std::min(ya, yb), std::fabs(xb - xa), std::fabs(yb - ya)};
        if (dst.x >= fw || dst.y >= fh || dst.x + dst.w <= 0.0f || dst.y + dst.h <= 0.0f) continue;
        if (mode == Mode::Tiles) {
          b.drawTexture(tex, nullptr, dst, Color::white(), BlendMode::None);
          continue;
        }
        // The texture's top row goes to the tile's far (larger z) edge, as a copy puts it.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{dst.x, dst.y}, Color::white(), {0, 0}});
        vertices_.push_back({{dst.x + dst.w, dst.y}, Color::white(), {1, 0}});
        vertices_.push_back({{dst.x + dst.w, dst.y + dst.h}, Color::white(), {1, 1}});
        vertices_.push_back({{dst.x, dst.y + dst.h}, Color::white(), {0, 1}});
        for (int q : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + q);
      }
    }
    if (!indices_.empty()) b.drawGeometry(&tex, vertices_, indices_, BlendMode::None);
    return;
  }
  // Tilted or turned camera: each tile a grid of projected quads (exact corners, affine inside).
  // Near tiles are cut finer: that keeps the perspective right and every triangle small, which
  // the software rasteriser needs (its fixed-point texture coordinates overflow on huge ones).
  vertices_.clear();
  indices_.clear();
  for (long i = i0; i <= i1; ++i)
    for (long j = j0; j <= j1; ++j) {
      const float x0 = static_cast<float>(i) * tileSize.x, z0 = static_cast<float>(j) * tileSize.y;
      const Vector3 tileCorners[4] = {{x0, style.height, z0 + tileSize.y},
                                      {x0 + tileSize.x, style.height, z0 + tileSize.y},
                                      {x0 + tileSize.x, style.height, z0},
                                      {x0, style.height, z0}};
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
          const float u = static_cast<float>(a0) / static_cast<float>(n),
                      v = static_cast<float>(b0) / static_cast<float>(n);
          const Vector3 w{x0 + u * tileSize.x, style.height, z0 + (1.0f - v) * tileSize.y};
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

void FloorDrawer::drawGridLines(RenderBackend& b, const View& view, const FloorStyle& style, bool straightDown,
                                float minX, float maxX, float minZ, float maxZ) {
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

}  // namespace platform::draw
