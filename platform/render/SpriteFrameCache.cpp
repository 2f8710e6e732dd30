#include "platform/render/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/math/Mathf.h"

namespace platform {

namespace {

constexpr std::int64_t kKeepUnused = 120;      // frames an unused frame survives when the table is full
constexpr std::int64_t kKeepUnusedMax = 1800;  // frames an unused frame survives at all
constexpr std::int64_t kKeepMoving = 30;       // frames drawn this lately move when their page is emptied
constexpr std::size_t kMaxPages = 64;          // of the atlas, for making room

std::size_t mixHash(std::size_t h, std::uint64_t v) noexcept {
  v *= 0x9E3779B97F4A7C15ull;
  v ^= v >> 32;
  return h ^ (static_cast<std::size_t>(v) + 0x9E3779B9u + (h << 6) + (h >> 2));
}

}  // namespace

std::size_t FrameKeyHash::operator()(const FrameKey& k) const noexcept {
  std::size_t h = mixHash(0, k.a);
  h = mixHash(h, k.b);
  h = mixHash(h, k.c);
  h = mixHash(h, k.d);
  const std::uint64_t small = (static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.width)) << 32) |
                              (static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.height)) << 16) |
                              (static_cast<std::uint64_t>(k.heading) << 8) | static_cast<std::uint64_t>(k.kind);
  // Final mix so the low bits, which pick the table slot, depend on every field.
  std::uint64_t x = mixHash(h, small);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::size_t>(x);
}

SpriteFrameCache::SpriteFrameCache(Settings settings)
    : atlas_([&] {
        settings.atlas.reuseOldest = false;  // makeRoom() does it, keeping the frames still in use
        return settings.atlas;
      }()) {
  std::size_t n = 64;
  while (n < static_cast<std::size_t>(std::max(settings.capacity, 64))) n <<= 1;
  slots_.resize(n);
  spare_.resize(n);
  moving_.reserve(n);
  movePixels_.reserve(static_cast<std::size_t>(atlas_.settings().pageSize) *
                      static_cast<std::size_t>(atlas_.settings().pageSize) * 4);
  mask_ = n - 1;
}

bool SpriteFrameCache::makeRoom() {
  if (roomMadeAt_ == frame_) return false;  // at most once a frame: it scans the table
  roomMadeAt_ = frame_;
  // The page with the fewest pixels drawn lately (ties: the one used longest ago), provided
  // emptying it frees a good part of it.
  const std::size_t pages = atlas_.pageCount();
  if (pages == 0 || pages > kMaxPages) return false;
  std::size_t hot[kMaxPages] = {};
  for (const Slot& s : slots_)
    if (s.used && atlas_.alive(s.region) && frame_ - s.lastUsed <= kKeepMoving)
      hot[s.region.page] += static_cast<std::size_t>(s.region.rect.w + 2) *
                            static_cast<std::size_t>(s.region.rect.h + 2);
  const int oldest = atlas_.oldestPage();
  int page = -1;
  for (std::size_t p = 0; p < pages; ++p) {
    if (!atlas_.mayEmpty(static_cast<int>(p))) continue;
    if (page < 0 || hot[p] < hot[static_cast<std::size_t>(page)] ||
        (hot[p] == hot[static_cast<std::size_t>(page)] && static_cast<int>(p) == oldest))
      page = static_cast<int>(p);
  }
  const std::size_t area = static_cast<std::size_t>(atlas_.settings().pageSize) *
                           static_cast<std::size_t>(atlas_.settings().pageSize);
  if (page < 0 || hot[static_cast<std::size_t>(page)] * 4 > area * 3) return false;  // all in use: no room
  // Frames on it drawn lately, with their pixels, before the page is emptied.
  moving_.clear();
  movePixels_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (!s.used || s.region.page != page || !atlas_.alive(s.region) || frame_ - s.lastUsed > kKeepMoving) continue;
    const PixelView v = atlas_.pixels(s.region);
    const std::size_t rowBytes = static_cast<std::size_t>(v.width) * 4;
    if (movePixels_.size() + rowBytes * static_cast<std::size_t>(v.height) > movePixels_.capacity()) break;
    for (int y = 0; y < v.height; ++y) movePixels_.insert(movePixels_.end(), v.row(y), v.row(y) + rowBytes);
    moving_.push_back(i);
  }
  atlas_.emptyPage(page);
  // Back onto the emptied page; what no longer fits goes stale with the rest.
  std::size_t at = 0;
  for (const std::size_t i : moving_) {
    Slot& s = slots_[i];
    const int w = s.region.rect.w, h = s.region.rect.h;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const TextureAtlas::Region r = atlas_.allocateOn(page, w, h);
    if (r) {
      const PixelView v = atlas_.pixels(r);
      for (int y = 0; y < h; ++y)
        std::memcpy(v.row(y), movePixels_.data() + at + rowBytes * static_cast<std::size_t>(y), rowBytes);
      s.region = r;
    }
    at += rowBytes * static_cast<std::size_t>(h);
  }
  return true;
}

