#pragma once
// Turns its object (an arrow pointing up at rest) toward the practice stick's direction, so a
// player trying the stick sees where it would steer.
#include "platform/core/Component.h"

class PracticeArrow final : public platform::Component {
 public:
  void update() override;
};
