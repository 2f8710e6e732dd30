/*
 * Arms itself with a delayed call in awake, then copies the target's x, z and heading in each late
 * update; until then, or without a target, the object keeps its last pose.
 */
#include "camera/FollowPlayerCam.h"

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

void FollowPlayerCam::awake() {
  instance = this;
  invoke("SetPlayer", kFollowDelay, [this] { SetPlayer(); });
}

void FollowPlayerCam::lateUpdate() {
  if (!followPlayer) return;
  const platform::Transform* target = player.get();
  if (!target) return;
  platform::Transform& t = transform();
  const platform::Vector3 p = target->position();
  t.setPositionAndRotation({p.x, t.position().y, p.z},
                           platform::Quaternion::euler(90.0f, target->eulerAngles().y, 0.0f));
}