std::size_t SpriteFrameCache::home(const FrameKey& key) const noexcept { return FrameKeyHash{}(key)&mask_; }

SpriteFrameCache::Slot* SpriteFrameCache::lookup(const FrameKey& key) noexcept {
  for (std::size_t i = home(key);; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (!s.used) return nullptr;
    if (s.key == key) return &s;
  }
}

void SpriteFrameCache::erase(Slot& slot) noexcept {
  // Backward-shift deletion: later members of the probe run move up so lookups stay unbroken.
  std::size_t hole = static_cast<std::size_t>(&slot - slots_.data());
  slots_[hole].used = false;
  --count_;
  for (std::size_t i = (hole + 1) & mask_; slots_[i].used; i = (i + 1) & mask_) {
    const std::size_t want = home(slots_[i].key);
    // Moves into the hole when its home is not in (hole, i] cyclically.
    const bool between = hole <= i ? (want > hole && want <= i) : (want > hole || want <= i);
    if (between) continue;
    slots_[hole] = slots_[i];
    slots_[i].used = false;
    hole = i;
  }
}

void SpriteFrameCache::insert(const Slot& slot) noexcept {
  std::size_t i = home(slot.key);
  while (slots_[i].used) i = (i + 1) & mask_;
  slots_[i] = slot;
  slots_[i].used = true;
  ++count_;
}

void SpriteFrameCache::sweep(std::int64_t idleFrames) {
  spare_.swap(slots_);
  for (Slot& s : slots_) s.used = false;
  count_ = 0;
  for (Slot& s : spare_) {
    if (!s.used) continue;
    s.used = false;
    if (atlas_.alive(s.region) && frame_ - s.lastUsed <= idleFrames) insert(s);
  }
}

void SpriteFrameCache::beginFrame() {
  ++frame_;
  atlas_.beginFrame();
  createdThisFrame_ = 0;
  createdPixels_ = 0;
}

SpriteFrameCache::Frame SpriteFrameCache::find(const FrameKey& key) {
  Slot* s = lookup(key);
  if (!s) return {};
  if (!atlas_.alive(s->region)) {  // its page was reused
    erase(*s);
    return {};
  }
  s->lastUsed = frame_;
  atlas_.touch(s->region);
  return {&atlas_.texture(s->region), s->region.rect};
}

SpriteFrameCache::Fresh SpriteFrameCache::create(const FrameKey& key, int width, int height, bool always) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!always && createdThisFrame_ > 0 && createdPixels_ + pixels > allowance_) return {};
  if (Slot* old = lookup(key)) erase(*old);
  // Keep the table at most three quarters full: stale frames go first, then long-unused ones.
  for (const std::int64_t idle : {kKeepUnusedMax, kKeepUnused, std::int64_t{1}}) {
    if ((count_ + 1) * 4 <= slots_.size() * 3) break;
    sweep(idle);
  }
  if ((count_ + 1) * 4 > slots_.size() * 3) return {};
  TextureAtlas::Region region = atlas_.allocate(width, height);
  if (!region && makeRoom()) region = atlas_.allocate(width, height);
  if (!region) return {};
  ++createdThisFrame_;
  ++createdTotal_;
  createdPixels_ += pixels;
  Slot s;
  s.key = key;
  s.region = region;
  s.lastUsed = frame_;
  insert(s);
  return {atlas_.pixels(region), {&atlas_.texture(region), region.rect}};
}

