// Segment scale bands, placement behind the piece in front, and the visibility reporter.
#include <gtest/gtest.h>

#include <span>

#include "support/SnakeTestWorld.h"

using platform::Transform;
using platform::Vector3;

namespace {

struct ScaleRow {
  int index;
  float x, y, z;  // width, height, length
};

// 250 points, 10 segments: s = 0.975, c = 5, a = 0.07, n = 11; no middle band.
const ScaleRow k250[] = {
    {1, 0.695f, 0.975f, 1.075f}, {2, 0.765f, 0.975f, 1.075f},  {3, 0.835f, 0.975f, 1.075f}, {4, 0.905f, 0.975f, 1.075f},
    {5, 0.975f, 0.975f, 1.075f}, {6, 0.975f, 0.975f, 1.075f},  {7, 0.775f, 0.975f, 1.075f}, {8, 0.575f, 0.975f, 1.075f},
    {9, 0.375f, 0.975f, 1.075f}, {10, 0.175f, 0.975f, 1.075f},
};
// 750 points, 30 segments: s = 1.325, c = 9, a = 0.35 / 9, n = 31.
const ScaleRow k750[] = {
    {1, 1.325f - 0.35f / 9.0f * 8.0f, 1.325f, 1.425f},
    {9, 1.325f, 1.325f, 1.425f},
    {10, 1.4575f, 1.325f, 1.5575f},
    {15, 1.4575f, 1.325f, 1.5575f},
    {21, 1.4575f, 1.325f, 1.5575f},
    {22, 1.325f, 1.325f, 1.425f},
    {30, 1.325f - 8.0f / 9.0f, 1.325f, 1.425f},
};

void expectScales(int points, std::span<const ScaleRow> rows) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, points - 250);
  w.grow(s);
  for (const ScaleRow& r : rows) {
    const Vector3 scale = s.snakePieces[static_cast<std::size_t>(r.index)]->localScale();
    EXPECT_NEAR(scale.x, r.x, 1e-4f) << points << " points, segment " << r.index;
    EXPECT_NEAR(scale.y, r.y, 1e-4f) << points << " points, segment " << r.index;
    EXPECT_NEAR(scale.z, r.z, 1e-4f) << points << " points, segment " << r.index;
  }
}

TEST(PieceTest, ScaleBandsOfTheExampleBodies) {
  expectScales(250, k250);
  expectScales(750, k750);
}

TEST(PieceTest, AddingASegmentRescalesEarlierOnes) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, 100);  // 350 points: grows to 14 segments
  for (int i = 0; i < 10; ++i) w.frames(1);
  const float tailStartBefore = s.snakePieces[6]->localScale().x;  // segment 6 starts the tail at 10
  EXPECT_NEAR(tailStartBefore, s.referenceScale, 1e-4f);
  w.frames(1);  // 11 segments: segment 6 is in the middle band now
  EXPECT_EQ(segments(s), 11);
  EXPECT_NEAR(s.snakePieces[6]->localScale().x, s.referenceScale * 1.1f, 1e-4f);
}

TEST(PieceTest, NewSegmentStartsBehindThePieceInFront) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {20.0f, 0.0f, -5.0f});
  s.SnakeHead->transform().setLocalRotation(platform::Quaternion::euler(0.0f, 90.0f, 0.0f));  // facing +x
  w.frames(1);
  ASSERT_EQ(segments(s), 1);
  const Piece& p = pieceAt(s, 1);
  EXPECT_EQ(p.reference.get(), s.snakePieces[0]);
  EXPECT_EQ(p.referenceTransform.get(), s.snakePieces[0]);
  EXPECT_EQ(p.snakeParameters.get(), &s);
  // Behind the head by 1.2 root x scales and 0.01 lower; nothing has moved it since (the head
  // waits out its start delay, so no point was recorded).
  EXPECT_EQ(s.snakePieces[1]->position(), Vector3(20.0f - 1.2f, -0.01f, -5.0f));
}

