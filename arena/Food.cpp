#include "arena/Food.h"

#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"
#include "snake/SnakeMatch.h"

using platform::Vector3;

// Points are twice the food value, rounded: 1.5 gives 3 and 0.7 gives 1.
int Food::pointsFor(float value) noexcept { return platform::roundToInt(value * 2.0f); }

void Food::awake() { myCollider = gameObject().getComponent<platform::SphereCollider>(); }

void Food::SetColor(platform::Color col) {
  if (platform::SpriteRenderer* body = spriteRenderer.get()) body->setColor(col);
  if (platform::SpriteRenderer* glow = GlowspriteRenderer.get()) glow->setColor(col);
}

void Food::onTriggerEnter(platform::Collider& other) {
  platform::GameObject& head = other.gameObject();
  if (beingEat || !head.compareTag("SnakeHead")) return;
  Snake* eater = head.root().getComponent<Snake>();
  if (!eater) return;

  // Computer snakes score only once the population has made its first spawning call.
  if (eater->isPlayer || (eater->thisSnakeIsPhotonAI && Snake::all_AIs_Mine))
    eater->addPointsOnFoodForPlayer(pointsFor(foodValue));

  // The match plays the player's eating sound, takes its new size (and checks a size target).
  if (SnakeMatch* match = SnakeMatch::current.get()) match->raise(SnakeMatch::News::Ate, *eater);

  if (platform::SphereCollider* volume = myCollider.get()) volume->setEnabled(false);
  moveAndDisappear(head.transform());
}

void Food::moveAndDisappear(platform::Transform& targetTransform) {
  if (!gameObject().activeInHierarchy()) return;
  beingEat = true;
  lerper_ = 0.0f;
  lerperTime_ = kFlightTime;
  currentPosition_ = transform().position();
  target_ = &targetTransform;
  // The first step runs at once, as a routine runs up to its first wait.
  if (!stepFlight()) return;
  if (FoodFlights* flights = gameObject().engine().requireModule<FoodFlights>("Food::moveAndDisappear"))
    flights->add(*this);
}

bool Food::stepFlight() {
  platform::Transform* target = target_.get();
  // Tested before advancing: with steps of 0.4 the progress goes 0.4, 0.8, 1.2, and the fourth
  // call ends the flight. A vanished target ends it at once.
  if (lerper_ > 1.0f || !target) {
    endFlight();
    return false;
  }
  lerper_ += platform::Time::deltaTime() / lerperTime_;
  transform().setPosition(Vector3::lerp(currentPosition_, target->position() - Vector3::up(), lerper_));
  return true;
}

void Food::endFlight() {
  // Cleared before the pellet is handed back, so that an onDisable caused by that finds nothing to
  // undo.
  beingEat = false;
  target_.reset();
  if (isDestroyable) {
    PoolingSystem::DestroyAPS(gameObject());
  } else if (FoodManager* manager = FoodManager::instance.get()) {
    manager->reSpawnFood(gameObject());
  }
  if (platform::SphereCollider* volume = myCollider.get()) volume->setEnabled(true);
}

// A pellet deactivated in mid-flight is made edible again for its next use. Its list entry remains
// until endOfFrame sees beingEat cleared.
void Food::onDisable() {
  if (!beingEat) return;
  beingEat = false;
  target_.reset();
  if (platform::SphereCollider* volume = myCollider.get()) volume->setEnabled(true);
}

// ---- FoodFlights ------------------------------------------------------------------------

FoodFlights::FoodFlights(platform::Engine&) { flying_.reserve(256); }

void FoodFlights::add(Food& food) {
  // A pellet reused and eaten again before its old entry is dropped carries on with that entry
  // instead of being stepped twice per frame.
  if (food.listed_) return;
  food.listed_ = true;
  flying_.emplace_back(food);
}

void FoodFlights::endOfFrame(platform::Engine&) {
  // Flights added while stepping (none today) wait for the next frame, after the kept ones.
  const std::size_t count = flying_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Food* food = flying_[i].get();
    if (!food) continue;
    bool flying = food->beingEat;
    if (flying) {
      food->listed_ = false;  // endFlight may deactivate the pellet; keep onDisable out of the list
      flying = food->stepFlight();
      food->listed_ = flying;
    }
    if (flying) {
      // kept never passes i, so packing the survivors forward overwrites no unread entry. With A,
      // B, C and B finished, A and C end in slots 0 and 1.
      flying_[kept++] = flying_[i];
    } else {
      food->listed_ = false;
    }
  }
  const std::size_t added = flying_.size() - count;
  for (std::size_t i = 0; i < added; ++i) flying_[kept + i] = flying_[count + i];
  flying_.resize(kept + added);
}
