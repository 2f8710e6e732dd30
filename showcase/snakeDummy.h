#pragma once
// A decorative snake of the menu and the skin page: a lighter cousin of the match snake. Its
// segments are placed in the scene beforehand and each chases the piece in front of it
// (PieceDummy); it never grows, eats, dies or records a path, and always runs at its sprint
// multiplier. The head (snakeHeadDummy) moves and steers it.
//
// Frame phases: set-up at creation (the segments attach themselves) and at first activation;
// it has no per-frame step of its own.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class Transform;
}

class snakeHeadDummy;

class snakeDummy : public platform::Component {
 public:
  float speed = 5.0f;          // head speed, world units per second
  float rotatingSpeed = 0.7f;  // slerp fraction per second of frame time
  int speedMultiplier = 2;
  int originalSpeedMultiplier = 2;
  platform::Ref<snakeHeadDummy> SnakeHead;
  // The head, then the pre-placed segments (children of the snake root once attached).
  std::vector<platform::Ref<platform::Transform>> snakePieces;
  bool isPlayer = false;
  bool dieing = false;  // nothing sets it: a showcase snake never dies
  float referenceScale = 1.0f;
  bool isEnableMovement = false;
  bool isCollideWithObstacle = false;  // turning away from an obstacle
  // The match snake's growth numbers, kept under their names; the showcase reads none of them.
  int startingPoints = 250, pieceForPoints = 25, pointsForScale = 250, scalablePiecesCount = 5;
  float scaleOffset = 0.05f, sprintScaleValue = 0.2f;

  // A player-marked showcase snake, registered at its first activation.
  static inline platform::Registered<snakeDummy> player;

  void awake() override;
  void start() override;
};
