#pragma once
// The GPU path: a few canonical textures per look, drawn scaled, turned and tinted by the
// renderer, with no frame per size or heading. They share the pages of one atlas, so a run of
// draws with one blend mode goes to the renderer as a single batch of triangles.
// - A ball is three quads: a soft shadow (quality 2), the look's albedo turned with its heading,
//   and a light overlay common to every look whose texture coordinates turn the other way, so
//   the light stays where it is on screen as paintBall has it. Each comes in a few size levels
//   (16 to 128 pixels) so it is never drawn at less than half its size.
// - A glow is a white glow tinted by its vertices plus a small core towards white.
// - A sprite is a copy of its region in the atlas (or its own texture when large), tinted.
#include <cstdint>
#include <vector>

#include "platform/render/SpriteFrameCache.h"
#include "platform/render/WorldPath.h"

namespace platform::draw {

class GpuPath final : public WorldPath {
 public:
  GpuPath();
  void beginFrame() override { store_.beginFrame(); }
  void begin(RenderBackend& backend, int quality, Color backdrop) override;
  void ball(const BallDraw& d) override;
  void glow(const GlowDraw& d) override;
  void sprite(const SpriteDraw& d) override;
  void flush() override;
  [[nodiscard]] std::size_t bytes() const override { return store_.bytes(); }

  [[nodiscard]] const SpriteFrameCache& store() const noexcept { return store_; }

 private:
  enum class Layer : std::uint8_t { Shadow, Albedo, Light, Glow, GlowCore, Sprite };
  // The canonical texture of a layer at a size level, painted on first use; empty when the atlas
  // has no room for it this frame.
  SpriteFrameCache::Frame canonical(Layer layer, int level, const BallLook* look = nullptr);
  // A quad with corners in screen pixels (front left, front right, back right, back left) and
  // their texel positions on `texture`.
  void quad(const Texture& texture, BlendMode blend, const Vector2 (&corners)[4], const Vector2 (&texels)[4], Color c);
  // Corners of a placement's box grown by `grow`, turned with its heading, moved by `offset`.
  static void corners(const Placement& p, float grow, Vector2 offset, Vector2 (&out)[4]);

  RenderBackend* backend_ = nullptr;
  SpriteFrameCache store_;
  const Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<Vertex2D> vertices_;
  std::vector<int> indices_;
};

}  // namespace platform::draw
