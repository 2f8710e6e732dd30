#pragma once
// A food pellet lying on the arena floor. A snake head touching it gets its points (when that
// snake may score), the match hears of the meal (SnakeMatch::snakeAte), and the pellet flies into
// the head for half a second, then goes back to the pool (pellets dropped by dying snakes) or to
// a new random place (the permanent pellets).
//
// Cost: a resting pellet has no per-frame work (no update hook; its passive volume is only
// detected by heads). Only an eaten pellet is stepped, once per frame at the end of the frame,
// by the FoodFlights module, which holds the pellets in flight in one reused list.
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class Collider;
class SphereCollider;
class SpriteRenderer;
class Transform;
}  // namespace platform

class Food final : public platform::Component {
 public:
  static constexpr float kFlightTime = 0.5f;  // seconds from contact to the end of the flight

  float foodValue = 0.0f;                                  // points credited are foodValue * 2, rounded halves to even
  bool beingEat = false;                                   // flying into an eater; contacts are ignored meanwhile
  platform::Ref<platform::SpriteRenderer> spriteRenderer;  // body sprite
  platform::Ref<platform::SpriteRenderer> GlowspriteRenderer;  // larger glow behind it, on its own object
  bool isDestroyable = false;                                  // true: a pooled pellet, deactivated after being eaten
  platform::Ref<platform::SphereCollider> myCollider;          // own contact volume, found at creation

  // Points a pellet of this value credits.
  [[nodiscard]] static int pointsFor(float value) noexcept;

  // Same RGBA colour on the body and the glow.
  void SetColor(platform::Color col);
  // Starts the flight toward the target, read anew every frame; ends one unit below it. Does
  // nothing while the pellet's object is inactive (a routine cannot start there either).
  void moveAndDisappear(platform::Transform& targetTransform);

  void awake() override;
  // The eat rule: a "SnakeHead" volume whose root carries a Snake.
  void onTriggerEnter(platform::Collider& other) override;
  // Deactivated mid-flight: the flight ends where the pellet is, lying again (never stuck flying).
  void onDisable() override;

 private:
  friend class FoodFlights;
  // One step of the flight; false once the flight has completed (and ended).
  bool stepFlight();
  // Lands the pellet: back to the pool or to a new place, volume enabled again.
  void endFlight();

  float lerper_ = 0.0f;  // progress of the flight, 0 at contact
  float lerperTime_ = kFlightTime;
  platform::Vector3 currentPosition_{};  // where the flight began
  platform::Ref<platform::Transform> target_;
  bool listed_ = false;  // in FoodFlights' list
};

// Steps the pellets in flight at the end of every frame, after end-of-frame routines, as the
// pellet's own end-of-frame routine would. Created on the first meal; allocation-free once its
// list has grown to the most pellets ever in flight at once.
class FoodFlights final : public platform::EngineModule {
 public:
  explicit FoodFlights(platform::Engine& engine);
  void endOfFrame(platform::Engine& engine) override;
  void add(Food& food);
  [[nodiscard]] std::size_t flyingCount() const noexcept { return flying_.size(); }

 private:
  std::vector<platform::Ref<Food>> flying_;
};
