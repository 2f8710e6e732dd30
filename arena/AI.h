#pragma once
// A snake's behaviour component, on the object that carries its sense volume (a child of the
// head, so it moves with it). Holds what the snake and its head read each frame: the wanted
// steering direction and the sprint wish. The roaming, fleeing, chasing and sprint-lottery
// drivers that write them come with the computer-snake behaviour.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class SnakeHead;

class AI : public platform::Component {
 public:
  platform::Vector3 direction{};  // zero: keep the present heading
  bool sprint = false;
  bool isAttackingPlayer = false;  // a hunter; decided by the snake at its first activation
  platform::Ref<::SnakeHead> SnakeHead;
};
