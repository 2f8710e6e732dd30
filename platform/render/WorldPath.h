#pragma once
// How the world's things reach the back end. The world drawer works out where each thing lands
// on screen and hands it to one of two paths:
// - the software path (SoftwarePath) draws pre-painted frames at their exact size and heading as
//   unscaled copies, which a software renderer does fastest;
// - the GPU path (GpuPath) draws a few canonical textures per look scaled, turned and tinted, in
//   batches that share one atlas texture, which costs a GPU next to nothing and keeps texture
//   memory and uploads small.
// Internal to the render module's drawing.
#include <algorithm>
#include <cstdint>

#include "platform/math/Color.h"
#include "platform/render/BallPainter.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/WorldView.h"

namespace platform::draw {

// True when a glow `diameter` pixels across, drawn at `alpha` under a ball of w x l pixels, adds
// less than half a colour step anywhere the ball leaves uncovered.
inline bool glowHiddenUnderBall(int w, int l, float diameter, float alpha) {
  return SpriteFactory::glowVisibleRadius(alpha) * diameter * 0.5f <= static_cast<float>(std::min(w, l)) * 0.5f - 1.0f;
}

// A shaded ball (mesh renderer) in output pixels.
struct BallDraw {
  Placement place;
  int width = 0;   // across, whole pixels
  int length = 0;  // along, whole pixels
  BallLook look;
  float alpha = 1.0f;
  float glow = 0.0f;  // material glow drawn under it, 0 for none
  Color glowColor;
};

// A soft round glow in output pixels.
struct GlowDraw {
  Vector2 centre;
  float diameter = 0.0f;
  Color color;  // alpha ignored
  float alpha = 1.0f;
  BlendMode blend = BlendMode::Additive;
};

// A texture region lying flat in the world.
struct SpriteDraw {
  const Texture* texture = nullptr;
  RectI rect;
  Placement place;
  Color tint;
  BlendMode blend = BlendMode::Alpha;
};

class WorldPath {
 public:
  virtual ~WorldPath() = default;
  // Once per engine frame, before the first camera draws.
  virtual void beginFrame() = 0;
  // Per camera: the back end, the quality level and the colour the floor shows on average
  // (what glows baked for plain blending assume lies beneath them).
  virtual void begin(RenderBackend& backend, int quality, Color backdrop) = 0;
  virtual void ball(const BallDraw& d) = 0;
  virtual void glow(const GlowDraw& d) = 0;
  virtual void sprite(const SpriteDraw& d) = 0;
  // A sprite over its own glow, centred on it.
  virtual void spriteWithHalo(const SpriteDraw& body, const GlowDraw& halo) {
    glow(halo);
    sprite(body);
  }
  // Draws whatever is still batched; the back end is free for others afterwards.
  virtual void flush() = 0;
  // Pixel bytes of the textures this path keeps (frames, canonical textures).
  [[nodiscard]] virtual std::size_t bytes() const = 0;
};

}  // namespace platform::draw
