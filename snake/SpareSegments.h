#pragma once
// Gives every snake of the match, once, the segments its growth target needs plus a spare stock,
// parked in its own free list, so that growing during play reuses parked segments instead of
// building objects. Also sizes the snake's per-piece lists and its root's child list once, so that
// adding those segments later allocates nothing either.
//
// Snakes are queued as the match announces them (their first activation) and stocked at the end
// of that frame, after every behaviour has run.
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
  void stock(Snake& snake) const;

  std::vector<platform::Ref<Snake>> waiting_;
  std::vector<platform::Ref<Snake>> stocked_;
  platform::Subscription joined_;
};
