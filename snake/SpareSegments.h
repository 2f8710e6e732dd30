#pragma once
// Gives every snake of the match, once, the segments its growth target needs plus a spare stock,
// parked in its own free list, so that growing during play reuses parked segments instead of
// building objects. Also sizes the snake's per-piece lists and its root's child list once, so that
// adding those segments later allocates nothing either.
//
// Snakes are queued as the match announces them (their first activation) and stocked at the end
// of that frame, after every behaviour has run. A snake parked ahead of its arrival is stocked at
// once, so that its arrival builds nothing.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Snake;

class SpareSegments final : public platform::Component {
 public:
  int computerSpare = 0;
  int playerSpare = 0;

  void start() override;
  void lateUpdate() override;

 private:
  [[nodiscard]] bool stocked(const Snake& snake) const;
  // Stocks a snake holding `pieces` of its body (the head counts) toward `parts` segments; made
  // `ahead` of its arrival, the segments are only built, their creation steps left to its joining.
  void stock(Snake& snake, int pieces, int parts, bool ahead) const;
  // A snake stocked ahead has joined: its segments run their creation steps. False for any other.
  bool wakeBuiltAhead(Snake& snake);

  std::vector<platform::Ref<Snake>> waiting_;
  std::vector<platform::Ref<Snake>> stocked_;
  std::vector<platform::Ref<Snake>> builtAhead_;  // stocked ahead, not joined yet
  platform::Subscription joined_;
  platform::Subscription parked_;
};
