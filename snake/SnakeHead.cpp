/*
 * Moves a snake's head forward each frame, chooses what it turns toward, and turns trigger
 * contacts into deaths or a change of steering. The contact callbacks set isEnableMovement and
 * isCollideWithObstacle on the snake; the late step reads them to pick normal steering, veering
 * off an obstacle or heading back inward. Harmless crossings are counted per other snake, so
 * entries and exits have to balance before that snake can kill. Movement waits for the delayed
 * start and the match's permission.
 */
#include "snake/SnakeHead.h"

#include "input/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"
#include "snake/SnakeMatch.h"
#include "snake/SnakeSteering.h"

using platform::Collider;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {
// Compared with a squared length, so directions shorter than 0.00001 count as none.
constexpr float kZeroSqr = 1e-10f;
constexpr std::size_t kCrossings = 16;  // snakes crossed at once in a crowded countdown

bool isSnakeVolume(const GameObject& o) { return o.compareTag("Snake") || o.compareTag("SnakeHead"); }
}  // namespace

// Reserved when built, so that a snake built ahead of its arrival allocates nothing when it comes.
SnakeHead::SnakeHead() { crossing_.reserve(kCrossings); }

// A head made inactive (dead, pooled) starts its next life inside nothing.
void SnakeHead::onDisable() { crossing_.clear(); }

// The result points into crossing_ and holds only until an entry is erased.
SnakeHead::Crossing* SnakeHead::crossingOf(const GameObject& snakeRoot) {
  for (Crossing& c : crossing_)
    if (c.snake.get() == &snakeRoot) return &c;
  return nullptr;
}

void SnakeHead::start() {
  // Set before the colouring below, which picks the skin by the snake's flag.
  if (Snake* s = snakeParameters.get()) s->isPlayer = IsPlayer;
  SetColorBasedOnTemplate();
  invoke("startMovement", kStartMovementDelay, [this] { startMovement(); });
}

void SnakeHead::SetColorBasedOnTemplate() {
  const SnakeMatch* match = SnakeMatch::current.get();
  Snake* s = snakeParameters.get();
  GameObject* model = snakeHeadObj.get();
  if (!match || !s || !model) return;
  auto* mesh = model->getComponent<platform::MeshRenderer>();
  const int k = s->isPlayer ? match->playerSkin() : s->MaterialIndex;
  // A skin index outside the list leaves the model with the material it already wears.
  if (!mesh || k < 0 || k >= static_cast<int>(match->snakeMaterials2.size())) return;
  mesh->material = match->snakeMaterials2[static_cast<std::size_t>(k)];
}

void SnakeHead::lateUpdate() {
  Snake* s = snakeParameters.get();
  const SnakeMatch* match = SnakeMatch::current.get();
  if (!isStartMovement || !s || s->dieing || !match || !match->snakesMayMove()) return;
  platform::Transform& t = transform();
  const float dt = platform::Time::deltaTime();
  // Uses the heading from before this frame's turn. Speed 5, multiplier 2 and a 0.02 s frame give
  // a step of 0.2 units.
  t.setPosition(t.position() + t.forward() * (s->speed * dt * static_cast<float>(s->speedMultiplier)));
  t.setLocalScale({s->referenceScale, s->referenceScale, s->referenceScale});
  if (s->isEnableMovement) {
    if (s->isPlayer) {
      Rotate();
    } else {
      IaRotate();
    }
  } else if (s->isCollideWithObstacle) {
    RotateTowardsTail();
  } else {
    RotateTowardsCenter();
  }
}

void SnakeHead::turnToward(Vector3 direction) {
  const Snake* s = snakeParameters.get();
  if (!s || direction.sqrMagnitude() < kZeroSqr) return;
  platform::Transform& t = transform();
  const Quaternion target = Quaternion::lookRotation(direction, Vector3::up());
  // The factor is a share of the angle left: with rotatingSpeed 5 and a 0.02 s frame, a 90 degree
  // gap closes by 9 degrees, then by 8.1.
  t.setRotation(Quaternion::slerp(t.rotation(), target, s->rotatingSpeed * platform::Time::deltaTime()));
}

