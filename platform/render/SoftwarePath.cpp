#include "platform/render/SoftwarePath.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/render/PixelBlend.h"
#include "platform/render/SpriteFactory.h"

namespace platform::draw {

namespace {

constexpr int kMaxFramePx = 320;  // larger things are drawn scaled from a fixed texture
constexpr int kCanonicalBallPx = 96;
constexpr int kCanonicalGlowPx = 128;

// Side of the square worth drawing of a glow `diameter` pixels across at `alpha`: its visible
// radius in eighths of the radius (few distinct frames while a glow fades), with the parity of
// the diameter so the centre stays where the whole glow's would be.
int glowSide(int diameter, float alpha) {
  const float eighths = std::ceil(SpriteFactory::glowVisibleRadius(alpha) * 8.0f) / 8.0f;
  int side = std::min(diameter, static_cast<int>(std::ceil(eighths * static_cast<float>(diameter))) + 2);
  if ((diameter - side) & 1) ++side;
  return std::min(side, diameter);
}

// Where a ball's frame goes, unscaled: its centre on the nearest pixel.
RectF ballRect(Vector2 centre, const BallFrameLayout& f) {
  return {std::floor(centre.x + 0.5f) - static_cast<float>(f.originX),
          std::floor(centre.y + 0.5f) - static_cast<float>(f.originY), static_cast<float>(f.width),
          static_cast<float>(f.height)};
}

std::uint64_t alpha8(float a) { return static_cast<std::uint64_t>(std::lround(clamp01(a) * 255.0f)); }

// A glow centre's offset from the middle of a frame `side` wide, in half pixels from -1.5 up.
std::uint64_t offset(float centre, int side) {
  return static_cast<std::uint64_t>(
      std::clamp(std::lround((centre - static_cast<float>(side) * 0.5f) * 2.0f) + 3, 0L, 7L));
}

}  // namespace

int SoftwarePath::framePagesFor(long outputPixels) {
  const double share = static_cast<double>(std::max(outputPixels, 1L)) / static_cast<double>(kBudgetPixels);
  const double bytes = std::clamp(static_cast<double>(kFrameBudgetBytes) * share,
                                  static_cast<double>(kLeastBudgetBytes), static_cast<double>(kMostBudgetBytes));
  return static_cast<int>(bytes / (static_cast<double>(kPageSize) * kPageSize * 4.0));
}

SoftwarePath::SoftwarePath(long outputPixels)
    : frames_(SpriteFrameCache::Settings{
          // Made at once: a match keeps meeting new sizes and headings, and pages made then would
          // allocate mid-play. As many as the budget allows, so that a reused page holds frames
          // long unused.
          .atlas = {.pageSize = kPageSize,
                    .maxPages = framePagesFor(outputPixels),
                    .padding = 1,
                    .name = "frames",
                    .eager = true,
                    // Each copy is drawn before the next frame is made (SDL flushes its queue before
                    // a texture changes), so even a page drawn from this frame may be emptied.
                    .keepPagesInUse = false},
          .capacity = 16384}) {}

void SoftwarePath::begin(RenderBackend& backend, int, Color backdrop) {
  backend_ = &backend;
  backdrop_ = backdrop;
  direct_ = backend.outputPixels(out_);
  queued_ = false;
}

void SoftwarePath::flush() {
  if (backend_ && directDraws_ > 0) backend_->countDirectDraws(directDraws_);
  directDraws_ = 0;
}

std::size_t SoftwarePath::bytes() const { return frames_.bytes(); }

void SoftwarePath::drawFrame(const SpriteFrameCache::Frame& f, RectF dst, Color tint, BlendMode blend) {
  if (direct_) {
    if (queued_) {  // the back end's copies first
      direct_ = backend_->outputPixels(out_);
      queued_ = false;
    }
    if (direct_) {
      const PixelSource src = PixelSource::of(*f.texture, f.rect);
      const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
      const int x1 = static_cast<int>(std::lround(dst.x + dst.w)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
      if (x1 - x0 == f.rect.w && y1 - y0 == f.rect.h) {
        blendPixels(out_, x0, y0, src, PixelTint::of(tint), blend);
      } else {
        blendPixelsScaled(out_, {x0, y0, x1 - x0, y1 - y0}, src, PixelTint::of(tint), blend);
      }
      ++directDraws_;
      return;
    }
  }
  const RectF src{static_cast<float>(f.rect.x), static_cast<float>(f.rect.y), static_cast<float>(f.rect.w),
                  static_cast<float>(f.rect.h)};
  drawByBackend(*f.texture, &src, dst, tint, blend);
}

void SoftwarePath::drawByBackend(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                                 BlendMode blend, float angleDeg) {
  backend_->drawTexture(texture, src, dst, tint, blend, angleDeg);
  queued_ = direct_;
}

SpriteFrameCache::Frame SoftwarePath::canonicalBall(const BallLook& look) {
  const FrameKey key{look.key(), 0, 0, 0, kCanonicalBallPx, kCanonicalBallPx, 0, FrameKind::Canonical};
  if (const SpriteFrameCache::Frame f = frames_.find(key)) return f;
  const BallFrameLayout f = ballFrameLayout(kCanonicalBallPx, kCanonicalBallPx, false);
  const SpriteFrameCache::Fresh fresh = frames_.create(key, f.width, f.height, true);
  if (fresh) paintBall(fresh.pixels, look, kCanonicalBallPx, kCanonicalBallPx, 0.0f);
  return fresh.frame;
}

// ---- Balls ----------------------------------------------------------------------------------

void SoftwarePath::beginFrame() {
  frames_.beginFrame();
  ++frame_;
}

int SoftwarePath::rung(int top, int size) {
  if (size >= top) return size;
  // The smallest of top, top / r, top / r^2, ... (rounded) that is still at least `size`.
  auto at = [top](int k) {
    return static_cast<int>(std::lround(static_cast<float>(top) * std::pow(kLadderRatio, -static_cast<float>(k))));
  };
  int k = std::max(0, static_cast<int>(std::floor(std::log(static_cast<float>(top) / static_cast<float>(size)) /
                                                  std::log(kLadderRatio))));
  while (k > 0 && at(k) < size) --k;
  while (at(k + 1) >= size && at(k + 1) < at(k)) ++k;
  return at(k);
}

void SoftwarePath::onLadder(const BallLook& look, int w, int l, int& fw, int& fl) {
  // The look's entry: its largest ball of the last frame anchors the ladder of this one.
  const std::uint64_t key = look.key();
  std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56) & (anchors_.size() - 1);
  LadderAnchor* a = nullptr;
  for (std::size_t n = 0; n < anchors_.size(); ++n, i = (i + 1) & (anchors_.size() - 1)) {
    LadderAnchor& e = anchors_[i];
    if (e.look == key || e.frame < frame_ - 1) {  // its own, or one no look has used lately
      a = &e;
      break;
    }
  }
  if (!a) return;
  if (a->look != key) *a = LadderAnchor{key, frame_, 0, 0, 0, 0};
  if (a->frame != frame_) {
    a->w = a->frame == frame_ - 1 ? a->nextW : 0;
    a->l = a->frame == frame_ - 1 ? a->nextL : 0;
    a->nextW = a->nextL = 0;
    a->frame = frame_;
  }
  if (w * l > a->nextW * a->nextL) {
    a->nextW = static_cast<std::int16_t>(w);
    a->nextL = static_cast<std::int16_t>(l);
  }
  if (std::max(w, l) < kLadderFromPx || a->w == 0) return;
  fw = rung(a->w, w);
  fl = rung(a->l, l);
}

void SoftwarePath::ball(const BallDraw& d) {
  const Placement& p = d.place;
  const int w = d.width, l = d.length;
  if (d.glow > 0.0f) {
    const float diameter = static_cast<float>(std::max(w, l)) * (1.0f + 1.2f * d.glow);
    const float alpha = clamp01(d.glow) * d.alpha;
    // Drawn first, the ball covers the glow's middle: skip it when nothing of it shows outside.
    if (!(shortcuts_ && glowHiddenUnderBall(w, l, diameter, alpha)))
      glow({p.center, diameter, d.glowColor, alpha, BlendMode::Additive});
  }
  const BallLook& look = d.look;
  const Color tint{1.0f, 1.0f, 1.0f, d.alpha};
  if (std::max(w, l) <= kMaxFramePx) {
    // Painted at the ball's own size, or at its rung of the look's ladder and drawn scaled.
    int fw = w, fl = l;
    if (shortcuts_) onLadder(look, w, l, fw, fl);
    const int steps = headingStepsFor(std::max(fw, fl), look.pattern);
    const int step = (look.rotationSymmetric() && fw == fl) ? 0 : headingStepOf(p.heading, steps);
    const FrameKey key{look.key(),
                       0,
                       0,
                       0,
                       static_cast<std::int16_t>(fw),
                       static_cast<std::int16_t>(fl),
                       static_cast<std::uint8_t>(step),
                       FrameKind::Ball};
    const BallFrameLayout f = ballFrameLayout(static_cast<float>(fw), static_cast<float>(fl), look.shadow);
    SpriteFrameCache::Frame frame = frames_.find(key);
    if (!frame) {
      if (const SpriteFrameCache::Fresh fresh = frames_.create(key, f.width, f.height)) {
        paintBall(fresh.pixels, look, static_cast<float>(fw), static_cast<float>(fl), headingOfStep(step, steps));
        frame = fresh.frame;
      }
    }
    if (frame) {
      if (fw == w && fl == l) {
        drawFrame(frame, ballRect(p.center, f), tint, BlendMode::Alpha);
      } else {
        // One scale for both axes, as for a scaled stand-in: the frame is turned.
        const float k = std::sqrt(static_cast<float>(w * l) / static_cast<float>(fw * fl));
        drawFrame(frame,
                  {p.center.x - static_cast<float>(f.originX) * k, p.center.y - static_cast<float>(f.originY) * k,
                   static_cast<float>(f.width) * k, static_cast<float>(f.height) * k},
                  tint, BlendMode::Alpha);
        ++laddered_;
      }
      return;
    }
    // A big snake's tapering body meets every size and heading step as it winds, and the camera
    // rising changes every size at once: more new frames than a frame may paint. Meanwhile a
    // painted frame a step or two and a few pixels off stands in, drawn as it is, which looks the
    // same for the frame or two until the exact one comes; further off, one up to a sixth of the
    // size away, drawn scaled. Either costs far less than the scaled, turned copy below.
    static constexpr int kNearSize[][2] = {{0, 0},  {1, 1}, {-1, -1}, {1, 0}, {0, 1},  {-1, 0},
                                           {0, -1}, {2, 2}, {-2, -2}, {3, 3}, {-3, -3}};
    for (const auto& dv : kNearSize)
      if (standIn(d, w + dv[0], l + dv[1], false)) return;
    // Nearest first: the width off with the length kept or in proportion, or the length off.
    const int reach = std::max(3, std::max(w, l) / 6);
    for (int k = 8; k <= 2 * reach + 1; ++k) {
      const int dv = (k & 1) ? -(k / 2) : k / 2;
      const int nw = w + dv;
      if (nw < 1) continue;
      const int inProportion = static_cast<int>(std::lround(static_cast<float>(l * nw) / static_cast<float>(w)));
      if (standIn(d, nw, l, true) || (inProportion != l && standIn(d, nw, inProportion, true)) ||
          standIn(d, w, l + dv, true))
        return;
    }
  }
  // Scaled and turned from the look's fixed frame (nothing this frame when even that has no room).
  if (std::max(w, l) <= kMaxFramePx) ++scaledInstead_;
  BallLook plain = look;
  plain.shadow = false;
  const SpriteFrameCache::Frame canon = canonicalBall(plain);
  if (!canon) return;
  const BallFrameLayout f = ballFrameLayout(kCanonicalBallPx, kCanonicalBallPx, false);
  const RectF src{static_cast<float>(canon.rect.x + f.originX - kCanonicalBallPx / 2),
                  static_cast<float>(canon.rect.y + f.originY - kCanonicalBallPx / 2), kCanonicalBallPx,
                  kCanonicalBallPx};
  // Round balls need no turn; huge ones are not turned either (the software rasteriser's
  // triangles must stay small).
  const bool turn = !(look.rotationSymmetric() && w == l) && std::max(p.across, p.along) <= 2048.0f;
  drawByBackend(*canon.texture, &src, {p.center.x - p.across * 0.5f, p.center.y - p.along * 0.5f, p.across, p.along},
                tint, BlendMode::Alpha, turn ? p.heading * kRad2Deg : 0.0f);
}

bool SoftwarePath::standIn(const BallDraw& d, int nw, int nl, bool scaled) {
  static constexpr int kNearStep[] = {0, 1, -1, 2, -2};  // scaled: the first three only
  if (nw < 1 || nl < 1 || std::max(nw, nl) > kMaxFramePx) return false;
  const Placement& p = d.place;
  const BallLook& look = d.look;
  const bool round = look.rotationSymmetric() && nw == nl;
  const int steps = headingStepsFor(std::max(nw, nl), look.pattern);
  const int step = round ? 0 : headingStepOf(p.heading, steps);
  for (const int ds : std::span(kNearStep, scaled ? 3 : 5)) {
    if ((round && ds != 0) || (ds == 0 && nw == d.width && nl == d.length)) continue;
    const FrameKey key{look.key(),
                       0,
                       0,
                       0,
                       static_cast<std::int16_t>(nw),
                       static_cast<std::int16_t>(nl),
                       static_cast<std::uint8_t>((step + ds + steps) % steps),
                       FrameKind::Ball};
    const SpriteFrameCache::Frame stand = frames_.find(key);
    if (!stand) continue;
    const BallFrameLayout f = ballFrameLayout(static_cast<float>(nw), static_cast<float>(nl), look.shadow);
    const Color tint{1.0f, 1.0f, 1.0f, d.alpha};
    if (scaled) {
      // One scale for both axes: the frame is turned, so its axes are not the screen's.
      const float k = std::sqrt(static_cast<float>(d.width * d.length) / static_cast<float>(nw * nl));
      drawFrame(stand,
                {p.center.x - static_cast<float>(f.originX) * k, p.center.y - static_cast<float>(f.originY) * k,
                 static_cast<float>(f.width) * k, static_cast<float>(f.height) * k},
                tint, BlendMode::Alpha);
    } else {
      drawFrame(stand, ballRect(p.center, f), tint, BlendMode::Alpha);
    }
    ++stoodIn_;
    return true;
  }
  return false;
}

// ---- Glows ----------------------------------------------------------------------------------

void SoftwarePath::glow(const GlowDraw& g) {
  if (g.alpha <= 0.002f) return;
  const int d = static_cast<int>(std::lround(g.diameter));
  if (d < 1) return;
  const std::uint32_t rgb = rgb24(g.color);
  const Color tint{1.0f, 1.0f, 1.0f, g.alpha};
  if (d <= kMaxFramePx) {
    const int side = shortcuts_ ? glowSide(d, g.alpha) : d;
    if (side < 1) return;
    const FrameKey key{rgb,
                       static_cast<std::uint64_t>(side),
                       0,
                       0,
                       static_cast<std::int16_t>(d),
                       static_cast<std::int16_t>(d),
                       0,
                       FrameKind::Glow};
    SpriteFrameCache::Frame frame = frames_.find(key);
    if (!frame) {
      if (const SpriteFrameCache::Fresh fresh = frames_.create(key, side, side)) {
        SpriteFactory::paintGlow(fresh.pixels, fromRgb24(rgb), static_cast<float>(d));
        frame = fresh.frame;
      }
    }
    if (frame) {
      const float s = static_cast<float>(side);
      drawFrame(frame, pixelRect(g.centre.x - s * 0.5f, g.centre.y - s * 0.5f, side, side), tint, g.blend);
      return;
    }
  }
  if (d <= kMaxFramePx) ++scaledInstead_;
  const auto canon = SpriteFactory::glow(kCanonicalGlowPx);
  drawByBackend(*canon->texture, nullptr,
                {g.centre.x - g.diameter * 0.5f, g.centre.y - g.diameter * 0.5f, g.diameter, g.diameter},
                g.color.withAlpha(g.alpha), g.blend);
}

// ---- Sprites --------------------------------------------------------------------------------

void SoftwarePath::sprite(const SpriteDraw& d) {
  const Placement& p = d.place;
  const int w = std::max(1, static_cast<int>(std::lround(p.across)));
  const int h = std::max(1, static_cast<int>(std::lround(p.along)));
  const int steps = headingStepsFor(std::max(w, h));
  const int step = headingStepOf(p.heading, steps);
  const Color alphaOnly{1.0f, 1.0f, 1.0f, d.tint.a};
  if (std::max(w, h) <= kMaxFramePx) {
    const int side = step == 0 ? 0 : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(w * w + h * h)))) + 2;
    const int fw = step == 0 ? w : side, fh = step == 0 ? h : side;
    const std::uint32_t rgb = rgb24(d.tint);
    const FrameKey key{d.texture->id(),
                       packRect(d.rect),
                       (static_cast<std::uint64_t>(d.texture->revision()) << 32) | rgb,
                       0,
                       static_cast<std::int16_t>(w),
                       static_cast<std::int16_t>(h),
                       static_cast<std::uint8_t>(step),
                       FrameKind::Sprite};
    SpriteFrameCache::Frame frame = frames_.find(key);
    if (!frame) {
      if (const SpriteFrameCache::Fresh fresh = frames_.create(key, fw, fh)) {
        paintResampled(fresh.pixels, *d.texture, d.rect, static_cast<float>(w), static_cast<float>(h),
                       headingOfStep(step, steps), rgb);
        frame = fresh.frame;
      }
    }
    if (frame) {
      drawFrame(
          frame,
          pixelRect(p.center.x - static_cast<float>(fw) * 0.5f, p.center.y - static_cast<float>(fh) * 0.5f, fw, fh),
          alphaOnly, d.blend);
      return;
    }
  }
  if (std::max(w, h) <= kMaxFramePx) ++scaledInstead_;
  const RectF src{static_cast<float>(d.rect.x), static_cast<float>(d.rect.y), static_cast<float>(d.rect.w),
                  static_cast<float>(d.rect.h)};
  const bool turn = std::max(p.across, p.along) <= 2048.0f;
  drawByBackend(*d.texture, &src, {p.center.x - p.across * 0.5f, p.center.y - p.along * 0.5f, p.across, p.along},
                d.tint, d.blend, turn ? p.heading * kRad2Deg : 0.0f);
}

