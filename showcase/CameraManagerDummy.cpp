/*
 * Eases the camera toward a point above and behind the snake's head; start must record the
 * camera's own height first, as lateUpdate builds on it.
 */
#include "showcase/CameraManagerDummy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "showcase/snakeDummy.h"
#include "showcase/snakeHeadDummy.h"

using platform::Vector3;

void CameraManagerDummy::start() {
  cam = gameObject().getComponent<platform::Camera>();
  initialPosY = transform().position().y;
}

void CameraManagerDummy::lateUpdate() {
  const snakeDummy* snake = playerSnake.get();
  const snakeHeadDummy* head = snake ? snake->SnakeHead.get() : nullptr;
  if (!head) return;
  const Vector3 h = head->transform().position();
  // Scale 1 keeps the starting height; scale 1.5 adds (1.5 - 1) * 50 = 25 units.
  const Vector3 target{h.x, initialPosY + (snake->referenceScale - 1.0f) * kHeightPerScale, h.z - kBehind};
  platform::Transform& t = transform();
  t.setPosition(Vector3::lerp(t.position(), target, platform::Time::deltaTime() * kFollowRate));
}
