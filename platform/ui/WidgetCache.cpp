/*
 * Spares repeated draw calls their per-quad work by painting them once, on the CPU, into an atlas
 * and drawing the finished picture as a single textured rectangle. A call is reduced to
 * pixel-snapped quads, hashed into a key and looked up in an open-addressed table, whose slot
 * counts how many frames in a row the same call came back. Once that count is high enough and the
 * frame's paint budget allows, the quads are painted; until then the answer is false and nothing
 * has been drawn. The frame counter drives both this count and the forgetting of old slots, so
 * beginFrame has to run before each frame's draws.
 */
#include "platform/ui/WidgetCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kSlots = 1024;  // a power of two; most screens have a few dozen calls
constexpr std::size_t kMaxQuads = 64;
constexpr std::int64_t kForgetAfter = 30;  // frames a call may go unseen before it may be forgotten
constexpr float kMinArea = 24.0f;          // pixels: smaller calls are cheap to draw as they are
// Pixels pictured per frame at most: more waits for the next frames, so that a screen full of
// new pictures spreads its painting instead of stalling one frame.
constexpr std::int64_t kPaintBudget = 256 * 256;

// Depends on the order of the values, so the same quads in another order give another key, as
// overlapping quads need.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) noexcept {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

std::uint64_t packColor(Color c) noexcept {
  return (static_cast<std::uint64_t>(c.r8()) << 24) | (static_cast<std::uint64_t>(c.g8()) << 16) |
         (static_cast<std::uint64_t>(c.b8()) << 8) | c.a8();
}

// A position in 1/64 pixel.
std::uint64_t fixed(float v) noexcept {
  // 1.25 pixels gives 80; differences below half a step (1/128 pixel) can fall on the same number
  // and share a picture.
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v * 64.0f)));
}

}  // namespace

// Both tables get their full size here, so a sweep only swaps and copies and never allocates.
WidgetCache::WidgetCache() : atlas_({.pageSize = 512, .maxPages = 3, .padding = 1, .name = "widgets", .eager = true}) {
  slots_.resize(kSlots);
  spare_.resize(kSlots);
  quads_.reserve(kMaxQuads);
}

void WidgetCache::beginFrame() {
  ++frame_;
  paintLeft_ = kPaintBudget;
  atlas_.beginFrame();
}

WidgetCache::Slot* WidgetCache::find(const Key& key) noexcept {
  const std::size_t mask = slots_.size() - 1;
  // Linear probing that ends at the first unused slot. It terminates because insert keeps at least
  // a quarter of the table free.
  for (std::size_t i = key.a & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (!s.used) return nullptr;
    if (s.key == key) return &s;
  }
}

WidgetCache::Slot* WidgetCache::insert(const Key& key) noexcept {
  // With 1024 slots the limit is 768 entries; the 769th first triggers a sweep.
  if ((count_ + 1) * 4 > slots_.size() * 3) sweep();
  // Still full when every entry was seen lately: the new call is then not tracked.
  if ((count_ + 1) * 4 > slots_.size() * 3) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = key.a & mask;
  while (slots_[i].used) i = (i + 1) & mask;
  Slot& s = slots_[i];
  s = {};
  s.key = key;
  s.used = true;
  ++count_;
  return &s;
}

// Moves entries to other slots, so a Slot pointer obtained earlier must not be used afterwards.
void WidgetCache::sweep() noexcept {
  // Keeps what was seen lately, reinserted into an empty table so probe runs have no holes.
  spare_.swap(slots_);
  // After the swap this is the old spare table, whose flags must be clear before anything is
  // reinserted.
  for (Slot& s : slots_) s.used = false;
  count_ = 0;
  const std::size_t mask = slots_.size() - 1;
  for (Slot& s : spare_) {
    if (!s.used) continue;
    s.used = false;
    // An entry last seen exactly 30 frames ago stays; at 31 it goes.
    if (frame_ - s.lastSeen > kForgetAfter) continue;
    std::size_t j = s.key.a & mask;
    while (slots_[j].used) j = (j + 1) & mask;
    slots_[j] = s;
    slots_[j].used = true;
    ++count_;
  }
}

std::size_t WidgetCache::pictureCount() const noexcept {
  std::size_t n = 0;
  for (const Slot& s : slots_) n += s.used && atlas_.alive(s.picture) ? 1 : 0;
  return n;
}