void SoftwarePath::spriteWithHalo(const SpriteDraw& body, const GlowDraw& halo) {
  const Placement& p = body.place;
  const int w = std::max(1, static_cast<int>(std::lround(p.across)));
  const int h = std::max(1, static_cast<int>(std::lround(p.along)));
  const int d = static_cast<int>(std::lround(halo.diameter));
  if (!shortcuts_ || body.blend != BlendMode::Alpha || halo.blend != BlendMode::Additive || d < 1 || d > kMaxFramePx ||
      std::max(w, h) > kMaxFramePx || halo.alpha <= 0.002f) {
    WorldPath::spriteWithHalo(body, halo);
    return;
  }
  const int steps = headingStepsFor(std::max(w, h));
  const int step = headingStepOf(p.heading, steps);
  const int diagonal = step == 0 ? 0 : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(w * w + h * h)))) + 2;
  const int side = glowSide(d, halo.alpha);
  // As large as either part, with the sprite's parity so it sits on the pixels it would alone.
  const int bw = step == 0 ? w : diagonal, bh = step == 0 ? h : diagonal;
  int fw = std::max(side, bw), fh = std::max(side, bh);
  fw += (fw - bw) & 1;
  fh += (fh - bh) & 1;
  // Where the glow's centre falls in the frame when each is placed as it would be alone.
  const float fx = std::floor(p.center.x - static_cast<float>(fw) * 0.5f + 0.5f);
  const float fy = std::floor(p.center.y - static_cast<float>(fh) * 0.5f + 0.5f);
  const Vector2 glowCentre{
      std::floor(halo.centre.x - static_cast<float>(d) * 0.5f + 0.5f) + static_cast<float>(d) * 0.5f - fx,
      std::floor(halo.centre.y - static_cast<float>(d) * 0.5f + 0.5f) + static_cast<float>(d) * 0.5f - fy};
  const std::uint32_t bodyRgb = rgb24(body.tint), haloRgb = rgb24(halo.color);
  const FrameKey key{(body.texture->id() << 24) | rgb24(backdrop_),
                     packRect(body.rect),
                     (static_cast<std::uint64_t>(body.texture->revision() & 0xFFFF) << 48) |
                         (static_cast<std::uint64_t>(bodyRgb) << 24) | haloRgb,
                     static_cast<std::uint64_t>(w) | (static_cast<std::uint64_t>(h) << 9) |
                         (static_cast<std::uint64_t>(d) << 18) | (static_cast<std::uint64_t>(side) << 27) |
                         (offset(glowCentre.x, fw) << 36) | (offset(glowCentre.y, fh) << 39) |
                         (alpha8(body.tint.a) << 42) | (alpha8(halo.alpha) << 50),
                     static_cast<std::int16_t>(fw),
                     static_cast<std::int16_t>(fh),
                     static_cast<std::uint8_t>(step),
                     FrameKind::Halo};
  SpriteFrameCache::Frame frame = frames_.find(key);
  if (!frame) {
    if (const SpriteFrameCache::Fresh fresh = frames_.create(key, fw, fh)) {
      paintHalo(fresh.pixels, body, w, h, headingOfStep(step, steps), halo, d, glowCentre);
      frame = fresh.frame;
    }
  }
  if (!frame) {  // no room this frame: exactly, in two copies
    WorldPath::spriteWithHalo(body, halo);
    return;
  }
  drawFrame(frame, {fx, fy, static_cast<float>(fw), static_cast<float>(fh)}, Color::white(), BlendMode::Alpha);
}

