#pragma once
// Moves and turns the player's direction arrow while the joystick is held: the arrow glides to
// 500 x the joystick vector ahead of the head and turns to point along it. A zero vector leaves
// it where it is; on a computer snake's head it does nothing. Sits on the arrow object, which
// the snake shows on press and hides on release.
//
// Frame phase: lateUpdate. Build the arrow after its snake so it reads the head's new position.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class Transform;
}

class Snake;

class DirectionArrowController : public platform::Component {
 public:
  static constexpr float kLeadDistance = 500.0f;  // world units ahead per unit of joystick length
  static constexpr float kTurnRate = 10.0f;       // slerp fraction per second of frame time
  static constexpr float kMoveRate = 20.0f;       // lerp fraction per second of frame time

  platform::Ref<platform::Transform> SnakeHeadTrans;  // set in the scene
  bool IsPlayer = false;
  platform::Ref<Snake> snakeParameters;
  platform::Vector3 axis{};             // the joystick vector this frame
  platform::Vector3 newPosition{};      // where the arrow is heading
  platform::Vector3 currentPosition{};  // the head's world position this frame

  void start() override;
  void lateUpdate() override;
};
