#include "snake/SnakeMatch.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "snake/Snake.h"

namespace {
constexpr std::size_t kHeldPerStep = 64;  // a step's meals and deaths, well above what a battle sees
}  // namespace

void SnakeMatch::awake() {
  current = this;
  held_.reserve(kHeldPerStep);
  physics_ = gameObject().engine().findModule<platform::PhysicsModule>();
  if (!physics_) return;
  const platform::Ref<SnakeMatch> self(this);
  stepped_ = platform::Subscription(physics_->stepped, [self] {
    if (SnakeMatch* match = self.get()) match->deliverHeld();
  });
}

void SnakeMatch::raise(News news, Snake& snake) {
  if (physics_ && physics_->dispatching()) {
    held_.push_back({news, &snake});
    return;
  }
  deliver(news, snake);
}

void SnakeMatch::deliver(News news, Snake& snake) {
  switch (news) {
    case News::Joined: snakeJoined.invoke(snake); break;
    case News::Died: snakeDied.invoke(snake); break;
    case News::KilledByPlayer: killedByPlayer.invoke(snake); break;
    case News::Ate: snakeAte.invoke(snake); break;
  }
}

void SnakeMatch::deliverHeld() {
  // Outside the dispatch: whatever the listeners raise goes out at once, nothing joins held_.
  for (std::size_t i = 0; i < held_.size(); ++i)
    if (Snake* snake = held_[i].snake.get()) deliver(held_[i].news, *snake);
  held_.clear();
}
