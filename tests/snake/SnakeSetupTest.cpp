// What a snake does at creation and when it first becomes active.
#include <gtest/gtest.h>

#include "platform/store/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "support/SnakeTestWorld.h"

using platform::Vector3;

namespace {

// No frame runs here, so these values are what creation alone leaves: 10 pieces are due for 250
// points, but only the head exists until frames add the segments.
TEST(SnakeSetupTest, FreshSnakeHasStartingPointsAnEmptyRingAndItsHeadFirst) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  EXPECT_EQ(s.points, 250);
  EXPECT_EQ(s.snakePartsBasedOnFood, 10);
  ASSERT_EQ(s.snakePieces.size(), 1u);
  EXPECT_EQ(s.snakePieces[0], &s.SnakeHead->transform());
  EXPECT_EQ(s.myHeadTrans, &s.SnakeHead->transform());
  EXPECT_TRUE(s.myPointsPos.empty());
  EXPECT_EQ(s.myVisiblePointsMover.size(), 1u);
  EXPECT_EQ(s.cacheCountPieces, 1);
}

TEST(SnakeSetupTest, FirstActivationRegistersAndNamesTheSnakes) {
  SnakeTestWorld w;
  Snake& me = w.spawn(true);
  Snake& other = w.spawn(false, {40.0f, 0.0f, 0.0f});
  other.playerName = "Zed";
  // Set before the first frame, because the first activation is what hands the root's layer on to
  // the head parts and the first segment.
  other.gameObject().setLayer(12);
  w.frames(1);
  EXPECT_EQ(Snake::player.get(), &me);
  EXPECT_TRUE(me.isSnakeInCame);
  EXPECT_FALSE(other.isSnakeInCame);
  EXPECT_EQ(me.gameObject().name(), "MyPlayer");
  EXPECT_EQ(other.gameObject().name(), "Zed");
  // Comparing whole vectors checks the order of joining, which follows the order of spawning, and
  // also catches a snake that joined twice.
  EXPECT_EQ(w.arena->joined, (std::vector<Snake*>{&me, &other})) << "each told the match it joined, once";
  EXPECT_TRUE(me.isEnableMovement);
  EXPECT_EQ(me.originalSpeedMultiplier, 2);
  // Head parts on the root's layer; the player's head's third child on the UI layer.
  const platform::Transform& head = other.SnakeHead->transform();
  EXPECT_EQ(head.gameObject().layer(), 12);
  EXPECT_EQ(other.SnakeHead->snakeHeadObj->layer(), 12);
  EXPECT_EQ(head.child(3)->gameObject().layer(), 12);
  EXPECT_EQ(head.child(2)->gameObject().layer(), 12);
  EXPECT_EQ(me.SnakeHead->transform().child(2)->gameObject().layer(), 5);
  EXPECT_EQ(me.SnakeHead->snakeHeadObj->layer(), platform::Layers::fromName("snake1"));
  EXPECT_EQ(segmentVolume(other, 1).gameObject().layer(), 12);
}

// The snake is spawned as a computer snake and only its head is flagged, so the two disagree until
// the first frame settles it in the head's favour.
TEST(SnakeSetupTest, HeadsDecideWhoIsThePlayer) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  s.SnakeHead->IsPlayer = true;  // the head's flag wins at first activation
  w.frames(1);
  EXPECT_TRUE(s.isPlayer);
  EXPECT_EQ(Snake::player.get(), &s);
}

// Both snakes are spawned before the first frame and activate in spawn order within it, so the
// later one ends up in Snake::player.
TEST(SnakeSetupTest, ASecondPlayerReplacesTheFirst) {
  SnakeTestWorld w;
  w.spawn(true);
  Snake& second = w.spawn(true, {30.0f, 0.0f, 0.0f});
  w.frames(1);
  EXPECT_EQ(Snake::player.get(), &second);
}

TEST(SnakeSetupTest, OutsideAMatchFirstActivationIsSkipped) {
  SnakeTestWorld w;
  // The arena has to go before the spawn, so that SnakeMatch::current is already empty when the
  // snake first becomes active.
  w.engine.destroyImmediate(w.arena->gameObject());
  ASSERT_FALSE(SnakeMatch::current);
  Snake& s = w.spawn(true);
  w.frames(1);
  EXPECT_FALSE(s.isEnableMovement);
  EXPECT_EQ(Snake::player.get(), nullptr);
  EXPECT_EQ(s.pieceDistance, 3.05f);  // the first segment was still added
}

TEST(SnakeSetupTest, PlayerSpawnsOnOneOfTheSpawnPoints) {
  SnakeTestWorld w;
  std::vector<Vector3> places = {{100, 0, 0}, {0, 0, 100}, {-100, 0, -100}};
  // The places must be listed before the spawn: the player picks one while being created, and no
  // frame runs before the position is checked.
  for (const Vector3& p : places) {
    platform::GameObject& o = w.engine.createObject("spawn");
    o.transform().setPosition(p);
    w.match->myPlayerSpawnPoses.emplace_back(&o.transform());
  }
  Snake& s = w.spawn(true);
  ASSERT_TRUE(s.randomSpawnCircle);
  EXPECT_EQ(s.transform().position(), s.randomSpawnCircle->position());
  EXPECT_NE(std::find(places.begin(), places.end(), s.transform().position()), places.end());
  Snake& c = w.spawn(false, {7, 0, 7});
  EXPECT_FALSE(c.randomSpawnCircle);  // computer snakes are placed by the population
  // For a computer snake generatePos picks a point but does not move the snake, which stays at (7,
  // 0, 7).
  c.generatePos();
  ASSERT_TRUE(c.randomSpawnCircle);
  EXPECT_EQ(c.transform().position(), Vector3(7, 0, 7));
}

