/*
 * Follows single pellets from the contact with a head to the end of the flight, then does the same
 * for the scatter pickup. A test puts a snake and a pellet in one place, calls untilEaten for the
 * contact and untilLanded for the end of the flight, and those two calls have to come in that
 * order. Points are credited at the contact; the flight afterwards only moves the pellet, whose
 * collider is off meanwhile. At the end a permanent pellet is placed anew, while a pooled one is
 * deactivated where it is. Snake::all_AIs_Mine is static and decides whether computer snakes
 * score, so tests that count their points set it first.
 */
#include "arena/Food.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "arena/foodPickUpType2.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "services/SoundManager.h"
#include "support/FoodTestWorld.h"

using platform::Vector3;

namespace {

constexpr float kEps = 1e-4f;

bool near(Vector3 a, Vector3 b, float eps = kEps) { return (a - b).magnitude() < eps; }

// ---- points ------------------------------------------------------------------------------

struct PointsCase {
  float value;
  int points;
};

class FoodPointsTest : public ::testing::TestWithParam<PointsCase> {};

TEST_P(FoodPointsTest, AMealCreditsTwiceTheValueRoundedHalvesToEven) {
  FoodTestWorld w;
  Snake& player = w.spawn(true, {0, 0, 0});
  Food& f = w.pellet({0, 0, 0}, false, GetParam().value);
  const int before = player.points;
  ASSERT_TRUE(w.untilEaten(f));
  // The credit is checked through a real meal and through the static function, so that the two
  // cannot drift apart.
  EXPECT_EQ(player.points - before, GetParam().points);
  EXPECT_EQ(Food::pointsFor(GetParam().value), GetParam().points);
}

// The quarters are exact in binary, so doubling them gives true halves: 2.25 becomes 4.5 and
// rounds to 4, 2.75 becomes 5.5 and rounds to 6, 0.25 becomes 0.5 and rounds to 0. Rounding halves
// up would give 5, 6 and 1.
INSTANTIATE_TEST_SUITE_P(Values, FoodPointsTest,
                         ::testing::Values(PointsCase{3.0f, 6}, PointsCase{2.25f, 4}, PointsCase{2.75f, 6},
                                           PointsCase{1.25f, 2}, PointsCase{0.75f, 2}, PointsCase{0.25f, 0},
                                           PointsCase{1.0f, 2}));

// ---- who scores ----------------------------------------------------------------------------

struct EaterCase {
  const char* what;
  bool player;
  // Goes into thisSnakeIsPhotonAI; it makes no difference for the player.
  bool madeByPopulation;
  // Goes into the static all_AIs_Mine, which holds for all snakes at once.
  bool firstSpawningDone;
  bool credited;
};

class FoodEaterTest : public ::testing::TestWithParam<EaterCase> {};

TEST_P(FoodEaterTest, OnlyThePlayerAndPopulationSnakesAfterTheFirstSpawningScore) {
  const EaterCase& c = GetParam();
  FoodTestWorld w;
  Snake& eater = w.spawn(c.player, {0, 0, 0});
  eater.thisSnakeIsPhotonAI = c.madeByPopulation;
  Snake::all_AIs_Mine = c.firstSpawningDone;
  Food& f = w.pellet({0, 0, 0});
  const int before = eater.points;

  ASSERT_TRUE(w.untilEaten(f)) << c.what;
  // Only the credit depends on the eater; 6 is twice the default value of 3.
  EXPECT_EQ(eater.points - before, c.credited ? 6 : 0) << c.what;
  // Scoring or not, the pellet is consumed: it flies and lands elsewhere.
  EXPECT_FALSE(f.myCollider->enabled()) << c.what;
  EXPECT_GT(w.untilLanded(f), 0) << c.what;
}

// A computer snake needs both flags. The second and fourth case each lack one of them, while the
// player scores with neither.
INSTANTIATE_TEST_SUITE_P(
    Eaters, FoodEaterTest,
    ::testing::Values(EaterCase{"player before the first spawning", true, false, false, true},
                      EaterCase{"population snake before the first spawning", false, true, false, false},
                      EaterCase{"population snake after the first spawning", false, true, true, true},
                      EaterCase{"computer snake not made by the population", false, false, true, false}));

TEST(FoodTest, ThePlayersMealUpdatesTheShownMassAndAComputerMealDoesNot) {
  FoodTestWorld w;
  Snake::all_AIs_Mine = true;
  Snake& player = w.spawn(true, {0, 0, 0});
  // 200 units away, so that neither snake can reach the other's pellet.
  Snake& computer = w.spawnComputer({200, 0, 0});
  Food& forPlayer = w.pellet({0, 0, 0});
  ASSERT_TRUE(w.untilEaten(forPlayer));
  // The shown mass leaves out the points a snake starts with.
  EXPECT_EQ(GameManagerWrendle::myPlayerMass, player.points - player.startingPoints);
  EXPECT_EQ(GameManagerWrendle::myPlayerMass, 6);

  Food& forComputer = w.pellet({200, 0, 0});
  ASSERT_TRUE(w.untilEaten(forComputer));
  EXPECT_EQ(computer.points, computer.startingPoints + 6);
  // Still the player's 6: the computer's meal went to its own points only.
  EXPECT_EQ(GameManagerWrendle::myPlayerMass, 6);
}

TEST(FoodTest, ThePlayersMealSoundsOnce) {
  FoodTestWorld w;
  w.engine.beginBuild();
  auto& slots = w.engine.createObject("AudioClipManager").addComponent<AudioClipManager>();
  // Eight silent clips, one per slot, because the sound's enum value is used as the index into
  // this list.
  for (int i = 0; i < 8; ++i)
    slots.Sounds.push_back(platform::AudioClip::create("slot" + std::to_string(i), std::vector<float>(4410, 0.0f)));
  w.engine.createObject("SoundManager").addComponent<SoundManager>();
  w.engine.endBuild();
  const platform::AudioClipPtr eat = slots.Sounds[static_cast<std::size_t>(InGameSounds::EatFood)];
  // Checked first, so that a count of 0 below would point at the meal and not at an unprepared
  // slot.
  ASSERT_TRUE(slots.canPlay(static_cast<int>(InGameSounds::EatFood)));
  Snake& player = w.spawn(true, {0, 0, 0});
  ASSERT_TRUE(w.untilEaten(w.pellet({0, 0, 0})));
  ASSERT_GT(player.points, player.startingPoints);
  // The reference cast throws if another backend is running; only the null backend lets the test
  // look into its channels.
  auto& null = dynamic_cast<platform::NullAudioBackend&>(w.engine.module<platform::AudioModule>().backend());
  int sounding = 0;
  // Counts the channels that hold the eating clip; other sounds do not disturb the result.
  for (int i = 0; i < null.channelCount(); ++i) sounding += null.channel(i).clip == eat ? 1 : 0;
  EXPECT_EQ(sounding, 1);
}

TEST(FoodTest, TheFirstOfTwoHeadsTouchingInOneStepWinsAndTheSecondChangesNothing) {
  FoodTestWorld w;
  Snake::all_AIs_Mine = true;
  // Both heads overlap the pellet but not each other.
  Snake& a = w.spawnComputer({-2.0f, 0, 0});
  Snake& b = w.spawnComputer({2.0f, 0, 0});
  Food& f = w.pellet({0, 0, 0});
  const int aBefore = a.points;
  const int bBefore = b.points;

  ASSERT_TRUE(w.untilEaten(f));
  // The order in which the two contacts arrive is left open, so the sum is checked first. Together
  // with the next line it rules out a double credit of 12 as well as a split such as 3 and 3.
  EXPECT_EQ((a.points - aBefore) + (b.points - bBefore), 6);
  EXPECT_TRUE(a.points == aBefore || b.points == bBefore);
  // The flight goes to the winner only.
  Snake& winner = a.points != aBefore ? a : b;
  Snake& loser = a.points != aBefore ? b : a;
  w.frames(10);
  EXPECT_LT(Vector3::distance(f.transform().position(), FoodTestWorld::head(winner).position()),
            Vector3::distance(f.transform().position(), FoodTestWorld::head(loser).position()));
  ASSERT_GT(w.untilLanded(f), 0);
  // Checked again after the landing: the end of the flight credits nobody.
  EXPECT_EQ(winner.points + loser.points, aBefore + bBefore + 6);
}

TEST(FoodTest, OnlyASnakeHeadWithASnakeOnItsRootEatsAPellet) {
  struct Case {
    const char* tag;
    bool withSnake;
    bool eaten;
  };
  // The first three cases each miss one condition: no Snake on the root, no tag, or the similar
  // tag "Snake". Only the last one has both.
  for (const Case c : {Case{"SnakeHead", false, false}, Case{"Untagged", true, false}, Case{"Snake", true, false},
                       Case{"SnakeHead", true, true}}) {
    // A new world for each case, so that no earlier mouth lies on the pellet.
    FoodTestWorld w;
    platform::GameObject& root = w.engine.createObject("eater");
    if (c.withSnake) root.addComponent<Snake>();  // no head model: it stays still and only eats
    // The tag sits on the child and the Snake on the root, so the pellet has to go from the object
    // it touched up to the root to find its eater.
    platform::GameObject& mouth = w.engine.createObject("mouth", &root.transform());
    mouth.setTag(c.tag);
    auto& volume = mouth.addComponent<platform::SphereCollider>();
    volume.setRadius(2.0f);
    volume.setHasBody(true);
    Food& f = w.pellet({0, 0, 0});
    w.frames(4);
    EXPECT_EQ(f.beingEat, c.eaten) << c.tag << (c.withSnake ? " with" : " without") << " a Snake";
    EXPECT_EQ(f.myCollider->enabled(), !c.eaten) << c.tag;
  }
}

// ---- flight --------------------------------------------------------------------------------

TEST(FoodTest, TheFlightHomesOnTheMovingHeadAndEndsOneUnitBelowIt) {
  FoodTestWorld w;
  Snake& eater = w.spawnComputer({0, 0, 0});
  platform::Transform& head = FoodTestWorld::head(eater);
  // The second argument makes it a pooled pellet, which is deactivated at the end instead of being
  // placed anew.
  Food& f = w.pellet({1, 0, 0}, true);
  ASSERT_TRUE(w.untilEaten(f));
  const Vector3 start{1, 0, 0};

  // In the contact frame: one step in the physics step, one at the end of the frame.
  auto fraction = [&](Vector3 target) {
    // Finds how much of the way is done by projecting the pellet's offset onto the line to one
    // unit below the head. With the head at the origin that line is (-1, -1, 0); an offset of
    // (-0.25, -0.25, 0) gives 0.5 / 2 = 0.25. A projection alone would hide a sideways error,
    // hence the check that the pellet is on the line.
    const Vector3 d = target - Vector3::up() - start;
    const Vector3 p = f.transform().position() - start;
    const float t = Vector3::dot(p, d) / d.sqrMagnitude();
    EXPECT_TRUE(near(p, d * t, 1e-3f)) << "the pellet left the line from its start to the head";
    return t;
  };
  float t = fraction(head.position());
  // With a flight of 0.5 s and frames of 1/60 s this is 0.04 + 0.033, about 0.073.
  EXPECT_NEAR(t, 0.02f / Food::kFlightTime + static_cast<float>(FoodTestWorld::kFrame) / Food::kFlightTime, 1e-3f);

  // The head runs away along a curve; each frame the pellet is 1/30 further along the line to
  // where the head is now.
  Vector3 at = head.position();
  Vector3 lastStep = at;  // where the head was at the flight's last step
  int frames = 0;
  // The limit turns a flight that does not end into a failed test instead of an endless loop.
  while (f.beingEat && frames < 60) {
    // The z step grows by 0.05 each frame, which bends the path; a pellet aiming at an old head
    // position would leave the expected line.
    at = at + Vector3{0.8f, 0.0f, 0.05f * static_cast<float>(frames)};
    head.setPosition(at);
    w.frames(1);
    ++frames;
    // The landing frame no longer moves the pellet, so lastStep keeps the head position of the
    // frame before.
    if (!f.beingEat) break;
    const float next = fraction(at);
    // The last step is clamped: the pellet reaches the point below the head.
    const float step = static_cast<float>(FoodTestWorld::kFrame) / Food::kFlightTime;
    EXPECT_NEAR(next, std::min(t + step, 1.0f), 1e-3f) << "frame " << frames;
    t = next;
    lastStep = at;
  }
  EXPECT_FALSE(f.beingEat);
  // From 0.073 in steps of 1/30, 27 frames reach 0.973 and the 28th is clamped to 1. The flight
  // ends in the frame after that.
  EXPECT_EQ(frames, 29);  // 0.5 s plus at most one frame after the contact
  // A pooled pellet stays where the flight ended, deactivated (back in the pool).
  EXPECT_FALSE(f.gameObject().activeSelf());
  EXPECT_TRUE(near(f.transform().position(), lastStep - Vector3::up()));
  // Shows that the chase was a long one: in 28 frames the head moves 22.4 units in x alone.
  EXPECT_GT(Vector3::distance(lastStep, start), 20.0f);
  // The collider is switched on again although the object is inactive, so the next user gets an
  // eatable pellet.
  EXPECT_TRUE(f.myCollider->enabled());
}

TEST(FoodTest, AFlightWhoseTargetIsGoneEndsAtTheNextStep) {
  FoodTestWorld w;
  Snake& eater = w.spawnComputer({0, 0, 0});
  Food& f = w.pellet({0, 0, 0}, true);
  ASSERT_TRUE(w.untilEaten(f));
  w.frames(3);
  const Vector3 where = f.transform().position();
  // Removes the head in the middle of the flight; the pellet must notice that its target is gone.
  w.engine.destroyImmediate(eater.gameObject());
  // Allows two frames and expects the first to be enough.
  EXPECT_EQ(w.untilLanded(f, 2), 1);
  EXPECT_FALSE(f.gameObject().activeSelf());
  EXPECT_TRUE(near(f.transform().position(), where));
}

TEST(FoodTest, APelletDeactivatedInFlightLiesAgainWhenReusedAndCanBeEatenAgain) {
  FoodTestWorld w;
  Snake::all_AIs_Mine = true;
  Snake& eater = w.spawnComputer({0, 0, 0});
  Food& f = w.pellet({0, 0, 0}, true);
  ASSERT_TRUE(w.untilEaten(f));
  w.frames(5);
  // Back to the pool in mid-flight, without a landing. Deactivation itself must end the meal, as
  // the next line checks before another frame runs.
  PoolingSystem::DestroyAPS(f.gameObject());
  EXPECT_FALSE(f.beingEat);
  // Longer than the 30 frames of a whole flight, so a leftover timer would have run out by now.
  w.frames(40);  // nothing of the old flight moves or lands it meanwhile
  EXPECT_FALSE(f.gameObject().activeSelf());

  const int before = eater.points;
  // Moved before it is switched on, so that it lies at its new place from its first active moment.
  f.transform().setPosition({0, 0, 0});
  f.gameObject().setActive(true);
  EXPECT_TRUE(f.myCollider->isActiveAndEnabled());
  ASSERT_TRUE(w.untilEaten(f));
  // The starting value was read after the first meal, so this is the credit of the second one
  // alone.
  EXPECT_EQ(eater.points, before + 6);
}

// ---- permanent pellets ---------------------------------------------------------------------

TEST(FoodTest, AnEatenPermanentPelletIsReplacedWithItsColourAndSizeWhenItsFlightEnds) {
  FoodTestWorld w;
  FoodArena arena = w.arena(12);
  ASSERT_TRUE(arena);
  Food& f = *permanentPellets(*arena.manager).front();
  // Look and size are noted before the meal; the replacement has to keep them, although its place
  // is new.
  const platform::Color body = f.spriteRenderer->color();
  const platform::Color glow = f.GlowspriteRenderer->color();
  const Vector3 scale = f.transform().localScale();
  Snake& eater = w.spawnComputer(f.transform().position());
  platform::Transform& head = FoodTestWorld::head(eater);

  ASSERT_TRUE(w.untilEaten(f));
  ASSERT_GT(w.untilLanded(f), 0);
  // Re-placed in the frame its flight ended, not left under the head.
  const Vector3 p = f.transform().position();
  // The flight ends one unit below the head, so a pellet that was not moved would be far closer
  // than 10.
  EXPECT_GT(Vector3::distance(p, head.position()), 10.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_LE(std::fabs(p.x), FoodTestWorld::kRangeX);
  EXPECT_LE(std::fabs(p.z), rangeZOf(*w.population));
  EXPECT_EQ(f.transform().parent(), &arena.manager->transform());
  EXPECT_EQ(f.spriteRenderer->color(), body);
  EXPECT_EQ(f.GlowspriteRenderer->color(), glow);
  EXPECT_EQ(f.transform().localScale(), scale);
  EXPECT_EQ(f.foodValue, 3.0f);
  EXPECT_FALSE(f.isDestroyable);
  EXPECT_TRUE(f.gameObject().activeSelf());
  EXPECT_TRUE(f.myCollider->enabled());
}

// Puts its head on a lying permanent pellet every frame: a snake that never stops eating.
struct Grazer : platform::Component {
  platform::Ref<FoodManager> manager;
  platform::Ref<platform::Transform> mouth;
  // Kept between frames, so that the search goes on from the last pellet instead of returning to
  // the same one.
  std::size_t next = 0;
  void update() override {
    FoodManager* m = manager.get();
    platform::Transform* h = mouth.get();
    // Both handles can go empty when their objects are destroyed, and without children the
    // remainder below would divide by zero.
    if (!m || !h || m->transform().childCount() == 0) return;
    // One round at most: if all pellets are in flight, the head stays where it is until the next
    // frame.
    for (int tries = 0; tries < m->transform().childCount(); ++tries) {
      // Steps before it looks, so with 40 children the first one tried is number 1, and number 0
      // comes last.
      next = (next + 1) % static_cast<std::size_t>(m->transform().childCount());
      Food* f = m->transform().child(static_cast<int>(next))->gameObject().getComponent<Food>();
      if (f && !f->beingEat && !f->isDestroyable) {
        h->setPosition(f->transform().position());
        return;
      }
    }
  }
};

TEST(FoodTest, ThePermanentPelletCountStaysConstantOverManyMeals) {
  FoodTestWorld w;
  constexpr int kQuantity = 40;
  FoodArena arena = w.arena(kQuantity);
  ASSERT_TRUE(arena);
  Snake::all_AIs_Mine = true;
  Snake& eater = w.spawnComputer({0, 0, 0});
  auto& grazer = w.engine.createObject("grazer").addComponent<Grazer>();
  grazer.manager = arena.manager;
  grazer.mouth = &FoodTestWorld::head(eater);
  w.frames(30);  // the snake grows to its first size
  const std::size_t objects = w.engine.objectCount();
  const int before = eater.points;
  int lyingMin = kQuantity;

  for (int i = 0; i < 600; ++i) {
    w.frames(1);
    const std::vector<Food*> pellets = permanentPellets(*arena.manager);
    // Pellets in flight count too, so the number has to hold in every frame, not just between
    // meals.
    ASSERT_EQ(static_cast<int>(pellets.size()), kQuantity) << "frame " << i;
    int lying = 0;
    for (const Food* f : pellets) lying += f->beingEat ? 0 : 1;
    lyingMin = std::min(lyingMin, lying);
  }
  // Each pellet has value 3 and earns 6 points, which turns points into meals.
  const int meals = (eater.points - before) / 6;
  // More than one meal in two frames, which keeps many flights running at once.
  EXPECT_GT(meals, 300);
  EXPECT_LT(lyingMin, kQuantity);  // pellets were in flight all along
  // Meals move pellets; they never make or destroy objects (the snake's growth adds segments).
  EXPECT_GE(w.engine.objectCount(), objects);
  std::size_t pelletObjects = 0;
  // Counts the manager's children that carry Food. Pool copies would be here only after a drop,
  // and this test drops none.
  for (platform::Transform* child : arena.manager->transform().children())
    pelletObjects += child->gameObject().getComponent<Food>() ? 1 : 0;
  EXPECT_EQ(pelletObjects, static_cast<std::size_t>(kQuantity));
}

// ---- scatter pickup ------------------------------------------------------------------------

struct ScatterCase {
  const char* what;
  Vector3 from;
  // Says that the start lies so far outside that the scatter offset is not expected to bring the
  // target back in.
  bool clampedX;  // the target ends on an x edge
  bool clampedY;
};

TEST(FoodPickUpType2Test, TheTargetStaysInsideTheRectangleAndZIsNeverClamped) {
  // The rectangle reaches 27.5 to each side in x and 28 in y, so the four starts cover no edge,
  // one edge on each axis, and both at once.
  for (const ScatterCase c :
       {ScatterCase{"centre", {0, 0, 3}, false, false}, ScatterCase{"beyond the right edge", {40, 0, -7}, true, false},
        ScatterCase{"below the bottom edge", {0, -60, 2}, false, true},
        ScatterCase{"outside a corner", {-35, 33, 500}, true, true}}) {
    FoodTestWorld w;
    platform::GameObject& from = w.engine.createObject("from");
    from.transform().setPosition(c.from);
    platform::GameObject& o = w.engine.createObject("pickup");
    auto& volume = o.addComponent<platform::SphereCollider>();
    auto& pickup = o.addComponent<foodPickUpType2>();
    pickup.setPosition(from);

    EXPECT_TRUE(near(o.transform().position(), c.from)) << c.what;
    // The target's z is the start's z plus 0.1, even far away: 3 gives 3.1 and 500 gives 500.1.
    EXPECT_FLOAT_EQ(pickup.targetPos.z, c.from.z + 0.1f) << c.what;
    EXPECT_GE(pickup.targetPos.x, pickup.minX) << c.what;
    EXPECT_LE(pickup.targetPos.x, pickup.maxX) << c.what;
    EXPECT_GE(pickup.targetPos.y, pickup.minY) << c.what;
    EXPECT_LE(pickup.targetPos.y, pickup.maxY) << c.what;
    if (c.clampedX) EXPECT_EQ(std::fabs(pickup.targetPos.x), 27.5f) << c.what;
    if (c.clampedY) EXPECT_EQ(std::fabs(pickup.targetPos.y), 28.0f) << c.what;
    // The radius can be checked only without clamping, since clamping moves the target further:
    // from x = 40 to the edge at 27.5 is 12.5 units. z is left out because of its fixed 0.1.
    if (!c.clampedX && !c.clampedY) {
      const Vector3 offset = pickup.targetPos - c.from;
      EXPECT_LE(std::hypot(offset.x, offset.y), foodPickUpType2::kScatterRadius + kEps) << c.what;
    }
    const float s = o.transform().localScale().x;
    EXPECT_GE(s, 0.5f) << c.what;
    EXPECT_LE(s, 0.9f) << c.what;
    EXPECT_EQ(o.transform().localScale(), Vector3::one() * s) << c.what;
    // Switched off by the scatter itself; no frame has run yet.
    EXPECT_FALSE(volume.enabled()) << c.what;
  }
}

TEST(FoodPickUpType2Test, ItEasesTowardItsTargetEachPhysicsStepAndItsVolumeReturnsAfterAFifthOfASecond) {
  FoodTestWorld w;
  platform::GameObject& from = w.engine.createObject("from");
  from.transform().setPosition({40, 0, 0});
  platform::GameObject& o = w.engine.createObject("pickup");
  auto& volume = o.addComponent<platform::SphereCollider>();
  auto& pickup = o.addComponent<foodPickUpType2>();
  w.engine.tick(0.02);  // started: physics steps reach it from now on
  pickup.setPosition(from);
  const Vector3 target = pickup.targetPos;

  w.engine.tick(0.02);  // exactly one physics step
  const float share = 2.0f * platform::Time::fixedDeltaTime();
  // With a step of 0.02 s the share is 0.04. x goes from 40 towards the edge at 27.5, so it moves
  // 0.5, to 39.5.
  EXPECT_TRUE(near(o.transform().position(), Vector3::lerp({40, 0, 0}, target, share)));
  EXPECT_FALSE(volume.enabled());

  // A new scatter before the volume came back postpones it.
  w.engine.runFrames(7, 0.02);  // 0.16 s after the first scatter
  pickup.setPosition(from);
  w.engine.runFrames(5, 0.02);  // 0.1 s after the second
  // 0.26 s have passed since the first scatter, so its timer, had it kept running, would have
  // switched the volume on already.
  EXPECT_FALSE(volume.enabled());
  w.engine.runFrames(6, 0.02);  // 0.22 s after the second
  EXPECT_TRUE(volume.enabled());
  w.engine.runFrames(300, 0.02);
  // Each step leaves 0.96 of the distance, so the target is approached but not hit exactly. After
  // 300 steps about 5 millionths are left, well within the wider tolerance.
  EXPECT_TRUE(near(o.transform().position(), pickup.targetPos, 1e-2f));
}

}  // namespace