void SpriteFrameCache::clear() {
  for (Slot& s : slots_) s.used = false;
  count_ = 0;
  atlas_.clear();
}

void paintResampled(const PixelView& out, const Texture& src, RectI rect, float widthPx, float heightPx,
                    float headingRad, std::uint32_t tintRgb) {
  const float tr = static_cast<float>((tintRgb >> 16) & 0xFF) / 255.0f;
  const float tg = static_cast<float>((tintRgb >> 8) & 0xFF) / 255.0f;
  const float tb = static_cast<float>(tintRgb & 0xFF) / 255.0f;
  const float cx = static_cast<float>(out.width) * 0.5f, cy = static_cast<float>(out.height) * 0.5f;
  const float ca = std::cos(headingRad), sa = std::sin(headingRad);
  const float su = static_cast<float>(rect.w) / std::max(widthPx, 1e-3f);  // source pixels per output pixel
  const float sv = static_cast<float>(rect.h) / std::max(heightPx, 1e-3f);
  // Box filter when shrinking: n x n bilinear taps per output pixel.
  const int n = std::clamp(static_cast<int>(std::ceil(std::max(su, sv))), 1, 4);
  const float inv = 1.0f / static_cast<float>(n * n);
  const int sw = src.width(), sh = src.height();
  const std::uint8_t* sp = src.data();
  auto texel = [&](int x, int y, int c) -> float {
    x = std::clamp(x, rect.x, rect.x + rect.w - 1);
    y = std::clamp(y, rect.y, rect.y + rect.h - 1);
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return sp[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4 +
              static_cast<std::size_t>(c)];
  };
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* p = out.row(y);
    for (int x = 0; x < out.width; ++x, p += 4) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const float ox = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - cx;
          const float oy = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - cy;
          // Undo the turn, then map to source pixels.
          const float lx = ox * ca + oy * sa, ly = -ox * sa + oy * ca;
          const float u = (lx + widthPx * 0.5f) * su, v = (ly + heightPx * 0.5f) * sv;
          if (u < 0.0f || v < 0.0f || u > static_cast<float>(rect.w) || v > static_cast<float>(rect.h)) continue;
          const float fu = u - 0.5f, fv = v - 0.5f;
          const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
          const float wx = fu - static_cast<float>(x0), wy = fv - static_cast<float>(y0);
          const int bx = rect.x + x0, by = rect.y + y0;
          const float w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy, w11 = wx * wy;
          const float a00 = texel(bx, by, 3), a10 = texel(bx + 1, by, 3), a01 = texel(bx, by + 1, 3),
                      a11 = texel(bx + 1, by + 1, 3);
          // Premultiplied, so transparent texels do not bleed their colour.
          for (int c = 0; c < 3; ++c) {
            const float s = w00 * a00 * texel(bx, by, c) + w10 * a10 * texel(bx + 1, by, c) +
                            w01 * a01 * texel(bx, by + 1, c) + w11 * a11 * texel(bx + 1, by + 1, c);
            (c == 0 ? r : c == 1 ? g : b) += s;
          }
          a += w00 * a00 + w10 * a10 + w01 * a01 + w11 * a11;
        }
      if (a <= 0.0f) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      const float k = 1.0f / a;  // back to straight alpha (colour channels were weighted by alpha)
      p[0] = static_cast<std::uint8_t>(clamp01(r * k / 255.0f * tr) * 255.0f + 0.5f);
      p[1] = static_cast<std::uint8_t>(clamp01(g * k / 255.0f * tg) * 255.0f + 0.5f);
      p[2] = static_cast<std::uint8_t>(clamp01(b * k / 255.0f * tb) * 255.0f + 0.5f);
      p[3] = static_cast<std::uint8_t>(clamp01(a * inv / 255.0f) * 255.0f + 0.5f);
    }
  }
}

}  // namespace platform
