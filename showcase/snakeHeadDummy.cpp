/*
 * Moves the head first, then picks one steering source from where it ended up: the obstacle turn,
 * the way back into the area, or free steering by axes or AI. The trigger callbacks share their
 * state with update through the snake's collision flag and dir. Nothing moves until start has
 * chosen the area.
 */
#include "showcase/snakeHeadDummy.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "showcase/AIDummy.h"
#include "showcase/ShowcaseArea.h"
#include "showcase/snakeDummy.h"

using platform::Collider;
using platform::Vector3;

namespace {
constexpr float kZeroSqr = 1e-10f;
}

void snakeHeadDummy::start() {
  area_ = &showcaseAreaFor(gameObject().engine().scenes().activeSceneName());
  CenterVectorDiff = area_->turnBack;
}

void snakeHeadDummy::glowStep(float dt) {
  const snakeDummy* s = snakeParameters.get();
  platform::SpriteRenderer* g = glow.get();
  if (!s || !g) return;
  platform::Color c = g->color();
  // Alpha moves by at most step and is clamped at the target, so a full fade takes half a second
  // at rate 2.
  const float target = s->speedMultiplier != 1 ? 1.0f : 0.0f;
  const float step = kGlowRate * dt;
  c.a = c.a < target ? std::min(c.a + step, target) : std::max(c.a - step, target);
  g->setColor(c);
}

void snakeHeadDummy::turnToward(Vector3 direction, float dt) {
  const snakeDummy* s = snakeParameters.get();
  // A zero direction has no look rotation, so released axes leave the heading alone.
  if (!s || direction.sqrMagnitude() < kZeroSqr) return;
  platform::Transform& t = transform();
  const platform::Quaternion target = platform::Quaternion::lookRotation(direction, Vector3::up());
  // The fraction applies to the angle still left, so the turn slows as it nears the target: 0.7 at
  // 0.02 s covers 1.4% per frame.
  t.setRotation(platform::Quaternion::slerp(t.rotation(), target, s->rotatingSpeed * dt));
}

void snakeHeadDummy::update() {
  snakeDummy* s = snakeParameters.get();
  if (!s || s->dieing || !area_) return;
  const float dt = platform::Time::deltaTime();
  glowStep(dt);
  platform::Transform& t = transform();
  t.setPosition(t.position() + t.forward() * (s->speed * dt * static_cast<float>(s->speedMultiplier)));
  t.setLocalScale({s->referenceScale, s->referenceScale, s->referenceScale});

  const Vector3 at = t.position();
  isInSideArea = area_->contains(at);
  // A running obstacle turn outranks the area check, even outside the bounds.
  if (isInSideArea && !s->isCollideWithObstacle) {
    if (IsPlayer) {
      turnToward({platform::Input::getAxis("Horizontal"), 0.0f, platform::Input::getAxis("Vertical")}, dt);
    } else if (const AIDummy* ai = aimodule.get()) {
      turnToward(ai->direction, dt);
    }
  } else if (s->isCollideWithObstacle) {
    turnToward({dir.x, 0.0f, dir.z}, dt);
  } else {
    turnToward(CenterVectorDiff - at, dt);
  }
}

void snakeHeadDummy::onTriggerEnter(Collider& other) {
  snakeDummy* s = snakeParameters.get();
  if (!s || s->dieing) return;
  const platform::GameObject& o = other.gameObject();
  if (o.compareTag("Obstacle")) {
    // The first obstacle fixes the escape direction; others touched during the turn do not change
    // it.
    if (!s->isCollideWithObstacle && s->snakePieces.size() >= 2) {
      s->isEnableMovement = false;
      s->isCollideWithObstacle = true;
      dir = transform().position() - o.transform().position();
    }
  } else if (o.compareTag("Obstacle2")) {
    if (AIDummy* ai = aimodule.get()) {
      // Mirrors the course in x and levels it: (1, 0, 1) becomes (-1, 0, 1).
      ai->direction = {-ai->direction.x, 0.0f, ai->direction.z};
      dir = ai->direction;
    }
  }
}

void snakeHeadDummy::onTriggerExit(Collider& other) {
  snakeDummy* s = snakeParameters.get();
  if (!s || s->dieing || !other.gameObject().compareTag("Obstacle")) return;
  s->isEnableMovement = true;
  s->isCollideWithObstacle = false;
}
