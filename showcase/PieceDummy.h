#pragma once
// One pre-placed segment of a showcase snake: each frame it glides toward the piece in front of
// it and turns to face it. Behind the main menu the segments close up on the piece ahead; on the
// skin page they keep a gap of pieceDistanceOffset times the snake's scale.
//
// Frame phase: update (segments are built after their head, so they follow its new position).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class Transform;
}

class snakeDummy;

class PieceDummy : public platform::Component {
 public:
  static constexpr float kFollowRate = 10.0f;  // lerp fraction per second of frame time

  int PieceIndex = 0;  // 1 = the first segment behind the head
  platform::Ref<snakeDummy> snakeParameters;
  platform::Ref<platform::Transform> reference;  // the piece in front
  float pieceDistanceOffset = 1.3f;              // gap behind the piece in front, in root x scales
  platform::Vector3 referencePosition{};         // this frame's target

  // Attaches the segment to the snake root (keeping its place) and takes piece index - 1 as
  // its reference.
  void InitializePiece(int index, snakeDummy& snake);

  void start() override;
  void update() override;
};
