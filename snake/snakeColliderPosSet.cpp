/*
 * Overwrites only z, keeping x and y, and stays put without a head.
 */
#include "snake/snakeColliderPosSet.h"

#include "platform/core/GameObject.h"

void snakeColliderPosSet::update() {
  platform::GameObject* head = snakeHead.get();
  if (!head) return;
  platform::Vector3 p = transform().position();
  p.z = head->transform().position().z;
  transform().setPosition(p);
}
