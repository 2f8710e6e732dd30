#pragma once
// The match a snake plays in, as the snake layer sees it. The match manager above is one; this
// class keeps the snakes from knowing which.
//   - Scene data the snakes read: the skin materials, the player's spawn points and its booster
//     widgets (set by the scene builder).
//   - The switches of the match in progress (may snakes move, do contacts kill, ...): answered
//     by the match flow, read by heads and snakes every frame.
//   - News from the snakes and the pellets, raised as events the layers above listen to: the
//     arena drops a dead snake's food and brings computer snakes back, the match keeps its lists,
//     counters and pages. The scene builder connects the listeners, in the order the effects
//     must happen.
// Set as `current` by the match's creation; empty outside a match (snakes then hold still and
// nothing kills them).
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

  // ---- the match in progress ----
  [[nodiscard]] virtual bool snakesMayMove() const = 0;
  // Whether a head touching another snake's body (or bigger head) dies.
  [[nodiscard]] virtual bool contactsKill() const = 0;
  // A test switch: the player's snake ignores every death.
  [[nodiscard]] virtual bool playerCannotDie() const = 0;
  // The skin index of the player's snake.
  [[nodiscard]] virtual int playerSkin() const = 0;

  // ---- news; listeners run in the order they were added ----
  platform::Event<Snake&> snakeJoined;     // a snake's first activation, its set-up done
  platform::Event<Snake&> snakeDied;       // a snake began dying (frozen, not yet handed on)
  platform::Event<Snake&> killedByPlayer;  // a computer snake died running into the player's snake
  platform::Event<Snake&> snakeAte;        // a pellet credited (or would have credited) its eater

  static inline platform::Registered<SnakeMatch> current;
};
