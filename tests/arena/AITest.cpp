// Computer-snake behaviour: the roaming and hunting routine, the sprint lottery, fleeing and the
// food chase, nothing for the player's snake, and the hunter share.
#include "arena/AI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/time/Time.h"
#include "support/FoodTestWorld.h"

using platform::Collider;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kPlayerMask = 1u << kPlayerSnakeLayer;

AI& aiOf(Snake& s) { return *s.aiModule->gameObject().getComponent<AI>(); }
Vector3 ownPosition(Snake& s) { return s.aiModule->transform().position(); }
Collider& headVolume(Snake& s) { return *s.SnakeHead->gameObject().getComponent<Collider>(); }
Collider& segmentVolume(Snake& s, int i) {
  return *s.snakePieces[static_cast<std::size_t>(i)]->gameObject().getComponent<Collider>();
}

// Heads stand still (play not started), so every direction the routine writes is a target
// relative to a fixed position.
struct AiWorld : FoodTestWorld {
  // Steps frame by frame until `seconds` of game time have passed, calling `each` after each frame.
  template <class F>
  void runFor(float seconds, F&& each) {
    const float end = platform::Time::time() + seconds;
    while (platform::Time::time() < end - 1e-4f) {
      frames(1);
      each();
    }
  }
  // Frames until the body reached its growth target (bounded).
  void grow(const Snake& s) {
    for (int i = 0; i < 400 && static_cast<int>(s.myPointsPos.size()) < s.snakePartsBasedOnFood; ++i) frames(1);
  }
  Snake& hunter(Vector3 at) {
    Snake& s = spawnComputer(at);
    aiOf(s).isAttackingPlayer = true;
    aiOf(s).onlyPlayerMask = kPlayerMask;
    return s;
  }
};

// Times at which `value()` changed while running for `seconds`.
template <class T, class F>
std::vector<float> changeTimes(AiWorld& w, float seconds, F value) {
  std::vector<float> times;
  T last = value();
  w.runFor(seconds, [&] {
    const T now = value();
    if (!(now == last)) times.push_back(platform::Time::time());
    last = now;
  });
  return times;
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5f * kFrame) << "change " << i;
}

// ---- roaming -------------------------------------------------------------------------------

TEST(AIRoamingTest, ANonHunterAimsAtARandomArenaPointAtSetUpAndEveryTenSeconds) {
  AiWorld w;
  Snake& s = w.spawnComputer({30.0f, 0.0f, -40.0f});
  w.frames(1);  // set-up: the first pass
  const float setUp = platform::Time::time();
  const Vector3 own = ownPosition(s);
  ASSERT_NE(aiOf(s).direction, Vector3::zero());

  std::vector<Vector3> targets{aiOf(s).direction + own};
  Vector3 last = aiOf(s).direction;
  std::vector<float> times;
  w.runFor(31.0f, [&] {
    if (aiOf(s).direction != last) {
      times.push_back(platform::Time::time());
      targets.push_back(aiOf(s).direction + own);
      last = aiOf(s).direction;
    }
  });
  expectNear(times, {setUp + 10.0f, setUp + 20.0f, setUp + 30.0f});
  for (const Vector3& t : targets) {
    EXPECT_LE(std::fabs(t.x), w.population->RangeX);
    EXPECT_LE(std::fabs(t.z), w.population->RangeZ);
    EXPECT_NEAR(t.y, 0.0f, 1e-4f);
  }
  EXPECT_EQ(aiOf(s).tempWt, &aiOf(s).waitForSecDirection1);  // not a hunter: stays on 10 s
}

// ---- hunting -------------------------------------------------------------------------------

class AIHunterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    me = &w.spawn(true, {100.0f, 0.0f, 0.0f});
    w.frames(3);  // a physics step has taken the player's volumes onto its layer
    h = &w.hunter({0.0f, 0.0f, 0.0f});
    w.frames(1);
    setUp = platform::Time::time();
  }
  // Direction aims at the player's snake (any of its volumes: head, sense volume or body).
  [[nodiscard]] bool aimsAtPlayer() const {
    const Vector3 target = aiOf(*h).direction + ownPosition(*h);
    return Vector3::distance(target, me->SnakeHead->transform().position()) < 20.0f;
  }
  void moveTo(Vector3 at) const { me->transform().setPosition(at); }

  AiWorld w;
  Snake* me = nullptr;
  Snake* h = nullptr;
  float setUp = 0.0f;
};