// One row of the hunter table: the share set on the population and the result expected for each of
// five snakes, the player's and four computer snakes.
struct HunterCase {
  int percentage;
  std::vector<bool> hunters;  // by activation order; the player's snake activates first
};

// The expected rows fit a step of 100 / percentage in whole numbers. 50 gives 2, marking indices 2
// and 4; 20 gives 5, marking only the last snake; 150 gives 0 and marks nobody, as does a share of
// 0.
TEST(SnakeSetupTest, HunterShareMarksEveryNthComputerSnake) {
  const HunterCase cases[] = {
      {50, {false, true, false, true, false}},  // snakesIndex 1..5; the player (1) is never one
      {20, {false, false, false, false, true}},
      {0, {false, false, false, false, false}},
      {150, {false, false, false, false, false}},
  };
  for (const HunterCase& c : cases) {
    SCOPED_TRACE(c.percentage);
    // A fresh world for each case makes snakesIndex count from the start again; otherwise the
    // later cases would meet other indices than their rows assume.
    SnakeTestWorld w;
    w.population->attackingPercentage = c.percentage;
    // Spawned first so that the player takes index 1 and the position in this vector matches the
    // position in c.hunters.
    std::vector<Snake*> snakes{&w.spawn(true)};
    for (int i = 0; i < 4; ++i) snakes.push_back(&w.spawn(false, {20.0f * static_cast<float>(i + 1), 0, 0}));
    w.frames(1);
    EXPECT_EQ(w.population->snakesIndex, 5);
    for (std::size_t i = 0; i < snakes.size(); ++i) EXPECT_EQ(hunts(*snakes[i]), c.hunters[i]) << i;
  }
}

// A share of 100 gives a step of 1, so the player's index qualifies too and only the exclusion of
// the player keeps it from hunting.
TEST(SnakeSetupTest, HunterOnThePlayersTurnIsSkipped) {
  SnakeTestWorld w;
  w.population->attackingPercentage = 100;  // every snake...
  Snake& me = w.spawn(true);
  Snake& other = w.spawn(false, {30, 0, 0});
  w.frames(1);
  EXPECT_FALSE(hunts(me));  // ...but the player's
  EXPECT_TRUE(hunts(other));
}

TEST(SnakeSetupTest, DirectionArrowHiddenAtCreationShownAtTheHead) {
  SnakeTestWorld w;
  platform::GameObject& arrow = w.engine.createObject("arrow");
  SnakeTemplateSettings t;
  t.player = true;
  platform::Template base = snakeTemplate(t);
  // The arrow is attached while the template builds the object, because creation itself hides it;
  // assigning it after instantiate would be too late to see that. The wrapper refers to base and
  // arrow, so both must outlive the instantiate call.
  platform::Template withArrow{"withArrow", [&](platform::Engine& e) -> platform::GameObject& {
                                 platform::GameObject& root = base.build(e);
                                 root.getComponent<Snake>()->DirectionArrowObj = &arrow;
                                 return root;
                               }};
  Snake& s = *w.engine.instantiate(withArrow, {5, 0, 5}, {}).getComponent<Snake>();
  EXPECT_FALSE(arrow.activeSelf());
  s.ShowDirectionArrowObj();
  EXPECT_TRUE(arrow.activeSelf());
  EXPECT_EQ(arrow.transform().position(), s.SnakeHead->transform().position());
  s.HideDirectionArrowObj();
  EXPECT_FALSE(arrow.activeSelf());
}

TEST(SnakeSetupTest, PlayerNameComesFromThePreferences) {
  SnakeTestWorld w;
  platform::preferences().setString("myName", "Kaa");
  Snake& s = w.spawn(true);
  auto& label = w.engine.createObject("name").addComponent<platform::Label>();
  // The label is attached after the spawn, so its text can only come from the ShowPlayerName call
  // below.
  s.playerDetails = &label;
  s.ShowPlayerName();
  EXPECT_EQ(s.playerName, "Kaa");
  EXPECT_EQ(label.text(), "Kaa");
}

TEST(SnakeSetupTest, DebugSwitchRunsTheDeathOnceAndFreezesTheSnake) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  w.engine.destroyImmediate(w.population->gameObject());  // no respawn: the death only freezes it
  w.frames(30);
  s.immediateDieForTesting = true;
  w.frames(1);
  EXPECT_FALSE(s.immediateDieForTesting);
  EXPECT_TRUE(s.dieing);
  // Taken after the frame that ran the death. Sixty more frames must change neither the head's
  // position nor the ring's write index, so a frozen snake also records no path.
  const Vector3 head = s.SnakeHead->transform().position();
  const int index = s.currentIndex;
  w.frames(60);
  EXPECT_EQ(s.SnakeHead->transform().position(), head);
  EXPECT_EQ(s.currentIndex, index);
}

}  // namespace
