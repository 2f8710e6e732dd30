/*
 * Each update weighs what an overlap query finds around the head: the best pellet pulls, other
 * snakes and the arena's edge push, and the sum goes out as a unit direction through send(). The
 * strongest snake contact also decides the sprint, which burstLeft_ measures in updates rather
 * than seconds. With drives false, send() and setBoost() still record the heading and sprint but
 * leave the input module alone.
 */
#include "match/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "arena/Population.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::Vector3;

namespace {

constexpr float kAxisBound = 0.1f;     // the joystick's and keyboard's bound: clamping keeps the direction
constexpr float kAheadBonus = 10.0f;   // a pellet ahead counts as this much nearer
constexpr float kEscapeSprint = 0.6f;  // danger weight from which the snake sprints away

Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// A vector too short to have a direction gives zero instead of a division by almost nothing;
// update() relies on this when no pellet was found.
Vector3 unit(Vector3 v) {
  const float len = std::sqrt(v.x * v.x + v.z * v.z);
  return len > 1e-5f ? Vector3(v.x / len, 0.0f, v.z / len) : Vector3::zero();
}

}  // namespace

void Autopilot::update() {
  Snake* snake = Snake::player.get();
  SnakeHead* head = snake ? snake->SnakeHead.get() : nullptr;
  // burstLeft_ is kept here, so an interrupted burst goes on with its remaining updates.
  if (!snake || !head || snake->dieing || !snake->gameObject().activeInHierarchy()) {
    setBoost(false);
    send(Vector3::zero());
    return;
  }

  const Vector3 at = head->transform().position();
  const Vector3 forward = unit(head->transform().forward());
  const float scale = std::max(snake->referenceScale, 1.0f);
  const float sense = senseRadius * scale;
  const float danger = dangerRadius * scale;
  const int n = platform::Physics::overlapSphere(at, sense, hits_);

  const platform::GameObject& self = snake->gameObject();
  Vector3 food{};
  float bestFood = 1e30f;
  Vector3 away{};
  float threat = 0.0f;
  for (int i = 0; i < n; ++i) {
    const platform::Collider* c = hits_[static_cast<std::size_t>(i)];
    platform::GameObject& o = c->gameObject();
    const Vector3 to = flat(c->worldCenter() - at);
    const float d = std::sqrt(to.x * to.x + to.z * to.z);
    if (o.compareTag("Food")) {
      if (d < 1e-3f) continue;
      // The bonus scales with the cosine to the heading: a pellet 12 units straight ahead scores
      // 2, one 5 units behind scores 15, so the farther one wins.
      const float score = d - kAheadBonus * (to.x * forward.x + to.z * forward.z) / d;
      if (score < bestFood) {
        bestFood = score;
        food = to;
      }
    } else if ((o.compareTag("Snake") || o.compareTag("SnakeHead")) && &o.root() != &self) {
      if (d >= danger || d < 1e-3f) continue;
      // Nearer and more ahead weighs more: those are the contacts that kill.
      const float ahead = std::max(0.0f, (to.x * forward.x + to.z * forward.z) / d);
      // With danger 16, a body 4 units dead ahead weighs 0.75 * 1.5 = 1.125 and triggers a sprint;
      // beside the head it weighs 0.375 and only turns the snake.
      const float w = (danger - d) / danger * (0.5f + ahead);
      away = away - to * (w / d);
      // The maximum, not the sum, so many faint contacts don't add up to a sprint.
      threat = std::max(threat, w);
    }
  }

  if (const Population* population = Population::instance.get()) {
    const float mx = population->RangeX - edgeMargin, mz = population->RangeZ - edgeMargin;
    // The push grows from 0 at the margin's inner border to 2 at the edge. With RangeX 500 and a
    // margin of 70, x = 465 gives 35 / 70 * 2 = 1, directed back to the centre.
    if (mx > 0.0f && std::fabs(at.x) > mx) away.x -= std::copysign((std::fabs(at.x) - mx) / edgeMargin * 2.0f, at.x);
    if (mz > 0.0f && std::fabs(at.z) > mz) away.z -= std::copysign((std::fabs(at.z) - mz) / edgeMargin * 2.0f, at.z);
  }

  // A push of length 0.5 already counts as 1 against the pellet's 0.35, so avoiding beats eating.
  Vector3 want = unit(food) * 0.35f + away * 2.0f;
  // Also reached when the pushes and the pull cancel out.
  if (want.sqrMagnitude() < 1e-6f) want = unit(flat(-at)) * 0.05f + forward;  // nothing near: drift inward
  send(unit(want));

  // Sprint away from a close body while the charge lasts, else in short bursts on a full charge.
  if (threat >= kEscapeSprint && snake->spintFillerCount > 0.05) {
    burstLeft_ = std::max(burstLeft_, 20);
  } else if (burstLeft_ == 0 && snake->spintFillerCount >= 1.0 && threat == 0.0f) {
    burstLeft_ = burstFrames;
  }
  // Counted down before the test, so a burst of 20 that isn't renewed holds the button for 19
  // updates.
  if (burstLeft_ > 0) --burstLeft_;
  setBoost(burstLeft_ > 0);
}

void Autopilot::onDisable() {
  setBoost(false);
  send(Vector3::zero());
}

void Autopilot::setBoost(bool on) {
  if (on == boosting_) return;
  if (!drives) {
    boosting_ = on;
    return;
  }
  auto* input = gameObject().engine().findModule<platform::InputModule>();
  // boosting_ is left unchanged without a module, so the next update tries again.
  if (!input) return;
  boosting_ = on;
  input->setVirtualButton("Jump", on);
}

void Autopilot::send(Vector3 axis) {
  heading_ = axis;
  if (!drives) return;
  if (auto* input = gameObject().engine().findModule<platform::InputModule>()) {
    input->setVirtualAxis("Horizontal", axis.x * kAxisBound);
    input->setVirtualAxis("Vertical", axis.z * kAxisBound);
  }
}
