#include "camera/CameraManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"

using platform::Vector3;

namespace {
constexpr int kTargetFrameRate = 60;  // the booster charge drains and refills per frame
}

void CameraManager::setMySnakeAsPlayer(Snake& snake, platform::GameObject& head) {
  playerSnake = &snake;
  snakeHead = &head;
}

void CameraManager::awake() { mee = this; }

void CameraManager::start() {
  platform::Time::setTargetFrameRate(kTargetFrameRate);
  cam = gameObject().getComponent<platform::Camera>();
  // The camera sends no pointer events to scene objects: in this engine pointers only ever reach
  // interface widgets, so there is no event mask to clear.
  initialPosY = transform().position().y;
}

void CameraManager::lateUpdate() {
  const Snake* snake = playerSnake.get();
  const platform::GameObject* head = snakeHead.get();
  if (!snake || !head) return;
  const Vector3 h = head->transform().position();
  const float s = snake->referenceScale;
  const Vector3 target{h.x, initialPosY + (s - 1.0f) * kHeightPerScale, h.z};
  platform::Transform& t = transform();
  // A frame of 0.1 s or longer lands on the target exactly.
  const float f = platform::Time::deltaTime() * kFollowRate;
  t.setPosition(f >= 1.0f ? target : Vector3::lerp(t.position(), target, f));
}
