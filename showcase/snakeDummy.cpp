/*
 * Hands each pre-placed segment its index when the snake is created, then at first activation
 * switches movement on and takes the player mark from the head.
 */
#include "showcase/snakeDummy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "showcase/PieceDummy.h"
#include "showcase/snakeHeadDummy.h"

void snakeDummy::awake() {
  // Slot 0 is the head.
  for (std::size_t i = 1; i < snakePieces.size(); ++i)
    if (platform::Transform* t = snakePieces[i].get())
      if (auto* piece = t->gameObject().getComponent<PieceDummy>()) piece->InitializePiece(static_cast<int>(i), *this);
}

void snakeDummy::start() {
  isEnableMovement = true;
  isCollideWithObstacle = false;
  originalSpeedMultiplier = speedMultiplier;
  if (const snakeHeadDummy* head = SnakeHead.get()) isPlayer = head->IsPlayer;
  if (isPlayer) player = this;
}
