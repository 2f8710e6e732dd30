#include "snake/SpareSegments.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "snake/Snake.h"
#include "snake/SnakeMatch.h"

using platform::GameObject;
using platform::Vector3;

namespace {
constexpr Vector3 kParking{5000.0f, 0.0f, 0.0f};  // where removed segments wait too
constexpr std::size_t kExpectedSnakes = 64;       // a battle's fifty and their respawns
}  // namespace

void SpareSegments::start() {
  waiting_.reserve(kExpectedSnakes);
  stocked_.reserve(kExpectedSnakes);
  builtAhead_.reserve(kExpectedSnakes);
  SnakeMatch* match = SnakeMatch::current.get();
  if (!match) return;
  const platform::Ref<SpareSegments> self(this);
  joined_ = platform::Subscription(match->snakeJoined, [self](Snake& snake) {
    if (SpareSegments* spare = self.get()) spare->waiting_.emplace_back(&snake);
  });
  parked_ = platform::Subscription(match->snakeParked, [self](Snake& snake, std::int32_t points) {
    SpareSegments* spare = self.get();
    if (!spare || spare->stocked(snake)) return;
    // Not awake yet: its head becomes its first piece when it is.
    spare->stock(snake, 1, snake.partsForPoints(points), true);
    spare->stocked_.emplace_back(&snake);
    spare->builtAhead_.emplace_back(&snake);
  });
}

void SpareSegments::lateUpdate() {
  if (waiting_.empty()) return;
  for (const platform::Ref<Snake>& ref : waiting_) {
    Snake* snake = ref.get();
    if (!snake) continue;
    if (wakeBuiltAhead(*snake)) continue;
    // A snake brought back from the pool joins again; it kept its stock.
    if (stocked(*snake)) continue;
    stock(*snake, static_cast<int>(snake->snakePieces.size()), snake->snakePartsBasedOnFood, false);
    stocked_.emplace_back(snake);
  }
  waiting_.clear();
}

bool SpareSegments::stocked(const Snake& snake) const {
  return std::any_of(stocked_.begin(), stocked_.end(),
                     [&](const platform::Ref<Snake>& r) { return r.get() == &snake; });
}

bool SpareSegments::wakeBuiltAhead(Snake& snake) {
  const auto it = std::find_if(builtAhead_.begin(), builtAhead_.end(),
                               [&](const platform::Ref<Snake>& r) { return r.get() == &snake; });
  if (it == builtAhead_.end()) return false;
  builtAhead_.erase(it);
  // Their creation steps run now, in order, where a stock made on joining would have run them:
  // what they register with (the physics world's volumes among them) sees the same sequence.
  for (const platform::Ref<GameObject>& ref : snake.freePieces)
    if (GameObject* piece = ref.get(); piece && !piece->activeSelf()) {
      piece->setActive(true);
      piece->setActive(false);
    }
  return true;
}

void SpareSegments::stock(Snake& snake, int pieces, int parts, bool ahead) const {
  const int total = std::max(parts, pieces) + (snake.isPlayer ? playerSpare : computerSpare);
  const int make = total - pieces - static_cast<int>(snake.freePieces.size());
  platform::Engine& e = snake.gameObject().engine();
  platform::Transform& root = snake.transform();
  std::vector<GameObject*> made;
  made.reserve(static_cast<std::size_t>(std::max(make, 0)));
  for (int i = 0; i < make; ++i) {
    // The first segment behind the head comes from its own template; growth takes the free list
    // from the front.
    const bool first = pieces == 1 && snake.freePieces.empty() && i == 0;
    const platform::Template& t = first ? snake.snakeFirstPieceTemplate
                                        : (snake.isPlayer ? snake.snakePartPlayerTemplate : snake.snakePartTemplate);
    if (!t) break;
    if (ahead) e.beginBuild();
    GameObject& piece = e.instantiate(t, kParking, platform::Quaternion::identity());
    piece.setActive(false);
    if (ahead) e.endBuild();
    piece.transform().setParent(&root, true);  // grows the root's child list once
    made.push_back(&piece);
    snake.freePieces.emplace_back(&piece);
  }
  for (GameObject* piece : made) piece->transform().setParent(nullptr, true);
  const auto n = static_cast<std::size_t>(total + 1);
  snake.snakePieces.reserve(n);
  snake.freePieces.reserve(n);
  snake.myPointsPos.reserve(n);
  snake.myPointsRot.reserve(n);
  snake.myVisiblePointsMover.reserve(n);
}
