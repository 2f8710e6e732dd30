#pragma once
// Things the world view draws. Every renderer has world bounds (a sphere) and is tested against
// each camera once per frame; became-visible / became-invisible go to all components of its object.
#include <cstdint>
#include <memory>

#include "platform/core/Colorable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TransformObserver.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace platform {

class Camera;

// What the world drawer draws for a renderer; Custom renderers take part in visibility only.
enum class RendererKind : std::uint8_t { Custom, Mesh, Sprite, Particles };

class Renderer : public Component {
 public:
  Renderer() = default;
  int sortingOrder = 0;  // larger draws later (on top)

  // Radius of the bounds sphere at unit scale, in local units; scaled by the largest lossy scale axis.
  [[nodiscard]] float boundsRadius() const noexcept { return boundsRadius_; }
  void setBoundsRadius(float radius) noexcept {
    if (radius == boundsRadius_) return;
    boundsRadius_ = radius;
    observer_.markChanged();
  }

  [[nodiscard]] bool isVisible() const noexcept { return visibleMask_ != 0; }
  [[nodiscard]] bool isVisibleFrom(const Camera& camera) const noexcept;
  [[nodiscard]] std::uint32_t visibleMask() const noexcept { return visibleMask_; }
  [[nodiscard]] Vector3 boundsCenter() const;
  [[nodiscard]] float worldBoundsRadius() const;

  [[nodiscard]] RendererKind kind() const noexcept { return kind_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  explicit Renderer(RendererKind kind) noexcept : kind_(kind) {}

 private:
  friend class RenderModule;
  float boundsRadius_ = 0.5f;
  std::uint32_t visibleMask_ = 0;
  int listIndex_ = -1;  // place in the render module's lists while enabled
  // Tells the render module when the world bounds need recomputing (most renderers rest).
  TransformObserver observer_;
  RendererKind kind_ = RendererKind::Custom;
};

// Drawn as a shaded ball sprite tinted by its material: an ellipse 2 * boundsRadius() * |lossy
// scale x| across and 2 * boundsRadius() * |lossy scale z| along the object's heading in the x-z
// plane, sized at its depth and turned with that heading (the pattern turns, the light stays).
// A null material draws a white ball.
class MeshRenderer : public Renderer, public Colorable {
 public:
  MeshRenderer() noexcept : Renderer(RendererKind::Mesh) {}
  std::shared_ptr<Material> material;
  [[nodiscard]] Color color() const override { return material ? material->color : Color::white(); }
  void setColor(Color c) override {
    if (material) material->color = c;
  }
};

// A flat sprite lying in the x-z plane, its top towards the object's forward (or facing the
// camera when billboard is set). World size = sprite pixels / pixelsPerUnit * lossy scale (x, z;
// x, y for billboards); a null sprite is a soft round glow 2 * boundsRadius() * scale across.
class SpriteRenderer : public Renderer, public Colorable {
 public:
  SpriteRenderer() noexcept : Renderer(RendererKind::Sprite) {}
  std::shared_ptr<Sprite> sprite;  // null: a soft round glow
  Color tint = Color::white();
  bool additive = false;
  bool billboard = false;
  [[nodiscard]] Color color() const override { return tint; }
  void setColor(Color c) override { tint = c; }

  // A soft glow that belongs to this sprite: an additive null-sprite renderer on the same spot,
  // drawn beneath it (a pellet's glow). Both stay renderers of their own; the software path
  // draws the pair as one copy while both are visible. Null clears it.
  void setHalo(SpriteRenderer* glow);
  [[nodiscard]] SpriteRenderer* halo() const noexcept { return halo_.get(); }
  // The sprite whose halo this renderer is, if any.
  [[nodiscard]] SpriteRenderer* haloOwner() const noexcept { return haloOwner_.get(); }

 private:
  Ref<SpriteRenderer> halo_;
  Ref<SpriteRenderer> haloOwner_;
};

}  // namespace platform