void SnakeHead::Rotate() {
  const Virtualjoystick* joystick = Virtualjoystick::mee.get();
  // A centred stick gives a zero vector, which turnToward ignores, so the heading is kept.
  axis = joystick ? Vector3(joystick->Horizontal(), 0.0f, joystick->Vertical()) : Vector3::zero();
  turnToward(axis);
}

void SnakeHead::IaRotate() {
  if (const SnakeSteering* ai = aimodule.get()) turnToward(ai->direction);
}

void SnakeHead::RotateTowardsTail() { turnToward({dir.x, 0.0f, dir.z}); }

void SnakeHead::RotateTowardsCenter() {
  // The negated position is the direction from the reference object to the world origin.
  if (const GameObject* ref = attackingObj.get()) turnToward(-ref->transform().position());
}

void SnakeHead::onTriggerEnter(Collider& other) {
  Snake* s = snakeParameters.get();
  if (!s || s->dieing) return;
  GameObject& otherObject = other.gameObject();
  // Comparing roots keeps a head from reacting to its own body.
  if (isSnakeVolume(otherObject) && &otherObject.root() != &gameObject().root()) {
    const SnakeMatch* match = SnakeMatch::current.get();
    GameObject& otherRoot = otherObject.root();
    if (Crossing* c = crossingOf(otherRoot)) {
      ++c->inside;  // still inside a snake it crossed harmlessly
    } else if (match && !match->contactsKill()) {
      // At capacity a further crossing goes unrecorded, so the list never allocates during a
      // contact.
      if (crossing_.size() < crossing_.capacity()) crossing_.push_back({&otherRoot, 1});
    } else if (match) {
      const SnakeHead* otherHead = otherObject.getComponent<SnakeHead>();
      const Snake* otherSnake = otherHead ? otherHead->snakeParameters.get() : nullptr;
      // A volume without a SnakeHead kills outright. Head to head, this one dies only against
      // strictly more points: 300 against 500 dies, 400 against 400 does not.
      if (!otherHead || (otherSnake && otherSnake->points > s->points)) Die(other);
    }
  }
  if (otherObject.compareTag("EndPath")) {
    s->isEnableMovement = false;
    s->isCollideWithObstacle = false;
    if (SnakeSteering* ai = aimodule.get()) ai->direction = Vector3::zero();
  }
  if (otherObject.compareTag("Obstacle") && s->snakePieces.size() >= 2) {
    s->isEnableMovement = false;
    s->isCollideWithObstacle = true;
    dir = transform().position() - otherObject.transform().position();
  }
}

// Reasserts the edge state while contact lasts, because leaving an obstacle meanwhile would switch
// normal steering back on.
void SnakeHead::onTriggerStay(Collider& other) {
  if (!other.gameObject().compareTag("EndPath")) return;
  Snake* s = snakeParameters.get();
  if (!s) return;
  s->isEnableMovement = false;
  s->isCollideWithObstacle = false;
  if (SnakeSteering* ai = aimodule.get()) ai->direction = Vector3::zero();
}

void SnakeHead::onTriggerExit(Collider& other) {
  GameObject& o = other.gameObject();
  if (isSnakeVolume(o)) {
    Crossing* c = crossingOf(o.root());
    // With two volumes entered, the first exit leaves inside at 1 and the snake stays harmless;
    // the second brings 0 and drops the entry.
    if (c && --c->inside <= 0) std::erase_if(crossing_, [](const Crossing& x) { return x.inside <= 0; });
    return;
  }
  if (!o.compareTag("EndPath") && !o.compareTag("Obstacle")) return;
  Snake* s = snakeParameters.get();
  if (!s) return;
  s->isEnableMovement = true;
  s->isCollideWithObstacle = false;
}

void SnakeHead::Die(Collider& other) {
  Snake* s = snakeParameters.get();
  if (!s) return;
  // Runs before the kill is raised, so listeners hear of the death first.
  s->DeathRoutine();
  if (s->isPlayer) return;
  SnakeMatch* match = SnakeMatch::current.get();
  if (!match) return;
  const int playerLayer = platform::Layers::fromName("snake1");
  if (playerLayer >= 0 && other.gameObject().layer() == playerLayer) match->raise(SnakeMatch::News::KilledByPlayer, *s);
}
