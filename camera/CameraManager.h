#pragma once
// The main camera of the match: looks down on the arena and glides after the player's head in
// the x-z plane, rising as the snake grows (referenceScale) so a bigger snake sees more.
// Stays where the scene put it until the player's snake is registered; never turns.
//
// Frame phase: lateUpdate. Build it after the player's snake so it reads the head's new position.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class Camera;
class GameObject;
}  // namespace platform

class Snake;

class CameraManager : public platform::Component {
 public:
  static constexpr float kHeightPerScale = 50.0f;  // world units of height per unit of referenceScale
  static constexpr float kFollowRate = 10.0f;      // lerp fraction per second of frame time

  platform::Ref<platform::Camera> cam;
  float initialPosY = 0.0f;  // the camera's world height when it first became active

  // The player's snake and its head object, set when play starts; empty: the camera holds still.
  struct FollowedSnake {};
  struct FollowedHead {};
  static inline platform::Registered<Snake, FollowedSnake> playerSnake;
  static inline platform::Registered<platform::GameObject, FollowedHead> snakeHead;
  static inline platform::Registered<CameraManager> mee;

  // Hands the player's snake and head to the camera.
  static void setMySnakeAsPlayer(Snake& snake, platform::GameObject& head);

  void awake() override;
  void start() override;
  void lateUpdate() override;
};