TEST_F(AIHunterTest, ReAimsEverySecondAfterTenSecondsAndKeepsOnePreyForTenPasses) {
  EXPECT_TRUE(aimsAtPlayer());
  EXPECT_EQ(aiOf(*h).AIAttctCounter, 1);
  w.runFor(5.0f, [] {});
  EXPECT_EQ(aiOf(*h).tempWt, &aiOf(*h).waitForSecDirection2);  // EnableAttacking
  EXPECT_EQ(aiOf(*h).AIAttctCounter, 0);

  // The 10 s wait that was under way still runs out: the second pass comes at 10 s.
  const std::vector<float> counts = [&] {
    std::vector<float> t;
    int last = aiOf(*h).AIAttctCounter;
    w.runFor(20.0f - (platform::Time::time() - setUp) + 0.5f, [&] {
      if (aiOf(*h).AIAttctCounter != last) t.push_back(platform::Time::time() - setUp);
      last = aiOf(*h).AIAttctCounter;
    });
    return t;
  }();
  // Counter 1..9 at passes 10 s..18 s; the pass at 19 s reaches 10 and starts over at 0; 20 s: 1.
  std::vector<float> want;
  for (int pass = 10; pass <= 20; ++pass) want.push_back(static_cast<float>(pass));
  expectNear(counts, want);
  EXPECT_EQ(aiOf(*h).AIAttctCounter, 1);
  EXPECT_TRUE(aiOf(*h).hitBuffer[0]);
}

TEST_F(AIHunterTest, FollowsItsPreyOutOfRangeUntilTheTenthPassThenKeepsItsHeading) {
  w.runFor(10.5f, [] {});  // the pass at 10 s took the prey
  ASSERT_EQ(aiOf(*h).AIAttctCounter, 1);
  moveTo({600.0f, 0.0f, 0.0f});  // beyond the search radius
  w.runFor(1.0f, [] {});
  EXPECT_TRUE(aimsAtPlayer()) << "the prey is followed even 600 units away";
  w.runFor(8.0f, [] {});  // passes up to 19 s: the tenth clears the prey
  EXPECT_EQ(aiOf(*h).AIAttctCounter, 0);
  EXPECT_FALSE(aiOf(*h).hitBuffer[0]);
  const Vector3 kept = aiOf(*h).direction;

  const std::vector<float> changes = changeTimes<Vector3>(w, 5.0f, [&] { return aiOf(*h).direction; });
  EXPECT_TRUE(changes.empty()) << "no prey in range: the routine leaves the direction alone";
  EXPECT_EQ(aiOf(*h).direction, kept);

  moveTo({-120.0f, 0.0f, 50.0f});  // back in range: found by the next search, within a second
  w.runFor(1.05f, [] {});
  EXPECT_TRUE(aimsAtPlayer());
}

TEST(AIHunterAloneTest, AHunterWithNoPlayerInRangeNeverTurnsByItsRoutine) {
  AiWorld w;
  w.spawn(true, {400.0f, 0.0f, 0.0f});  // 400 units away
  Snake& h = w.hunter({0.0f, 0.0f, 0.0f});
  w.frames(1);
  EXPECT_EQ(aiOf(h).direction, Vector3::zero());
  const std::vector<float> changes = changeTimes<Vector3>(w, 30.0f, [&] { return aiOf(h).direction; });
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(aiOf(h).AIAttctCounter, 0);
}

// ---- sprint lottery ------------------------------------------------------------------------

TEST(AISprintTest, TheLotteryStartsAfterFiveSecondsAndDrawsOneInFourEveryThreeSeconds) {
  AiWorld w;
  std::vector<Snake*> snakes;
  for (int i = 0; i < 12; ++i) snakes.push_back(&w.spawnComputer({60.0f * static_cast<float>(i), 0.0f, 0.0f}));
  w.frames(1);
  const float setUp = platform::Time::time();

  int trueDraws = 0;
  int draws = 0;
  bool offTimeChange = false;
  std::vector<bool> last(snakes.size(), false);
  w.runFor(125.5f, [&] {
    const float t = platform::Time::time() - setUp;
    // A draw is due at 5 s, 8 s, 11 s, ...; count each snake's value on the frame of the draw.
    const float sinceFirst = t - 5.0f;
    const float phase = sinceFirst - 3.0f * std::round(sinceFirst / 3.0f);
    const bool drawFrame = sinceFirst > -kFrame && std::fabs(phase) < 0.5f * kFrame + 1e-4f;
    for (std::size_t i = 0; i < snakes.size(); ++i) {
      const bool now = aiOf(*snakes[i]).sprint;
      if (now != last[i] && !drawFrame) offTimeChange = true;
      if (drawFrame) {
        ++draws;
        trueDraws += now ? 1 : 0;
      }
      last[i] = now;
    }
  });
  EXPECT_FALSE(offTimeChange);
  EXPECT_EQ(draws, 12 * 41);
  // 492 draws of one in four: 123 expected, three standard deviations about 29.
  EXPECT_NEAR(trueDraws, 123, 30);
}

