#pragma once
// The head of a showcase snake: moves forward at the snake's speed and sprint multiplier and
// turns, inside its scene's area, toward its AIDummy's direction (or by the "Horizontal" and
// "Vertical" axes when player-marked); outside the area, or after touching an "Obstacle", it
// turns back toward the area's turn-back point or away from the obstacle. Its glow fades in
// while the snake runs faster than walking pace.
//
// Frame phase: update (before the segments, which are built after it).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class Collider;
class GameObject;
class SpriteRenderer;
}  // namespace platform

class AIDummy;
class snakeDummy;
struct ShowcaseArea;

class snakeHeadDummy : public platform::Component {
 public:
  static constexpr float kGlowRate = 2.0f;  // alpha per second

  platform::Ref<snakeDummy> snakeParameters;
  bool IsPlayer = false;
  platform::Ref<AIDummy> aimodule;
  platform::Ref<platform::SpriteRenderer> glow;  // its alpha shows the sprint
  platform::Vector3 CenterVectorDiff{};          // the point to turn back to
  platform::Vector3 dir{};                       // what to turn along while turning away from an obstacle
  bool isInSideArea = false;
  platform::Ref<platform::GameObject> snakeHeadObj;  // the head model

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerExit(platform::Collider& other) override;

 private:
  void glowStep(float dt);
  // Turns by rotatingSpeed * frame time of the remaining angle toward looking along `direction`;
  // a zero direction keeps the heading.
  void turnToward(platform::Vector3 direction, float dt);
  const ShowcaseArea* area_ = nullptr;
};