void SoftwarePath::paintHalo(const PixelView& out, const SpriteDraw& body, int w, int h, float heading,
                             const GlowDraw& halo, int glowDiameter, Vector2 glowCentre) {
  const std::size_t bytes = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
  if (scratchA_.size() < bytes) scratchA_.resize(bytes);
  if (scratchB_.size() < bytes) scratchB_.resize(bytes);
  const PixelView glowPx{scratchA_.data(), out.width, out.height, out.width * 4};
  const PixelView bodyPx{scratchB_.data(), out.width, out.height, out.width * 4};
  SpriteFactory::paintGlow(glowPx, halo.color, static_cast<float>(glowDiameter), glowCentre);
  paintResampled(bodyPx, *body.texture, body.rect, static_cast<float>(w), static_cast<float>(h), heading,
                 rgb24(body.tint));
  const float haloAlpha = static_cast<float>(alpha8(halo.alpha)) / 255.0f;
  const float bodyAlpha = static_cast<float>(alpha8(body.tint.a)) / 255.0f;
  const float m[3] = {backdrop_.r, backdrop_.g, backdrop_.b};
  constexpr float k = 1.0f / 255.0f;
  // Exactly: out = (dst + glow) * (1 - b) + body * b. Blended plainly: dst * (1 - a) + c * a,
  // equal where dst is the backdrop, with the least alpha that keeps c within 0..1 (the error
  // elsewhere grows with a).
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* gp = glowPx.row(y);
    const std::uint8_t* bp = bodyPx.row(y);
    std::uint8_t* op = out.row(y);
    for (int x = 0; x < out.width; ++x, gp += 4, bp += 4, op += 4) {
      const float gi = static_cast<float>(gp[3]) * k * haloAlpha;
      const float b = static_cast<float>(bp[3]) * k * bodyAlpha;
      float add[3], col[3];
      float a = b;
      for (int c = 0; c < 3; ++c) {
        add[c] = static_cast<float>(gp[c]) * k * gi;
        col[c] = static_cast<float>(bp[c]) * k;
        a = std::max(a, (add[c] * (1.0f - b) + b * (col[c] - m[c])) / std::max(1e-3f, 1.0f - m[c]));
      }
      a = clamp01(a);
      const auto a8 = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
      if (a8 == 0) {
        op[0] = op[1] = op[2] = op[3] = 0;
        continue;
      }
      const float aq = static_cast<float>(a8) * k;
      for (int c = 0; c < 3; ++c) {
        const float v = (m[c] * (aq - b) + add[c] * (1.0f - b) + col[c] * b) / aq;
        op[c] = static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
      }
      op[3] = a8;
    }
  }
}

}  // namespace platform::draw
