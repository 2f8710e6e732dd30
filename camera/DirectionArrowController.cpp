/*
 * Eases the arrow toward a goal worked out afresh each late frame from the head's position and the
 * joystick vector. lateUpdate depends on start having copied the player flag from the head's
 * component.
 */
#include "camera/DirectionArrowController.h"

#include "input/Virtualjoystick.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::Quaternion;
using platform::Vector3;

void DirectionArrowController::start() {
  const platform::Transform* head = SnakeHeadTrans.get();
  const SnakeHead* h = head ? head->gameObject().getComponent<SnakeHead>() : nullptr;
  if (!h) return;
  IsPlayer = h->IsPlayer;
  snakeParameters = h->snakeParameters;
}

void DirectionArrowController::lateUpdate() {
  if (!IsPlayer) return;
  const platform::Transform* head = SnakeHeadTrans.get();
  const Virtualjoystick* joystick = Virtualjoystick::mee.get();
  if (!head || !joystick) return;
  currentPosition = head->position();
  axis = {joystick->Horizontal(), 0.0f, joystick->Vertical()};
  // A zero vector gives lookRotation no direction to face.
  if (axis == Vector3::zero()) return;
  const float dt = platform::Time::deltaTime();
  const Quaternion q = Quaternion::lookRotation(axis, Vector3::up());
  platform::Transform& t = transform();
  // Direction comes from q and distance from the stick's length: a vector of length 0.5 leads by
  // 250 units.
  newPosition = currentPosition + (q * Vector3::forward()) * (axis.magnitude() * kLeadDistance);
  t.setPositionAndRotation(Vector3::lerp(t.position(), newPosition, dt * kMoveRate),
                           Quaternion::slerp(t.rotation(), q, dt * kTurnRate));
}
