#pragma once
// What a computer snake's head steers toward and whether the snake sprints: written by its
// behaviour (AI, one layer up), read by the head and the snake each frame. The head clears the
// direction at the arena's edge.
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

class SnakeSteering : public platform::Component {
 public:
  platform::Vector3 direction{};  // zero: keep the present heading
  bool sprint = false;
};
