// The start of a battle's fight is fair: a head caught inside another snake's body when contacts
// switch on does not die on that body. Battles over several seeds, the player steered by a fixed
// pattern through the lined-up field during the waiting and the countdown.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "match/MatchSettings.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kEarly = 1.5;  // seconds of fight in which a death counts as an unfair start

// The other snakes whose volumes the player's head overlaps now.
std::vector<const GameObject*> bodiesAround(const Snake& player) {
  std::vector<const GameObject*> out;
  const auto* head = player.SnakeHead->gameObject().getComponent<platform::SphereCollider>();
  if (!head) return out;
  std::array<platform::Collider*, 64> hits{};
  const int n = platform::Physics::overlapSphere(head->transform().position(), head->worldRadius(), hits);
  for (int i = 0; i < n; ++i) {
    GameObject& o = hits[static_cast<std::size_t>(i)]->gameObject();
    if (!(o.compareTag("Snake") || o.compareTag("SnakeHead")) || &o.root() == &player.gameObject()) continue;
    out.push_back(&o.root());
  }
  return out;
}

struct Start {
  bool insideAtStart = false;  // the head was inside another snake when contacts switched on
  bool diedEarly = false;
  bool killedByABodyItWasInside = false;
};

// One battle from its creation to kEarly seconds into the fight.
Start playStart(std::uint64_t seed) {
  GameEngine engine;
  platform::Random::seed(seed);
  (void)engine.module<platform::InputModule>();
  engine.module<platform::RenderModule>().setBackend(std::make_unique<platform::NullRenderBackend>(1280, 720));
  registerScenes(engine);
  matchRun().settings = MatchSettings::fromSaved(MatchKind::Battle);
  engine.scenes().loadImmediate(kGameSceneName);

  // A fixed pattern: toward the middle of the nearest computer snake's body, again and again, so
  // the head keeps crossing bodies while they are harmless.
  Start out;
  std::vector<const GameObject*> inside;
  std::vector<Snake*> snakes;
  double fightSince = -1.0;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    Virtualjoystick* stick = Virtualjoystick::mee.get();
    if (const Snake* me = Snake::player.get(); stick && me && me->SnakeHead && frame % 10 == 0) {
      const Vector3 head = me->SnakeHead->transform().position();
      snakes.clear();
      engine.findObjectsOfType(snakes);
      float best = 1e30f;
      for (const Snake* other : snakes) {
        if (other->isPlayer || other->snakePieces.size() < 3) continue;
        const Vector3 middle = other->snakePieces[other->snakePieces.size() / 2]->position();
        const float d = (middle - head).sqrMagnitude();
        if (d < best) {
          best = d;
          stick->inputvector = Vector3(middle.x - head.x, 0.0f, middle.z - head.z).normalized();
        }
      }
    }
    engine.runFrames(1, kFrame);
    const SnakeMatch* match = SnakeMatch::current.get();
    Snake* player = Snake::player.get();
    if (!match || !player) continue;
    if (fightSince < 0.0 && match->contactsKill()) {
      fightSince = platform::Time::timeAsDouble();
      inside = bodiesAround(*player);
      out.insideAtStart = !inside.empty();
    }
    if (fightSince < 0.0) continue;
    if (player->dieing) {
      out.diedEarly = true;
      for (const GameObject* killer : bodiesAround(*player))
        for (const GameObject* was : inside) out.killedByABodyItWasInside |= killer == was;
      break;
    }
    if (platform::Time::timeAsDouble() - fightSince > kEarly) break;
  }
  EXPECT_GE(fightSince, 0.0) << "seed " << seed << ": the fight never started";
  return out;
}

// Seeds whose head this pattern leaves inside a body when contacts switch on; before the mend
// each of them died on that body within the first 1.5 s.
constexpr std::uint64_t kCaughtInside[] = {3, 8, 9, 11, 12};

TEST(BattleStartTest, AHeadCaughtInsideABodyWhenContactsSwitchOnDoesNotDieOnIt) {
  for (const std::uint64_t seed : kCaughtInside) {
    const Start s = playStart(seed);
    EXPECT_TRUE(s.insideAtStart) << "seed " << seed << " no longer shows the case";
    EXPECT_FALSE(s.killedByABodyItWasInside) << "seed " << seed;
  }
}

// The measurement behind the seeds above, over forty battles (about 15 s):
//   twistrel_tests --gtest_also_run_disabled_tests --gtest_filter='BattleStartTest.DISABLED_*'
TEST(BattleStartTest, DISABLED_FortyBattlesHaveNoUnfairStart) {
  int inside = 0, early = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const Start s = playStart(seed);
    inside += s.insideAtStart ? 1 : 0;
    early += s.diedEarly ? 1 : 0;
    EXPECT_FALSE(s.killedByABodyItWasInside) << "seed " << seed;
  }
  std::printf("40 battles: the head inside a body at the switch in %d, an early death in %d\n", inside, early);
}

}  // namespace
