// Freezing on death and the respawn reset that collapses the body onto the head.
#include <gtest/gtest.h>

#include <set>

#include "support/SnakeTestWorld.h"

using platform::Vector3;

namespace {

// The 400 remembered points differ from the 600 the snake dies with, so a reset that kept the old
// total would fail here. One piece is due per 25 points: 400 / 25 = 16.
TEST(SnakeResetTest, ResetRestoresTheFirstPointsAndStacksTheBodyOnTheHead) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {30.0f, 0.0f, 30.0f}, 350);  // 600 points: 24 segments
  w.grow(s);
  w.frames(120);
  s.myPreviousPointsWhenInited = 400;
  w.engine.destroyImmediate(w.population->gameObject());  // no respawn: the death only freezes it
  s.DeathRoutine();
  ASSERT_TRUE(s.dieing);

  s.resetMe();
  EXPECT_EQ(s.points, 400);
  EXPECT_EQ(s.snakePartsBasedOnFood, 16);
  EXPECT_EQ(s.snakePieces.size(), 16u);
  EXPECT_EQ(s.cacheCountPieces, 16);
  EXPECT_EQ(s.currentIndex, 0);
  EXPECT_EQ(s.SnakeHead->transform().localPosition(), Vector3::zero());
  // The 16 pieces are the head plus 15 segments, and the ring has one slot per segment.
  ASSERT_EQ(s.myPointsPos.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(s.myPointsPos[i], Vector3::zero());
    EXPECT_EQ(s.myPointsRot[i], s.SnakeHead->transform().rotation());
  }
  // Starts at 1 because piece 0 is the head. The head's local zero is the spawn place in world
  // space, so the stacked body is expected there.
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(s.snakePieces[static_cast<std::size_t>(i)]->position(), Vector3(30.0f, 0.0f, 30.0f)) << i;
    EXPECT_EQ(pieceAt(s, i).mySnakeVisible->myPieceIndex, i);
  }
  EXPECT_EQ(s.myVisiblePointsMover.size(), 16u);

  w.frames(55);  // still frozen for a second
  EXPECT_TRUE(s.dieing);
  EXPECT_EQ(s.snakePieces.size(), 16u);
  w.frames(10);
  EXPECT_FALSE(s.dieing);
  w.frames(1);
  EXPECT_EQ(s.snakePieces.size(), 17u);  // growth resumes: the missing slot and segment
}

// With 450 points before the reset, a remembered value of 0 falls back to 250, and 250 / 25 gives
// 10 pieces, head included.
TEST(SnakeResetTest, ResetWithoutRememberedPointsGivesStartingPoints) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, 200);
  w.grow(s);
  ASSERT_EQ(s.myPreviousPointsWhenInited, 0);
  s.resetMe();
  EXPECT_EQ(s.points, 250);
  EXPECT_EQ(s.snakePieces.size(), 10u);
}

TEST(SnakeResetTest, DeathRunsOnceAndTheNoDeathSwitchGuardsOnlyThePlayer) {
  SnakeTestWorld w;
  Snake& me = w.spawn(true);
  Snake& other = w.spawn(false, {50.0f, 0.0f, 0.0f});
  w.frames(1);
  w.arena->cannotDie = true;
  me.DeathRoutine();
  other.DeathRoutine();
  EXPECT_FALSE(me.dieing);
  EXPECT_TRUE(other.dieing);
  // A repeated death must leave the flag set; delaydieing then clears it directly, with no frames
  // run.
  other.DeathRoutine();
  EXPECT_TRUE(other.dieing);
  other.delaydieing();
  EXPECT_FALSE(other.dieing);
}

TEST(SnakeResetTest, RandomSkinOnlyForComputerSnakes) {
  SnakeTestWorld w;
  Snake& me = w.spawn(true);
  Snake& other = w.spawn(false, {50.0f, 0.0f, 0.0f});
  std::set<int> seen;
  // The range checks confine the index to 0..kSnakeSkinCount - 1, so that many different values
  // means each skin came up within 200 draws.
  for (int i = 0; i < 200; ++i) {
    me.GetARandomTemplate();
    other.GetARandomTemplate();
    EXPECT_EQ(me.MaterialIndex, 0);
    ASSERT_GE(other.MaterialIndex, 0);
    ASSERT_LT(other.MaterialIndex, kSnakeSkinCount);
    seen.insert(other.MaterialIndex);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), kSnakeSkinCount);
}

}  // namespace
