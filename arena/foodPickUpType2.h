#pragma once
// A flat pickup that scatters: setPosition() jumps it to an object, then each physics step eases it
// toward a point a short random distance away, kept inside a rectangle of the x–y plane. Its
// contact volume is off for the first 0.2 s of a scatter. Nothing in the game calls it yet.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class foodPickUpType2 : public platform::Component {
 public:
  static constexpr float kScatterRadius = 5.0f;
  static constexpr float kCollisionDelay = 0.2f;  // seconds before the volume is enabled again

  platform::Vector3 targetPos{};  // where the pickup is heading
  float minX = -27.5f;
  float maxX = 27.5f;
  float minY = -28.0f;
  float maxY = 28.0f;

  // Scatters from Obj's position: new random scale 0.5..0.9, volume off for kCollisionDelay.
  void setPosition(platform::GameObject& Obj);
  void enableCollistion();

  void awake() override;
  // Eases toward targetPos by 2 × the step length of the way.
  void fixedUpdate() override;

 private:
  platform::Ref<platform::Collider> volume_;  // the circle volume on this object
};
