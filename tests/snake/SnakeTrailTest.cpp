// Recording the head's path into the ring and following it on and off screen.
#include <gtest/gtest.h>

#include "support/SnakeTestWorld.h"

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// A grown computer snake whose head only moves where the test puts it.
class SnakeTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snake = &w.spawn(false);
    w.arena->mayMove = false;
    w.grow(*snake);
    head = &snake->SnakeHead->transform();
  }
  // One frame with the head first moved to `p` (root-local).
  void stepTo(Vector3 p) {
    head->setLocalPosition(p);
    w.frames(1);
  }
  // Drives the head along x in quarter steps until all ten slots were written; returns the x.
  float fillRing() {
    float x = 0.0f;
    for (int records = 0; records < 10;) {
      const int before = snake->currentIndex;
      stepTo({x += 0.25f, 0.0f, 0.0f});
      if (snake->currentIndex != before) ++records;
    }
    return x;
  }
  SnakeTestWorld w;
  Snake* snake = nullptr;
  Transform* head = nullptr;
};

TEST_F(SnakeTrailTest, StandingOrVerticallyMovingHeadRecordsNothing) {
  ASSERT_EQ(snake->myPointsPos.size(), 10u);
  EXPECT_EQ(snake->currentIndex, 0);
  std::vector<Vector3> bodyBefore;
  for (int i = 1; i <= 10; ++i) bodyBefore.push_back(snake->snakePieces[static_cast<std::size_t>(i)]->localPosition());
  for (int f = 1; f <= 30; ++f) stepTo({0.0f, 10.0f * static_cast<float>(f), 0.0f});
  EXPECT_EQ(snake->currentIndex, 0);
  for (const Vector3& p : snake->myPointsPos) EXPECT_EQ(p, Vector3::zero());
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(snake->snakePieces[static_cast<std::size_t>(i)]->localPosition(), bodyBefore[i - 1]);
}

TEST_F(SnakeTrailTest, RecordsOncePerPieceDistanceOfHorizontalTravel) {
  ASSERT_FLOAT_EQ(snake->pieceDistance, 3.05f);
  // 0.25 per frame: the first point lies beyond 3.05 after 13 frames (3.25), then every 13.
  std::vector<int> recordFrames;
  for (int f = 1; f <= 40; ++f) {
    const int before = snake->currentIndex;
    stepTo({0.25f * static_cast<float>(f), 0.0f, 0.0f});
    if (snake->currentIndex != before) recordFrames.push_back(f);
  }
  EXPECT_EQ(recordFrames, (std::vector<int>{13, 26, 39}));
  EXPECT_EQ(snake->myPointsPos[0], Vector3(3.25f, 0, 0));
  EXPECT_EQ(snake->myPointsPos[1], Vector3(6.5f, 0, 0));
  EXPECT_EQ(snake->myHeadLastPos, Vector3(9.75f, 0, 0));
  EXPECT_EQ(snake->myPointsRot[2], head->rotation());
}

TEST_F(SnakeTrailTest, AfterTheWrapTheNextPointIsMeasuredFromTheOldest) {
  // Ten points along x, 3.25 apart; the write position wraps to 0.
  const float x = fillRing();
  ASSERT_EQ(snake->currentIndex, 0);
  const Vector3 newest = snake->myPointsPos[9];
  // Slot 0 (the oldest, 29 units back) is the reference now: a quarter step records at once.
  stepTo({x + 0.25f, 0.0f, 0.0f});
  EXPECT_EQ(snake->currentIndex, 1);
  EXPECT_LT((snake->myPointsPos[0] - newest).magnitude(), 0.3f);
}

TEST_F(SnakeTrailTest, AfterTheWrapAHeadNearTheOldestPointWaits) {
  fillRing();
  ASSERT_EQ(snake->currentIndex, 0);
  const Vector3 oldest = snake->myPointsPos[0];
  stepTo(oldest + Vector3(0.0f, 0.0f, 2.0f));  // within 3.05 of slot 0
  EXPECT_EQ(snake->currentIndex, 0);
  stepTo(oldest + Vector3(0.0f, 0.0f, 3.1f));
  EXPECT_EQ(snake->currentIndex, 1);
}

TEST_F(SnakeTrailTest, OffScreenEachRecordedPointMovesOneSegmentNeckToTail) {
  ASSERT_FALSE(snake->isSnakeInCame);
  ASSERT_EQ(snake->currentPieceForMove, 1);
  float x = 0.0f;
  for (int record = 0; record < 12; ++record) {
    std::vector<Vector3> before;
    for (Transform* t : snake->snakePieces) before.push_back(t->localPosition());
    const int moving = snake->currentPieceForMove;
    const int index = snake->currentIndex;
    while (snake->currentIndex == index) stepTo({x += 0.25f, 0.0f, 0.0f});
    for (int i = 1; i <= 10; ++i) {
      const Vector3 now = snake->snakePieces[static_cast<std::size_t>(i)]->localPosition();
      if (i == moving) {
        EXPECT_EQ(now, snake->myHeadLastPos) << "record " << record;
      } else {
        EXPECT_EQ(now, before[static_cast<std::size_t>(i)]) << "record " << record << " piece " << i;
      }
    }
    EXPECT_EQ(snake->currentPieceForMove, moving == 10 ? 1 : moving + 1);
  }
}

