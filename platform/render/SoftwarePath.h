#pragma once
// The software path: every ball, glow and sprite is a frame painted at its exact on-screen size
// and heading step (SpriteFrameCache) and drawn as an unscaled, untinted copy; what is not
// painted yet, or too large, is drawn scaled from a fixed texture and picks up its exact frame
// on a later frame.
//
// With shortcuts on (the default) it also skips what would not show and merges what can be
// merged, each within a level or two of 8-bit colour of drawing it exactly:
// - glows are cut to the part that adds at least half a colour step, and a material glow hidden
//   under its own ball is not drawn at all;
// - a sprite and its halo (SpriteRenderer::setHalo) become one plainly blended frame: the
//   additive glow is folded in against the floor's average colour, which a software renderer
//   blends several times faster than an additive copy.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/SpriteFrameCache.h"
#include "platform/render/WorldPath.h"

namespace platform::draw {

class SoftwarePath final : public WorldPath {
 public:
  SoftwarePath();
  void setShortcuts(bool on) noexcept { shortcuts_ = on; }

  void beginFrame() override { frames_.beginFrame(); }
  void begin(RenderBackend& backend, int quality, Color backdrop) override;
  void ball(const BallDraw& d) override;
  void glow(const GlowDraw& d) override;
  void sprite(const SpriteDraw& d) override;
  void spriteWithHalo(const SpriteDraw& body, const GlowDraw& halo) override;
  void flush() override {}
  [[nodiscard]] std::size_t bytes() const override;

  [[nodiscard]] const SpriteFrameCache& frames() const noexcept { return frames_; }
  // Things drawn scaled from a fixed texture because their frame was not painted yet (not
  // counting those too large for frames).
  [[nodiscard]] std::uint64_t scaledInstead() const noexcept { return scaledInstead_; }
  // Balls drawn from a painted frame a pixel or two off theirs, while theirs was not painted yet.
  [[nodiscard]] std::uint64_t stoodIn() const noexcept { return stoodIn_; }

 private:
  // A look's ball painted once at a fixed size, for drawing scaled.
  SpriteFrameCache::Frame canonicalBall(const BallLook& look);
  void drawFrame(const SpriteFrameCache::Frame& f, RectF dst, Color tint, BlendMode blend);
  // Draws the painted frame of nw x nl nearest the ball's heading (two steps off at most, one when
  // scaled) in place of its own, scaled to the ball's size or as it is; false when there is none.
  bool standIn(const BallDraw& d, int nw, int nl, bool scaled);
  // Paints the body sprite over its halo, folded for plain blending over `backdrop_`.
  void paintHalo(const PixelView& out, const SpriteDraw& body, int w, int h, float heading, const GlowDraw& halo,
                 int glowDiameter, Vector2 glowCentre);

  RenderBackend* backend_ = nullptr;
  SpriteFrameCache frames_;
  std::vector<std::uint8_t> scratchA_, scratchB_;
  Color backdrop_;
  bool shortcuts_ = true;
  std::uint64_t scaledInstead_ = 0;
  std::uint64_t stoodIn_ = 0;
};

}  // namespace platform::draw
