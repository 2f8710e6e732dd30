#pragma once
// Visibility reporter on the head model and on every segment model: tells its snake whether any
// piece is seen, so a computer snake nobody sees skips the per-segment following. The player's
// snake ignores the reports: it always follows on screen.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Snake;

class SnakeVisibleCodeMover : public platform::Component {
 public:
  platform::Ref<Snake> mySnake;
  int myPieceIndex = -1;  // index in the snake's visibility flags; -1 until assigned

  void onBecameVisible() override;
  // Scans the snake's flags when this was the last piece in view.
  void onBecameInvisible() override;
};
