#pragma once
// The match a snake plays in, as the snake layer sees it. The match manager above is one; on its
// own (a demo, the snake layer's tests) it is an arena where snakes move and contacts kill.
//   - Scene data the snakes read: the skin materials, the player's spawn points and its booster
//     widgets (set by the scene builder).
//   - The switches of the match in progress (may snakes move, do contacts kill, ...): answered
//     by the match flow, read by heads and snakes every frame.
//   - News from the snakes and the pellets, which the layers above listen to: the arena drops a
//     dead snake's food and brings computer snakes back, the match keeps its lists, counters and
//     pages.
//
// News and the physics step: what is raised while the physics step dispatches its contacts (a
// death, the kill that caused it, a meal) is held, and delivered once the step has dispatched
// them all, in the order it was raised. News raised anywhere else (a snake joining at its first
// activation, a death outside a contact) goes out at once. No listener ever runs inside the
// contact dispatch, so what a listener does (food dropped, a snake respawned, a page opened)
// never changes the contacts still to come in that step. Each kind's listeners run in the order
// they were added; the match connects them (match/MatchNews).
//
// Registered as `current` at creation; empty outside a match (snakes then hold still and nothing
// kills them).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class AudioSource;
class Image;
struct Material;
class PhysicsModule;
class Transform;
}  // namespace platform

class Snake;

class SnakeMatch : public platform::Component {
 public:
  // ---- scene data ----
  std::vector<std::shared_ptr<platform::Material>> snakeMaterials;   // even segments, by skin
  std::vector<std::shared_ptr<platform::Material>> snakeMaterials2;  // odd segments and heads
  std::vector<platform::Ref<platform::Transform>> myPlayerSpawnPoses;
  platform::Ref<platform::Image> boosterFillBar;  // the player's booster charge
  platform::Ref<platform::AudioSource> playerBoosterSound;

  // ---- the match in progress (an arena of its own: always) ----
  [[nodiscard]] virtual bool snakesMayMove() const { return true; }
  // Whether a head touching another snake's body (or bigger head) dies.
  [[nodiscard]] virtual bool contactsKill() const { return true; }
  // A test switch: the player's snake ignores every death.
  [[nodiscard]] virtual bool playerCannotDie() const { return false; }
  // The skin index of the player's snake.
  [[nodiscard]] virtual int playerSkin() const { return 0; }

  // ---- news ----
  enum class News : std::uint8_t {
    Joined,          // a snake's first activation, its set-up done
    Died,            // a snake began dying (frozen, not yet handed on)
    KilledByPlayer,  // a computer snake died running into the player's snake
    Ate,             // a pellet credited (or would have credited) its eater
  };
  // Held during the contact dispatch, delivered at once otherwise (see above).
  void raise(News news, Snake& snake);
  platform::Event<Snake&> snakeJoined;
  platform::Event<Snake&> snakeDied;
  platform::Event<Snake&> killedByPlayer;
  platform::Event<Snake&> snakeAte;
  // A snake built ahead of its arrival and parked inactive; it joins later with these points.
  // Listeners make ready now what its arrival would otherwise build.
  platform::Event<Snake&, std::int32_t> snakeParked;

  static inline platform::Registered<SnakeMatch> current;

  // Registers as current and follows the physics step.
  void awake() override;

 private:
  void deliver(News news, Snake& snake);
  void deliverHeld();
  struct Held {
    News news;
    platform::Ref<Snake> snake;
  };
  std::vector<Held> held_;
  platform::PhysicsModule* physics_ = nullptr;
  platform::Subscription stepped_;
};