bool WidgetCache::draw(RenderBackend& backend, const Texture* texture, std::span<const Vertex2D> vertices,
                       std::span<const int> indices, BlendMode blend) {
  // Accepts whole quads only, six indices each, up to 384 indices.
  if (!texture || blend != BlendMode::Alpha || indices.empty() || indices.size() % 6 != 0 ||
      indices.size() > 6 * kMaxQuads)
    return false;
  quads_.clear();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (std::size_t i = 0; i < indices.size(); i += 6) {
    RectQuad q;
    if (!asRectQuad(texture, vertices, indices.data() + i, q)) return false;
    // On whole pixels, as the back end draws them: cells that share an edge meet with no seam
    // (partly covered pixels of two cells would each let the other show through).
    if (!snapToPixels(q) || q.color.a <= 0.0f) continue;
    quads_.push_back(q);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x + q.w);
    maxY = std::max(maxY, q.y + q.h);
  }
  if (quads_.empty()) return true;  // nothing shows
  const float spanX = maxX - minX, spanY = maxY - minY;
  // The small slack keeps float error from adding a pixel: a span of 10.0001 gives 10, not 11.
  const int w = static_cast<int>(std::ceil(spanX - 1e-3f)), h = static_cast<int>(std::ceil(spanY - 1e-3f));
  if (spanX * spanY < kMinArea || w + 2 > atlas_.settings().pageSize || h + 2 > atlas_.settings().pageSize)
    return false;

  // What is drawn, relative to its top left: the same picture wherever it goes.
  Key key{0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
  // Two differently seeded halves make up the key. Lookup compares the key alone, never the quads,
  // so everything that affects the picture has to be added.
  auto add = [&key](std::uint64_t v) {
    key.a = mix(key.a, v);
    key.b = mix(key.b ^ 0xA4093822299F31D0ull, v * 0x9E3779B97F4A7C15ull);
  };
  add(texture->id());
  add(texture->revision());
  add(quads_.size());
  for (const RectQuad& q : quads_) {
    // Offsets from the top left are never negative, so each fits its own 32-bit half.
    add(fixed(q.x - minX) ^ (fixed(q.y - minY) << 32));
    add(fixed(q.w) ^ (fixed(q.h) << 32));
    add(static_cast<std::uint64_t>(q.srcX) | (static_cast<std::uint64_t>(q.srcY) << 16) |
        (static_cast<std::uint64_t>(q.srcW) << 32) | (static_cast<std::uint64_t>(q.srcH) << 48));
    add(packColor(q.color));
  }

  Slot* slot = find(key);
  if (!slot) {
    if ((slot = insert(key))) {
      slot->lastSeen = frame_;
      slot->still = 1;
    }
    return false;
  }
  // Repeats within one frame count once. Seen in frames 10 and 11 the count rises by one; seen in
  // 10 and then 13 it restarts at 1.
  if (slot->lastSeen != frame_)
    slot->still = slot->lastSeen == frame_ - 1 ? std::min(slot->still + 1, kStillFrames) : 1;
  slot->lastSeen = frame_;
  if (!atlas_.alive(slot->picture)) {
    slot->picture = {};
    if (slot->still < kStillFrames) return false;  // drawn the same way for a while first
    const std::int64_t area = static_cast<std::int64_t>(w) * h;
    // A picture larger than the whole budget is let through when it is the first of its frame, or
    // it would never be painted. One of 300 x 300 leaves the budget at -24464, so later ones wait.
    if (area > paintLeft_ && paintLeft_ < kPaintBudget) return false;  // a later frame paints it
    paintLeft_ -= area;
    slot->picture = atlas_.allocate(w, h);
    if (!slot->picture) return false;
    paint(atlas_.pixels(slot->picture), *texture, minX, minY);
    ++made_;
  }
  atlas_.touch(slot->picture);
  const RectI& r = slot->picture.rect;
  const RectF src{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
  // One texel per pixel, tinted white because the quads' own colours are already painted in.
  backend.drawTexture(atlas_.texture(slot->picture), &src,
                      {std::round(minX), std::round(minY), static_cast<float>(r.w), static_cast<float>(r.h)},
                      Color::white(), BlendMode::Alpha);
  return true;
}

// Composites quads_, as the current draw left them, in order into premultiplied floats, then
// converts to 8-bit straight alpha.
void WidgetCache::paint(const PixelView& out, const Texture& texture, float minX, float minY) {
  const std::size_t n = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
  if (accum_.size() < n) accum_.resize(n);
  // The buffer only grows and is reused, so values of an earlier picture must be cleared.
  std::fill(accum_.begin(), accum_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  const int tw = texture.width();
  const std::uint8_t* tp = texture.data();
  constexpr float k = 1.0f / 255.0f;
  for (const RectQuad& q : quads_) {
    const float rx = q.x - minX, ry = q.y - minY;
    // 64 texels across 32 pixels gives 2, hence 2 x 2 taps; 16 taps is the cap.
    const float su = static_cast<float>(q.srcW) / q.w, sv = static_cast<float>(q.srcH) / q.h;  // texels per pixel
    // Box filter when shrinking: n x n bilinear taps per pixel.
    const int taps = std::clamp(static_cast<int>(std::ceil(std::max(su, sv) - 1e-3f)), 1, 4);
    const float tapWeight = 1.0f / static_cast<float>(taps * taps);
    // Clamping to the quad's source rectangle keeps neighbouring texture content from bleeding in
    // at the edges.
    auto texel = [&](int x, int y) {
      x = std::clamp(x, q.srcX, q.srcX + q.srcW - 1);
      y = std::clamp(y, q.srcY, q.srcY + q.srcH - 1);
      return tp + (static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)) * 4;
    };
    const int x0 = std::max(0, static_cast<int>(std::floor(rx))),
              x1 = std::min(out.width, static_cast<int>(std::ceil(rx + q.w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(ry))),
              y1 = std::min(out.height, static_cast<int>(std::ceil(ry + q.h)));
    for (int y = y0; y < y1; ++y) {
      // The part of this pixel row the quad covers: a top edge at 0.25 covers 0.75 of row 0.
      const float coverY = std::min(static_cast<float>(y + 1), ry + q.h) - std::max(static_cast<float>(y), ry);
      for (int x = x0; x < x1; ++x) {
        const float coverX = std::min(static_cast<float>(x + 1), rx + q.w) - std::max(static_cast<float>(x), rx);
        const float cover = std::clamp(coverX, 0.0f, 1.0f) * std::clamp(coverY, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        float r = 0, g = 0, b = 0, a = 0;
        for (int j = 0; j < taps; ++j)
          for (int i = 0; i < taps; ++i) {
            const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(taps);
            const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(taps);
            // Texel centres lie at halves: at scale 1 the first pixel samples 0.5 - 0.5 = 0,
            // exactly the first texel, so unscaled art stays sharp.
            const float u = static_cast<float>(q.srcX) + (px - rx) * su - 0.5f;
            const float v = static_cast<float>(q.srcY) + (py - ry) * sv - 0.5f;
            const int ux = static_cast<int>(std::floor(u)), vy = static_cast<int>(std::floor(v));
            const float fx = u - static_cast<float>(ux), fy = v - static_cast<float>(vy);
            const std::uint8_t* t[4] = {texel(ux, vy), texel(ux + 1, vy), texel(ux, vy + 1), texel(ux + 1, vy + 1)};
            const float wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            // Premultiplied, so transparent texels lend no colour.
            for (int s = 0; s < 4; ++s) {
              const float wa = wt[s] * static_cast<float>(t[s][3]) * k;
              r += wa * static_cast<float>(t[s][0]);
              g += wa * static_cast<float>(t[s][1]);
              b += wa * static_cast<float>(t[s][2]);
              a += wa;
            }
          }
        const float alpha = a * tapWeight * q.color.a * cover;
        if (alpha <= 0.0f) continue;
        const float scale = tapWeight * q.color.a * cover * k;  // premultiplied colour, 0..1
        float* acc = accum_.data() +
                     (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) *
                         4;
        // Source-over: half-transparent paint on an opaque pixel gives 0.5 + 1 x 0.5 = 1.
        const float keep = 1.0f - alpha;
        acc[0] = r * scale * q.color.r + acc[0] * keep;
        acc[1] = g * scale * q.color.g + acc[1] * keep;
        acc[2] = b * scale * q.color.b + acc[2] * keep;
        acc[3] = alpha + acc[3] * keep;
      }
    }
  }
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* p = out.row(y);
    const float* acc = accum_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 4;
    for (int x = 0; x < out.width; ++x, p += 4, acc += 4) {
      const float a = std::min(acc[3], 1.0f);
      // Avoids dividing by zero below and clears whatever the atlas held here.
      if (a <= 0.0f) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as 128.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(acc[c] / a, 0.0f, 1.0f) * 255.0f + 0.5f);
      p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  }
}

}  // namespace platform
