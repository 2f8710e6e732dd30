/*
 * Each scatter picks its target once and leaves the motion to the physics steps, while a named
 * timer ends the contact-free start.
 */
#include "arena/foodPickUpType2.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"

using platform::Vector3;

void foodPickUpType2::awake() { volume_ = gameObject().getComponent<platform::Collider>(); }

void foodPickUpType2::setPosition(platform::GameObject& Obj) {
  // Without this, a timer left from a scatter under 0.2 s ago would enable the volume too early.
  cancelInvoke("enableCollistion");
  transform().setLocalScale(Vector3::one() * platform::Random::range(0.5f, 0.9f));
  if (platform::Collider* volume = volume_.get()) volume->setEnabled(false);
  const Vector3 offset = platform::Random::insideUnitSphere() * kScatterRadius;
  transform().setPosition(Obj.transform().position());
  const Vector3 at = transform().position();
  // The random z is dropped. With Obj at x 26 and an offset of 4, 30 is clamped to the default
  // 27.5.
  targetPos = {platform::clamp(at.x + offset.x, minX, maxX), platform::clamp(at.y + offset.y, minY, maxY), at.z + 0.1f};
  invoke("enableCollistion", kCollisionDelay, [this] { enableCollistion(); });
}

void foodPickUpType2::enableCollistion() {
  if (platform::Collider* volume = volume_.get()) volume->setEnabled(true);
}

void foodPickUpType2::fixedUpdate() {
  // A share of the remaining way, so the pickup slows as it nears: 0.02 s gives 4 %.
  transform().setPosition(Vector3::lerp(transform().position(), targetPos, 2.0f * platform::Time::deltaTime()));
}
