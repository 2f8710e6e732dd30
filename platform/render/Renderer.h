#pragma once
// Things the world view draws. Every renderer has world bounds (a sphere) and is tested against
// each camera once per frame; became-visible / became-invisible go to all components of its object.
#include <cstdint>
#include <memory>

#include "platform/core/Colorable.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace platform {

class Camera;

class Renderer : public Component {
 public:
  // Radius of the bounds sphere at unit scale, in local units; scaled by the largest lossy scale axis.
  float boundsRadius = 0.5f;
  int sortingOrder = 0;  // larger draws later (on top)

  [[nodiscard]] bool isVisible() const noexcept { return visibleMask_ != 0; }
  [[nodiscard]] bool isVisibleFrom(const Camera& camera) const noexcept;
  [[nodiscard]] std::uint32_t visibleMask() const noexcept { return visibleMask_; }
  [[nodiscard]] Vector3 boundsCenter() const;
  [[nodiscard]] float worldBoundsRadius() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class RenderModule;
  std::uint32_t visibleMask_ = 0;
  int listIndex_ = -1;
};

// Drawn as a shaded ball sprite tinted by its material (diameter = 2 * boundsRadius * scale).
class MeshRenderer : public Renderer, public Colorable {
 public:
  std::shared_ptr<Material> material;
  // Stretch of the drawn ball along the object's forward / right axes (segments are elongated).
  [[nodiscard]] Color color() const override { return material ? material->color : Color::white(); }
  void setColor(Color c) override {
    if (material) material->color = c;
  }
};

// A flat sprite lying in the x-z plane (or facing the camera when billboard is set).
class SpriteRenderer : public Renderer, public Colorable {
 public:
  std::shared_ptr<Sprite> sprite;  // null: a soft round glow
  Color tint = Color::white();
  bool additive = false;
  bool billboard = false;
  [[nodiscard]] Color color() const override { return tint; }
  void setColor(Color c) override { tint = c; }
};

}  // namespace platform