TEST(AISprintTest, NoSprintBeforeEnableAttackingAndNoneForASnakeDeactivatedBeforeIt) {
  AiWorld w;
  Snake& stays = w.spawnComputer({0.0f, 0.0f, 0.0f});
  Snake& leaves = w.spawnComputer({300.0f, 0.0f, 0.0f});
  w.frames(1);
  w.runFor(2.0f, [] {});
  EXPECT_TRUE(aiOf(leaves).isInvoking("EnableAttacking"));
  leaves.gameObject().setActive(false);
  EXPECT_FALSE(aiOf(leaves).isInvoking("EnableAttacking"));
  w.runFor(2.9f, [&] { ASSERT_FALSE(aiOf(stays).sprint); });
  leaves.gameObject().setActive(true);
  const Vector3 heading = aiOf(leaves).direction;
  w.runFor(30.0f, [] {});
  EXPECT_FALSE(aiOf(leaves).isInvoking("EnableAttacking"));
  EXPECT_EQ(aiOf(leaves).direction, heading);  // its routines stopped for good
  EXPECT_EQ(aiOf(leaves).tempWt, &aiOf(leaves).waitForSecDirection1);
}

// ---- the player's snake --------------------------------------------------------------------

TEST(AIPlayerTest, ThePlayersSnakeRunsNoRoutine) {
  AiWorld w;
  Snake& me = w.spawn(true, {0.0f, 0.0f, 0.0f});
  aiOf(me).isAttackingPlayer = true;  // even marked as a hunter
  aiOf(me).onlyPlayerMask = kPlayerMask;
  w.frames(1);
  EXPECT_FALSE(aiOf(me).isInvoking());
  w.runFor(40.0f, [] {});
  EXPECT_EQ(aiOf(me).direction, Vector3::zero());
  EXPECT_FALSE(aiOf(me).sprint);
  EXPECT_EQ(aiOf(me).AIAttctCounter, 0);
  EXPECT_EQ(aiOf(me).tempWt, &aiOf(me).waitForSecDirection1);
}

// ---- contacts of the sense volume ----------------------------------------------------------

struct ContactCase {
  const char* what;
  enum Other { OtherBody, OtherHead, OwnBody, Pellet, LowerCaseHead } other;
  bool persisting;  // contact persists (flee) or begins (chase)
  enum Effect { None, Away, Toward } effect;
  bool sprintForced;
};

const ContactCase kContacts[] = {
    {"another snake's body, persisting", ContactCase::OtherBody, true, ContactCase::Away, false},
    {"another snake's head, persisting", ContactCase::OtherHead, true, ContactCase::Away, false},
    {"its own body, persisting", ContactCase::OwnBody, true, ContactCase::None, false},
    {"a pellet, persisting", ContactCase::Pellet, true, ContactCase::None, false},
    {"a pellet entering", ContactCase::Pellet, false, ContactCase::Toward, false},
    {"another snake's head entering", ContactCase::OtherHead, false, ContactCase::None, false},
    {"a volume tagged snakeHead entering", ContactCase::LowerCaseHead, false, ContactCase::Toward, true},
};

TEST(AIContactTest, FleeAndChaseWriteTheDirectionWithTheOwnHeight) {
  AiWorld w;
  Snake& self = w.spawnComputer({0.0f, 3.0f, 0.0f});  // raised: the written y is the own height
  Snake& other = w.spawnComputer({8.0f, 0.0f, 5.0f});
  w.grow(self);
  w.grow(other);
  Food& pellet = w.pellet({-6.0f, 0.0f, 4.0f});
  GameObject& lower = w.engine.createObject("oddHead");
  lower.setTag("snakeHead");
  lower.transform().setPosition({5.0f, 0.0f, -7.0f});
  Collider& lowerVolume = lower.addComponent<platform::SphereCollider>();

  for (const ContactCase& c : kContacts) {
    SCOPED_TRACE(c.what);
    Collider* volume = nullptr;
    switch (c.other) {
      case ContactCase::OtherBody: volume = &segmentVolume(other, 3); break;
      case ContactCase::OtherHead: volume = &headVolume(other); break;
      case ContactCase::OwnBody: volume = &segmentVolume(self, 2); break;
      case ContactCase::Pellet: volume = pellet.myCollider.get(); break;
      case ContactCase::LowerCaseHead: volume = &lowerVolume; break;
    }
    AI& ai = aiOf(self);
    const Vector3 before{0.25f, 0.5f, 0.75f};
    ai.direction = before;
    ai.sprint = false;
    if (c.persisting) {
      ai.onTriggerStay(*volume);
    } else {
      ai.onTriggerEnter(*volume);
    }
    const Vector3 own = ownPosition(self);
    const Vector3 at = volume->transform().position();
    switch (c.effect) {
      case ContactCase::None: EXPECT_EQ(ai.direction, before); break;
      case ContactCase::Away: EXPECT_EQ(ai.direction, Vector3(own.x - at.x, own.y, own.z - at.z)); break;
      case ContactCase::Toward: EXPECT_EQ(ai.direction, Vector3(at.x - own.x, own.y, at.z - own.z)); break;
    }
    if (c.sprintForced) EXPECT_TRUE(ai.sprint);
  }
}