// ---- visibility reporter ----------------------------------------------------------------

class ReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snake = &w.spawn(false);
    w.arena->mayMove = false;
    w.grow(*snake);
  }
  SnakeVisibleCodeMover& reporter(int i) { return *pieceAt(*snake, i).mySnakeVisible; }
  SnakeVisibleCodeMover& headReporter() {
    return *snake->SnakeHead->snakeHeadObj->getComponent<SnakeVisibleCodeMover>();
  }
  SnakeTestWorld w;
  Snake* snake = nullptr;
};

TEST_F(ReporterTest, EveryPieceKnowsItsFlag) {
  EXPECT_EQ(headReporter().myPieceIndex, 0);
  EXPECT_EQ(headReporter().mySnake.get(), snake);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(reporter(i).myPieceIndex, i);
    EXPECT_EQ(reporter(i).mySnake.get(), snake);
  }
}

TEST_F(ReporterTest, VisibleFromOffScreenSnapsThenLastInvisibleSwitchesBack) {
  snake->myPointsPos[3] = {7.0f, 0.0f, 7.0f};
  reporter(4).onBecameVisible();
  EXPECT_TRUE(snake->isSnakeInCame);
  EXPECT_TRUE(snake->myVisiblePointsMover[4]);
  // Snapped: with the write position at 0 the first segment takes the last slot, so segment 7
  // sits on slot 3.
  EXPECT_EQ(snake->snakePieces[7]->localPosition(), Vector3(7.0f, 0.0f, 7.0f));

  snake->myPointsPos[3] = {9.0f, 0.0f, 9.0f};
  headReporter().onBecameVisible();  // already on screen: no second snap
  EXPECT_EQ(snake->snakePieces[7]->localPosition(), Vector3(7.0f, 0.0f, 7.0f));

  reporter(4).onBecameInvisible();
  EXPECT_TRUE(snake->isSnakeInCame);  // the head is still seen
  headReporter().onBecameInvisible();
  EXPECT_FALSE(snake->isSnakeInCame);
}

TEST_F(ReporterTest, ReportsOutsideTheFlagListAreIgnored) {
  for (int index : {-1, 11, 40}) {
    SCOPED_TRACE(index);
    SnakeVisibleCodeMover& r = reporter(2);
    const int own = r.myPieceIndex;
    r.myPieceIndex = index;
    r.onBecameVisible();
    EXPECT_FALSE(snake->isSnakeInCame);
    snake->isSnakeInCame = true;
    r.onBecameInvisible();
    EXPECT_TRUE(snake->isSnakeInCame);
    snake->isSnakeInCame = false;
    r.myPieceIndex = own;
  }
}

TEST(ReporterPlayerTest, PlayersSnakeIgnoresReports) {
  SnakeTestWorld w;
  Snake& s = w.spawn(true);
  w.grow(s);
  ASSERT_TRUE(s.isSnakeInCame);
  for (int i = 1; i <= 10; ++i) pieceAt(s, i).mySnakeVisible->onBecameInvisible();
  s.SnakeHead->snakeHeadObj->getComponent<SnakeVisibleCodeMover>()->onBecameInvisible();
  EXPECT_TRUE(s.isSnakeInCame);
  pieceAt(s, 3).mySnakeVisible->onBecameVisible();
  EXPECT_FALSE(s.myVisiblePointsMover[3]);
}

TEST(SnakeColliderPosSetTest, KeepsItsObjectLevelWithTheHeadAlongZ) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  platform::GameObject& o = w.engine.createObject("level");
  o.transform().setPosition({3.0f, 2.0f, -40.0f});
  auto& keep = o.addComponent<snakeColliderPosSet>();
  keep.snakeHead = &s.SnakeHead->gameObject();
  s.SnakeHead->transform().setPosition({-8.0f, 1.0f, 12.5f});
  w.frames(1);
  EXPECT_EQ(o.transform().position(), Vector3(3.0f, 2.0f, 12.5f));
}

}  // namespace
