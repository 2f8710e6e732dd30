#pragma once
// The camera of the menu and the skin page: glides after one showcase snake's head, 50 units
// behind it toward -z, rising as the snake's scale grows. Holds still without a snake.
//
// Frame phase: lateUpdate, after every head and segment has moved.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
}

class snakeDummy;

class CameraManagerDummy : public platform::Component {
 public:
  static constexpr float kHeightPerScale = 50.0f;
  static constexpr float kFollowRate = 10.0f;  // lerp fraction per second of frame time
  static constexpr float kBehind = 50.0f;      // toward -z of the head

  platform::Ref<snakeDummy> playerSnake;  // set in the scene
  platform::Ref<platform::Camera> cam;
  float initialPosY = 0.0f;

  void start() override;
  void lateUpdate() override;
};
