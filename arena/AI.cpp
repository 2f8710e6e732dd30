/*
 * Steers a computer snake by writing a direction and a sprint wish from two sources, timed
 * routines and contacts of the sense volume. Neither source has priority: the last writer wins, so
 * an escape or a chase lasts until the next contact or roaming pass overwrites it. start() begins
 * roaming and schedules EnableAttacking(), which adds the sprint lottery and, for a hunter, moves
 * tempWt to the shorter period that the roaming loop reads before each wait.
 */
#include "arena/AI.h"

#include <span>

#include "arena/Population.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::Collider;
using platform::GameObject;
using platform::Vector3;

namespace {

bool isSnakePart(const GameObject& o) { return o.compareTag("Snake") || o.compareTag("SnakeHead"); }

}  // namespace

Vector3 AI::ownPosition() const { return transform().position(); }

void AI::start() {
  tempWt = &waitForSecDirection1;
  const ::SnakeHead* head = SnakeHead.get();
  if (head && head->IsPlayer) return;
  startCoroutine(changeDirectionRandomlyForRoaming());
  const Snake* snake = head ? head->snakeParameters.get() : nullptr;
  // Either player flag, the head's above or the snake's here, keeps attacking from being enabled.
  // Without a head the object roams but does not attack.
  if (head && !(snake && snake->isPlayer)) invoke("EnableAttacking", kAttackDelay, [this] { EnableAttacking(); });
}

void AI::onDisable() { cancelInvoke("EnableAttacking"); }

void AI::makeRoutinesAhead(std::vector<platform::Routine>& out) {
  out.push_back(changeDirectionRandomlyForRoaming());
  out.push_back(sprintRandomly());
}

void AI::EnableAttacking() {
  startCoroutine(sprintRandomly());
  if (isAttackingPlayer) {
    tempWt = &waitForSecDirection2;
    AIAttctCounter = 0;
  }
}

void AI::roamOnce() {
  if (isAttackingPlayer) {
    // The search runs only at count 0. When prey is found, that same pass aims at it and makes the
    // count 1; the tenth pass still aims, then empties the slot and returns the count to 0, so the
    // eleventh searches again. If nothing is found the count stays 0, the direction is kept and
    // the next pass searches once more.
    if (AIAttctCounter == 0) {
      Collider* found[1] = {nullptr};
      if (platform::Physics::overlapSphere(ownPosition(), kHuntRadius, std::span<Collider*>(found), onlyPlayerMask) > 0)
        hitBuffer[0] = found[0];
    }
    if (const Collider* prey = hitBuffer[0].get()) {
      direction = prey->transform().position() - ownPosition();
      ++AIAttctCounter;
    }
    if (AIAttctCounter == kPreyPasses) {
      hitBuffer[0].reset();
      AIAttctCounter = 0;
    }
    return;
  }
  if (const Population* population = Population::instance.get()) {
    const float x = platform::Random::range(-population->RangeX, population->RangeX);
    const float z = platform::Random::range(-population->RangeZ, population->RangeZ);
    // The random values are a point in the arena; subtracting the own position makes them a
    // direction. Its length is the distance, not 1. Without a population the old direction stays.
    direction = Vector3(x, 0.0f, z) - ownPosition();
  }
}

platform::Routine AI::changeDirectionRandomlyForRoaming() {
  for (;;) {
    roamOnce();
    // The period is read when the wait begins: a switch made meanwhile applies from the next pass.
    co_await *tempWt;
  }
}

platform::Routine AI::sprintRandomly() {
  for (;;) {
    sprint = platform::Random::range(0, 4) == 0;
    co_await waitForSec;
  }
}

void AI::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.compareTag("Food")) {
    Chase(o);
  } else if (o.compareTag("snakeHead")) {
    ChasePlayer(o);
  }
}

void AI::onTriggerStay(Collider& other) {
  GameObject& o = other.gameObject();
  // A snake's own parts carry the same tags and can touch its sense volume. Comparing the roots
  // leaves them out; otherwise the snake would flee from itself.
  if (isSnakePart(o) && &o.root() != &gameObject().root()) Escape(o);
}

void AI::Escape(GameObject& obj) {
  const Vector3 own = ownPosition();
  // Own minus other points away; Chase() subtracts the other way round to point toward its target.
  direction = own - obj.transform().position();
  direction.y = own.y;
  sprint = platform::Random::range(0, 7) == 2;
}

void AI::Chase(GameObject& obj) {
  const Vector3 own = ownPosition();
  direction = obj.transform().position() - own;
  direction.y = own.y;
}

void AI::ChasePlayer(GameObject& obj) {
  // The sum of the two positions would point wherever the arena's origin happens to lie; the
  // difference turns toward the other volume, as the food chase does.
  sprint = true;
  Chase(obj);
}