TEST(SnakeOffScreenTest, FollowingWaitsWhileTheCursorIsPastTheBody) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, 250);  // 20 segments
  w.arena->mayMove = false;
  w.grow(s);
  s.currentPieceForMove = 18;
  s.addPointsOnFoodForPlayer(-250);  // 250 points: 10 pieces, the cursor is past the tail
  Transform* head = &s.SnakeHead->transform();
  std::vector<Vector3> body;
  auto snapshot = [&] {
    body.clear();
    for (Transform* t : s.snakePieces) body.push_back(t->localPosition());
  };
  for (float x = 0.25f; x < 12.0f; x += 0.25f) {
    snapshot();
    head->setLocalPosition({x, 0.0f, 0.0f});
    w.frames(1);
    for (std::size_t i = 1; i < body.size(); ++i)
      ASSERT_EQ(s.snakePieces[i]->localPosition(), body[i]) << x << " " << i;
  }
  EXPECT_GT(s.currentIndex, 0);  // points were recorded meanwhile
  EXPECT_EQ(s.currentPieceForMove, 18);
}

TEST_F(SnakeTrailTest, ComingIntoViewSnapsEverySegmentOntoItsPathPoint) {
  const Quaternion turned = Quaternion::euler(0.0f, 90.0f, 0.0f);
  head->setLocalRotation(turned);
  for (float x = 0.25f; x < 50.0f; x += 0.25f) stepTo({x, 0.0f, 0.0f});
  ASSERT_FALSE(snake->isSnakeInCame);
  w.addCamera({40.0f, 0.0f, 0.0f});
  w.frames(1);  // head unmoved: the snap is all that changes the body
  ASSERT_TRUE(snake->isSnakeInCame);
  const int ring = static_cast<int>(snake->myPointsPos.size());
  int a = snake->currentIndex - 1;
  if (a < 0) a = ring - 1;
  for (int i = 1; i <= 10; ++i) {
    Transform* t = snake->snakePieces[static_cast<std::size_t>(i)];
    // The snap put it on slot a; the smooth step of the same frame ran before it.
    EXPECT_EQ(t->localPosition(), snake->myPointsPos[static_cast<std::size_t>(a)]) << i;
    EXPECT_EQ(t->rotation(), snake->myPointsRot[static_cast<std::size_t>(a)]) << i;
    EXPECT_EQ(t->rotation(), turned);
    a = a == 0 ? ring - 1 : a - 1;
  }
}

TEST_F(SnakeTrailTest, LeavingEveryViewSwitchesBackToOffScreenFollowing) {
  platform::Camera& cam = w.addCamera({0.0f, 0.0f, 0.0f});
  w.frames(1);
  ASSERT_TRUE(snake->isSnakeInCame);
  cam.transform().setPosition({0.0f, 60.0f, 2000.0f});
  w.frames(1);
  EXPECT_FALSE(snake->isSnakeInCame);
  for (std::size_t i = 0; i < snake->myVisiblePointsMover.size(); ++i)
    EXPECT_FALSE(snake->myVisiblePointsMover[i]) << i;
}

// A player's snake driving straight ahead at its own speed: always followed on screen.
TEST(SnakeFollowTest, OnScreenSegmentsKeepOneSpacingAndLookTowardTheHead) {
  SnakeTestWorld w;
  Snake& s = w.spawn(true);
  w.frames(900);  // 15 s at 5 units/s along +z
  ASSERT_TRUE(s.isSnakeInCame);
  ASSERT_GT(s.SnakeHead->transform().position().z, 70.0f);
  const float spacing = s.pieceDistance;
  const float perFrame = s.speed / 60.0f;
  for (int i = 1; i <= segments(s); ++i) {
    const Transform* front = s.snakePieces[static_cast<std::size_t>(i - 1)];
    const Transform* t = s.snakePieces[static_cast<std::size_t>(i)];
    const Vector3 gap = front->position() - t->position();
    if (i > 1) EXPECT_NEAR(gap.magnitude(), spacing, 2.0f * perFrame) << i;
    EXPECT_NEAR(t->position().x, 0.0f, 1e-3f) << i;
    EXPECT_LT(Vector3::angle(t->forward(), gap), 0.5f) << i;
  }
  // Each segment chases the point one spacing further back than its neighbour in front.
  const float headZ = s.SnakeHead->transform().position().z;
  EXPECT_NEAR(s.snakePieces.back()->position().z, headZ - spacing * 10.0f, spacing + 2.0f * perFrame);
}

TEST(SnakeFollowTest, SegmentsLookAtThePieceInFrontWhateverTheHeading) {
  for (float heading : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 230.0f, -90.0f}) {
    SnakeTestWorld w;
    Snake& s = w.spawn(true);
    s.SnakeHead->transform().setRotation(Quaternion::euler(0.0f, heading, 0.0f));
    for (int frames : {30, 400}) {  // early on the body still sinks toward the path's height
      w.frames(frames);
      for (int i = 1; i <= segments(s); ++i) {
        const Transform* front = s.snakePieces[static_cast<std::size_t>(i - 1)];
        const Transform* t = s.snakePieces[static_cast<std::size_t>(i)];
        const Vector3 d = front->position() - t->position();
        if (d.sqrMagnitude() < 1e-6f) continue;
        EXPECT_EQ(t->rotation(), Quaternion::lookRotation(d))
            << heading << " deg, segment " << i << " after " << frames;
      }
    }
  }
}

TEST(SnakeFollowTest, OnScreenSegmentsMoveNoFasterThanTheHead) {
  SnakeTestWorld w;
  Snake& s = w.spawn(true);
  w.frames(60);
  std::vector<Vector3> before;
  for (Transform* t : s.snakePieces) before.push_back(t->localPosition());
  w.frames(1);
  for (std::size_t i = 1; i < s.snakePieces.size(); ++i)
    EXPECT_LE((s.snakePieces[i]->localPosition() - before[i]).magnitude(), s.speed / 60.0f + 1e-5f) << i;
}

}  // namespace
