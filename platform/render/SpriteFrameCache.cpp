#include "platform/render/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {

namespace {

constexpr std::int64_t kTrimEvery = 30;       // frames
constexpr std::int64_t kKeepUnused = 120;     // frames an unused frame survives over budget
constexpr std::int64_t kKeepUnusedMax = 1800;  // frames an unused frame survives at all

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
  const std::uint64_t small = (static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.width)) << 32) |
                              (static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.height)) << 16) |
                              (static_cast<std::uint64_t>(k.heading) << 8) | static_cast<std::uint64_t>(k.kind);
  return mixHash(h, small);
}

SpriteFrameCache::SpriteFrameCache() { entries_.reserve(8192); }

void SpriteFrameCache::beginFrame() {
  ++frame_;
  createdThisFrame_ = 0;
  createdPixels_ = 0;
  if (frame_ % kTrimEvery == 0) trim();
}

const Texture* SpriteFrameCache::find(const FrameKey& key, const std::weak_ptr<const Texture>* source) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  // A texture freed and another allocated at its address must not find the old frames.
  if (e.hasSource && (e.source.expired() || (source && e.source.owner_before(*source)) ||
                      (source && source->owner_before(e.source)))) {
    bytes_ -= e.texture->pixels().size();
    entries_.erase(it);
    return nullptr;
  }
  e.lastUsed = frame_;
  return e.texture.get();
}

Texture* SpriteFrameCache::create(const FrameKey& key, int width, int height, std::weak_ptr<const Texture> source,
                                  bool always) {
  const auto pixels = static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1));
  if (!always && createdThisFrame_ > 0 && createdPixels_ + pixels > allowance_) return nullptr;
  ++createdThisFrame_;
  createdPixels_ += pixels;
  Entry& e = entries_[key];
  if (e.texture) bytes_ -= e.texture->pixels().size();
  e.texture = std::make_unique<Texture>(width, height);
  e.hasSource = !source.expired();
  e.source = std::move(source);
  e.lastUsed = frame_;
  bytes_ += e.texture->pixels().size();
  return e.texture.get();
}

void SpriteFrameCache::trim() {
  const bool over = bytes_ > budget_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::int64_t idle = frame_ - it->second.lastUsed;
    const bool gone = it->second.hasSource && it->second.source.expired();
    if (gone || idle > kKeepUnusedMax || (over && idle > kKeepUnused)) {
      bytes_ -= it->second.texture->pixels().size();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteFrameCache::clear() {
  entries_.clear();
  bytes_ = 0;
}

void paintResampled(Texture& out, const Texture& src, RectI rect, float widthPx, float heightPx, float headingRad,
                    std::uint32_t tintRgb) {
  const float tr = static_cast<float>((tintRgb >> 16) & 0xFF) / 255.0f;
  const float tg = static_cast<float>((tintRgb >> 8) & 0xFF) / 255.0f;
  const float tb = static_cast<float>(tintRgb & 0xFF) / 255.0f;
  const float cx = static_cast<float>(out.width()) * 0.5f, cy = static_cast<float>(out.height()) * 0.5f;
  const float ca = std::cos(headingRad), sa = std::sin(headingRad);
  const float su = static_cast<float>(rect.w) / std::max(widthPx, 1e-3f);   // source pixels per output pixel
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
    return sp[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)];
  };
  std::uint8_t* p = out.data();
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x, p += 4) {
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
          const float a00 = texel(bx, by, 3), a10 = texel(bx + 1, by, 3), a01 = texel(bx, by + 1, 3), a11 = texel(bx + 1, by + 1, 3);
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
  out.markDirty();
}

}  // namespace platform
