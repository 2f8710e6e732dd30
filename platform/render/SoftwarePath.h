#pragma once
// The software path: every ball, glow and sprite is a frame painted at its exact on-screen size
// and heading step (SpriteFrameCache) and drawn as an unscaled, untinted copy; what is not
// painted yet, or too large, is drawn scaled from a fixed texture and picks up its exact frame
// on a later frame. When the back end's output is memory (SDL's software renderer), the path
// blends its frames into it itself (PixelBlend.h), several times faster than the renderer's
// copies; otherwise each frame is a copy the back end makes.
//
// With shortcuts on (the default) it also skips what would not show and merges what can be
// merged, each within a level or two of 8-bit colour of drawing it exactly:
// - glows are cut to the part that adds at least half a colour step, and a material glow hidden
//   under its own ball is not drawn at all;
// - a sprite and its halo (SpriteRenderer::setHalo) become one plainly blended frame: the
//   additive glow is folded in against the floor's average colour, which a software renderer
//   blends several times faster than an additive copy.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteFrameCache.h"
#include "platform/render/WorldPath.h"

namespace platform::draw {

class SoftwarePath final : public WorldPath {
 public:
  // The frame pages' memory budget: kFrameBudgetBytes for a 1280x720 output, in proportion to
  // the output's pixels (frames grow with it), within kLeastBudgetBytes..kMostBudgetBytes. At
  // 1280x720 the pages hold what a 30 000-point snake coiling in view needs (about 11 MiB of
  // frames with its ladders) beside the rest of a match, and they are the only copy of the
  // frames when the path blends them itself.
  static constexpr long kFrameBudgetBytes = 16L << 20;
  static constexpr long kBudgetPixels = 1280L * 720L;
  static constexpr long kLeastBudgetBytes = 8L << 20;
  static constexpr long kMostBudgetBytes = 48L << 20;
  static constexpr int kPageSize = 512;
  [[nodiscard]] static int framePagesFor(long outputPixels);

  explicit SoftwarePath(long outputPixels = kBudgetPixels);
  void setShortcuts(bool on) noexcept { shortcuts_ = on; }

  void beginFrame() override;
  void begin(RenderBackend& backend, int quality, Color backdrop) override;
  void ball(const BallDraw& d) override;
  void glow(const GlowDraw& d) override;
  void sprite(const SpriteDraw& d) override;
  void spriteWithHalo(const SpriteDraw& body, const GlowDraw& halo) override;
  void flush() override;
  [[nodiscard]] std::size_t bytes() const override;

  [[nodiscard]] const SpriteFrameCache& frames() const noexcept { return frames_; }
  // Things drawn scaled from a fixed texture because their frame was not painted yet (not
  // counting those too large for frames).
  [[nodiscard]] std::uint64_t scaledInstead() const noexcept { return scaledInstead_; }
  // Balls drawn from a painted frame a pixel or two off theirs, while theirs was not painted yet.
  [[nodiscard]] std::uint64_t stoodIn() const noexcept { return stoodIn_; }
  // Balls drawn scaled from their rung of a size ladder.
  [[nodiscard]] std::uint64_t laddered() const noexcept { return laddered_; }

  // Size ladders (with shortcuts on): a large ball smaller than the largest of its look in the
  // last frame is painted at the nearest rung at least its size (the largest's width and length
  // divided by kLadderRatio as often as fits) and drawn scaled to its own. A big snake's body is
  // its look's largest and keeps its exact frames; its tapering ends, which meet every width
  // between, share a few rungs, so a coiling snake soon has every frame it shows.
  static constexpr float kLadderRatio = 1.0905077f;  // 2^(1/8): a scale of at most 4.4% per axis
  static constexpr int kLadderFromPx = 24;           // smaller balls are painted at their size
  // The rung for `size` down from `top`: `size` itself when it is not smaller.
  [[nodiscard]] static int rung(int top, int size);

 private:
  // A look's ball painted once at a fixed size, for drawing scaled.
  SpriteFrameCache::Frame canonicalBall(const BallLook& look);
  void drawFrame(const SpriteFrameCache::Frame& f, RectF dst, Color tint, BlendMode blend);
  // A copy the back end makes itself (drawn after everything blended so far).
  void drawByBackend(const Texture& texture, const RectF* src, const RectF& dst, Color tint, BlendMode blend,
                     float angleDeg = 0.0f);
  // Draws the painted frame of nw x nl nearest the ball's heading (two steps off at most, one when
  // scaled) in place of its own, scaled to the ball's size or as it is; false when there is none.
  bool standIn(const BallDraw& d, int nw, int nl, bool scaled);
  // The size a ball of w x l is painted at (fw x fl), recording it among its look's balls.
  void onLadder(const BallLook& look, int w, int l, int& fw, int& fl);
  // Paints the body sprite over its halo, folded for plain blending over `backdrop_`.
  void paintHalo(const PixelView& out, const SpriteDraw& body, int w, int h, float heading, const GlowDraw& halo,
                 int glowDiameter, Vector2 glowCentre);

  RenderBackend* backend_ = nullptr;
  OutputPixels out_;
  bool direct_ = false;  // blending into out_
  bool queued_ = false;  // the back end holds copies not yet drawn into out_
  std::uint32_t directDraws_ = 0;
  SpriteFrameCache frames_;
  std::vector<std::uint8_t> scratchA_, scratchB_;
  Color backdrop_;
  bool shortcuts_ = true;
  std::uint64_t scaledInstead_ = 0;
  std::uint64_t stoodIn_ = 0;
  std::uint64_t laddered_ = 0;
  std::int64_t frame_ = 0;
  struct LadderAnchor {
    std::uint64_t look = 0;
    std::int64_t frame = -2;            // the frame `nextW` and `nextL` belong to
    std::int16_t w = 0, l = 0;          // the look's largest ball in the frame before
    std::int16_t nextW = 0, nextL = 0;  // its largest so far in `frame`
  };
  std::array<LadderAnchor, 256> anchors_{};  // open addressing on the look; stale entries reused
};

}  // namespace platform::draw
