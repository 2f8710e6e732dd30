#pragma once
// The head of a snake: moves forward and turns each frame (joystick for the player, the AI's
// direction for a computer snake, away from an obstacle or toward the arena centre after touching
// one or the edge), and decides who dies when snakes touch. A computer snake killed by running
// into the player's snake is news for the match (SnakeMatch::killedByPlayer).
//
// A snake the head went into while contacts passed through (a battle's countdown, the continue
// countdown) stays harmless to it until the head has left every volume of it: a head caught
// inside a body when contacts switch on does not die on that body's next segment. After that the
// rules hold as before.
//
// Frame phases: start schedules the start of movement; the movement step runs in lateUpdate
// (before the snake's, which records and follows); contacts come from the physics step.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class Snake;
class SnakeSteering;

class SnakeHead : public platform::Component {
 public:
  static constexpr float kStartMovementDelay = 0.35f;  // seconds after the head first becomes active

  platform::Ref<Snake> snakeParameters;
  bool IsPlayer = false;
  platform::Ref<SnakeSteering> aimodule;             // a computer snake's behaviour
  platform::Ref<platform::GameObject> snakeHeadObj;  // the head model
  platform::Ref<platform::GameObject> attackingObj;  // reference point for turning to the centre
  platform::Vector3 dir{};                           // head minus obstacle position at contact
  bool isStartMovement = false;
  platform::Vector3 axis{};  // last steering vector read from the joystick

  SnakeHead();

  void startMovement() { isStartMovement = true; }
  void SetColorBasedOnTemplate();
  void Die(platform::Collider& other);
  void Rotate();
  void IaRotate();
  void RotateTowardsTail();
  void RotateTowardsCenter();

  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerStay(platform::Collider& other) override;
  void onTriggerExit(platform::Collider& other) override;

 private:
  // Turns by rotatingSpeed * frame time of the remaining angle toward looking along `direction`.
  void turnToward(platform::Vector3 direction);

  // Another snake's volumes the head is inside since it crossed into them harmlessly.
  struct Crossing {
    platform::Ref<platform::GameObject> snake;  // its root
    int inside = 0;
  };
  [[nodiscard]] Crossing* crossingOf(const platform::GameObject& snakeRoot);
  std::vector<Crossing> crossing_;
};