TEST(AIContactTest, FleeingDrawsTheSprintWishAnewAtEveryStepOneTimeInSeven) {
  AiWorld w;
  Snake& self = w.spawnComputer({0.0f, 0.0f, 0.0f});
  Snake& other = w.spawnComputer({8.0f, 0.0f, 5.0f});
  w.grow(other);
  int sprints = 0;
  int flips = 0;
  bool last = false;
  for (int i = 0; i < 1400; ++i) {
    aiOf(self).onTriggerStay(segmentVolume(other, 2));
    sprints += aiOf(self).sprint ? 1 : 0;
    flips += aiOf(self).sprint != last ? 1 : 0;
    last = aiOf(self).sprint;
  }
  EXPECT_NEAR(sprints, 200, 40);  // 1400 draws of one in seven; three deviations about 39
  EXPECT_GT(flips, 200);
}

TEST(AIContactTest, ThroughThePhysicsStepASnakeFleesAnOverlappingBodyAndTurnsToAnEnteringPellet) {
  AiWorld w;
  Snake& wall = w.spawnComputer({0.0f, 0.0f, 0.0f});
  w.grow(wall);
  const Vector3 body = wall.snakePieces[5]->position();
  Snake& self = w.spawnComputer(body + Vector3(4.0f, 0.0f, 0.0f));  // its sense volume covers the body
  w.frames(3);
  const Vector3 away = aiOf(self).direction;
  EXPECT_GT(away.x, 0.0f) << "points away from the body, to +x";

  self.transform().setPosition({200.0f, 0.0f, 200.0f});  // clear of everything
  w.frames(3);
  aiOf(self).direction = Vector3::zero();
  Food& pellet = w.pellet(ownPosition(self) + Vector3(-3.0f, 0.0f, 2.0f));
  w.frames(3);
  const Vector3 own = ownPosition(self);
  const Vector3 toward = pellet.transform().position() - own;
  EXPECT_FALSE(pellet.beingEat);
  EXPECT_EQ(aiOf(self).direction, Vector3(toward.x, own.y, toward.z));
}

// ---- hunter share --------------------------------------------------------------------------

struct ShareCase {
  int percentage;
  std::vector<int> hunters;  // indexes among the computer snakes, in activation order
};

class AIHunterShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(AIHunterShareTest, EveryStepThSnakeToBecomeActiveHuntsNeverThePlayer) {
  AiWorld w;
  w.population->attackingPercentage = GetParam().percentage;
  Snake& me = w.spawn(true, {0.0f, 0.0f, 0.0f});  // becomes active first: snakesIndex 1
  std::vector<Snake*> computers;
  for (int i = 0; i < 10; ++i) computers.push_back(&w.spawnComputer({50.0f * static_cast<float>(i + 1), 0.0f, 0.0f}));
  w.frames(1);
  EXPECT_EQ(w.population->snakesIndex, 11);
  EXPECT_FALSE(aiOf(me).isAttackingPlayer);
  std::vector<int> hunters;
  for (int i = 0; i < 10; ++i)
    if (aiOf(*computers[static_cast<std::size_t>(i)]).isAttackingPlayer) hunters.push_back(i);
  EXPECT_EQ(hunters, GetParam().hunters);
}

INSTANTIATE_TEST_SUITE_P(Shares, AIHunterShareTest,
                         ::testing::Values(ShareCase{0, {}}, ShareCase{101, {}}, ShareCase{250, {}}, ShareCase{-20, {}},
                                           ShareCase{20, {3, 8}}, ShareCase{30, {1, 4, 7}},
                                           ShareCase{50, {0, 2, 4, 6, 8}},
                                           ShareCase{100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));

}  // namespace
