#pragma once
// A perspective camera; looks along its transform's forward (+z), up along its transform's up.
// The main camera looks down on the x-z plane.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 2000.0f;
  float aspect = 16.0f / 9.0f;  // width / height; the render module keeps it equal to the output's
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  int depth = 0;  // cameras draw in increasing depth
  Color backgroundColor = Color::hex(0x0B1426);
  bool isMain = false;  // set for the main camera

  // The main camera: the one marked isMain, else the first enabled camera; empty when none.
  [[nodiscard]] static Camera* main();

  // World point -> output pixels (y down) for an output of w x h; z of the result is the view depth.
  [[nodiscard]] Vector3 worldToScreenPoint(Vector3 world, float w, float h) const;
  // Point on the plane y = planeY under an output pixel; false when the ray misses it.
  [[nodiscard]] bool screenToWorldOnPlane(Vector2 screen, float w, float h, float planeY, Vector3& out) const;
  // True when a sphere intersects the view frustum.
  [[nodiscard]] bool seesSphere(Vector3 center, float radius) const;
  // Index of this camera in the render module's list (bit in a renderer's visibility mask).
  [[nodiscard]] int slot() const noexcept { return slot_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderModule;
  int slot_ = -1;
};

}  // namespace platform
