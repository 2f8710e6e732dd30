/*
 * Steers a showcase snake by writing direction and sprint. start begins the random re-aiming only
 * on the skin page; the trigger callbacks do not check the scene and overwrite the same direction,
 * so the latest writer wins until the next re-aim or contact.
 */
#include "showcase/AIDummy.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "showcase/ShowcaseArea.h"

using platform::GameObject;
using platform::Vector3;

Vector3 AIDummy::position() const { return transform().position(); }

void AIDummy::start() {
  if (isSkinPageScene(gameObject().engine().scenes().activeSceneName())) startCoroutine(wander());
}

platform::Routine AIDummy::wander() {
  y0_ = position().y;
  const platform::WaitForSeconds pause{kWanderEvery};
  for (;;) {
    const Vector3 r = platform::Random::insideUnitSphere() * kWanderRadius;
    const Vector3 at = position();
    // The horizontal offset from the head to the random point: from x 20 to a point at x 35 gives
    // 15.
    direction = {r.x - at.x, y0_, r.z - at.z};
    co_await pause;
  }
}

void AIDummy::onTriggerEnter(platform::Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.compareTag("Food")) {
    const Vector3 own = position();
    direction = o.transform().position() - own;
    direction.y = own.y;
  } else if (o.compareTag("snakeHead")) {
    // Toward the other head, as the food chase turns toward food (the difference, not the sum).
    const Vector3 own = position();
    direction = o.transform().position() - own;
    direction.y = own.y;
    sprint = true;
  }
}

void AIDummy::onTriggerStay(platform::Collider& other) {
  GameObject& o = other.gameObject();
  // The snake's own segments share its root and are skipped, otherwise it would turn away from its
  // own body.
  if (!o.compareTag("Snake") || &o.root() == &gameObject().root()) return;
  const Vector3 own = position();
  direction = own - o.transform().position();
  direction.y = own.y;
  sprint = platform::Random::range(0, 7) == 0;
}
