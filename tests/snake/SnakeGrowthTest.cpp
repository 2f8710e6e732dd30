// Points -> body: the growth formulas, one segment per frame, shortening and the segment pool.
#include <gtest/gtest.h>

#include <set>

#include "support/SnakeTestWorld.h"

using platform::Vector3;

namespace {

// The table's rows sit on both sides of each step. Spacing uses whole-number division, so 799
// gives 0 + 3.05 and 800 gives 1 + 3.05. The player's turn rate drops sharply between 1499 and
// 1500 points, from 3.2508 to 2.05, while the computer's goes on falling smoothly.
struct GrowthRow {
  int points;
  int segments;
  float referenceScale;
  float pieceDistance;
  float playerTurn;
  float computerTurn;
};

// The values the growth formulas give (scale 0.8 + 0.0007 p, spacing p/800 + 3.05, turn rates).
const GrowthRow kGrowth[] = {
    {250, 10, 0.975f, 3.05f, 4.2917f, 2.9917f}, {799, 31, 1.3593f, 3.05f, 3.8342f, 2.5342f},
    {800, 32, 1.36f, 4.05f, 3.8333f, 2.5333f},  {1499, 59, 1.8493f, 4.05f, 3.2508f, 1.9508f},
    {1500, 60, 1.85f, 4.05f, 2.05f, 1.95f},     {2500, 100, 2.55f, 6.05f, 1.2167f, 1.1167f},
};

TEST(SnakeGrowthTest, PointsGiveSegmentsScaleSpacingAndTurnRate) {
  for (const GrowthRow& row : kGrowth) {
    for (bool player : {true, false}) {
      SCOPED_TRACE(testing::Message() << row.points << (player ? " player" : " computer"));
      SnakeTestWorld w;
      Snake& s = w.spawn(player, {}, row.points - 250);
      // A snake starts with 250 points, so spawn gets only the difference. Growth must finish
      // before the checks, because segments arrive over several frames.
      w.grow(s);
      EXPECT_EQ(s.points, row.points);
      EXPECT_EQ(segments(s), row.segments);
      // The recorded points match the body segments one to one. The head has none, though it does
      // count in snakePieces.
      EXPECT_EQ(static_cast<int>(s.myPointsPos.size()), row.segments);
      EXPECT_NEAR(s.referenceScale, row.referenceScale, 1e-4f);
      EXPECT_NEAR(s.SnakeHead->transform().localScale().x, row.referenceScale, 1e-4f);
      EXPECT_FLOAT_EQ(s.pieceDistance, row.pieceDistance);
      EXPECT_NEAR(s.rotatingSpeed, player ? row.playerTurn : row.computerTurn, 1e-4f);
    }
  }
}

// 2500 points is the last total that still changes the size. At 2600 the formulas would give scale
// 2.62 and turn rate 1.1333, so values equal to those at 2500 show the freeze, while the segment
// count still rises by 100 / 25 = 4.
TEST(SnakeGrowthTest, AbovePointsLimitScaleSpacingAndTurnRateFreeze) {
  SnakeTestWorld w;
  Snake& s = w.spawn(true, {}, 2500 - 250);
  w.grow(s);
  const float scale = s.referenceScale, spacing = s.pieceDistance, turn = s.rotatingSpeed;
  s.addPointsOnFoodForPlayer(100);  // 2600: four more segments, all added above the limit
  w.grow(s);
  EXPECT_EQ(segments(s), 104);
  EXPECT_EQ(s.tempTotalPoints, 2600);
  EXPECT_FLOAT_EQ(s.referenceScale, scale);
  EXPECT_FLOAT_EQ(s.pieceDistance, spacing);
  EXPECT_FLOAT_EQ(s.rotatingSpeed, turn);
}

// This snake has 3500 points before its first segment, so it is over the limit from the start and
// its scale and spacing stay as the template set them. The turn rate is the table's value for 2500
// points, not a lower one worked out from 3500.
TEST(SnakeGrowthTest, BigComputerSnakeKeepsTemplateValues) {
  SnakeTestWorld w;
  const SnakeTemplateSettings t;
  Snake& s = w.spawn(false, {}, 3500 - 250);
  w.grow(s);
  EXPECT_EQ(segments(s), 140);
  EXPECT_FLOAT_EQ(s.referenceScale, t.referenceScale);
  EXPECT_NEAR(s.rotatingSpeed, 1.1167f, 1e-4f);
  // A third of the head model's depth at first activation.
  EXPECT_NEAR(s.pieceDistance, 2.0f * t.modelRadius * t.referenceScale / 3.0f, 1e-4f);
}

TEST(SnakeGrowthTest, GrowsOneSegmentPerFrameToTheTarget) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  EXPECT_EQ(s.points, 250);
  EXPECT_EQ(s.snakePartsBasedOnFood, 10);
  for (int frame = 1; frame <= 12; ++frame) {
    w.frames(1);
    // Frames 11 and 12 go past the target of 10 and must add nothing.
    const int expected = std::min(frame, 10);
    ASSERT_EQ(segments(s), expected) << "frame " << frame;
    ASSERT_EQ(static_cast<int>(s.myPointsPos.size()), expected);
    ASSERT_EQ(s.myPointsRot.size(), s.myPointsPos.size());
    // cacheCountPieces and the visibility flags include the head, so 10 segments mean 11 entries,
    // against 10 recorded points. These lists have to change together in the same frame.
    ASSERT_EQ(s.cacheCountPieces, static_cast<int>(s.snakePieces.size()));
    ASSERT_EQ(s.myVisiblePointsMover.size(), s.snakePieces.size());
  }
  // The new target, 750 / 25 = 30, is set at once, but the body catches up by one segment per
  // frame. Frame 21 shows that it stops there.
  s.addPointsOnFoodForPlayer(500);
  EXPECT_EQ(s.snakePartsBasedOnFood, 30);
  for (int frame = 1; frame <= 21; ++frame) {
    w.frames(1);
    ASSERT_EQ(segments(s), std::min(10 + frame, 30)) << "frame " << frame;
  }
  for (int i = 1; i <= segments(s); ++i) {
    // PieceIndex equals the position in snakePieces. Index 0 is the head, so segments count from
    // 1.
    EXPECT_EQ(pieceAt(s, i).PieceIndex, i);
    EXPECT_EQ(s.snakePieces[static_cast<std::size_t>(i)]->gameObject().name(), "piece" + std::to_string(i));
    EXPECT_EQ(s.snakePieces[static_cast<std::size_t>(i)]->parent(), &s.transform());
  }
}

TEST(SnakeGrowthTest, PointsNeverFallBelowStartingPointsAndFirstAmountIsRemembered) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false);
  EXPECT_EQ(s.myPreviousPointsWhenInited, 0);  // the set-up call adds 0
  s.addPointsOnFoodForPlayer(-1000);
  EXPECT_EQ(s.points, 250);
  // From 0 points, adding 420 makes the amount and the total the same. The later 30 must not
  // replace the remembered value, which a computer snake gets back when it respawns.
  s.points = 0;
  s.addPointsOnFoodForPlayer(420);
  EXPECT_EQ(s.myPreviousPointsWhenInited, 420);
  s.addPointsOnFoodForPlayer(30);
  EXPECT_EQ(s.myPreviousPointsWhenInited, 420);
  // With no points set per segment, the target is 0 segments.
  s.pieceForPoints = 0;
  s.addPointsOnFoodForPlayer(25);
  EXPECT_EQ(s.snakePartsBasedOnFood, 0);
}

TEST(SnakeGrowthTest, NegativePointsShortenAtOnceThenRegrowFromThePool) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, 250);  // 500 points: 20 segments
  s.MaterialIndex = 4;
  w.grow(s);
  ASSERT_EQ(segments(s), 20);
  // Counted once the body is complete, so that any segment created during the regrowth, and not
  // taken from the pool, would show up at the end.
  const std::size_t objects = w.engine.objectCount();

  s.addPointsOnFoodForPlayer(-100);  // 400 points: target 16
  EXPECT_EQ(s.snakePartsBasedOnFood, 16);
  // The target counts segments, but the cut leaves 16 pieces with the head included. So 21 pieces
  // lose 5, 15 segments remain, and the next frame takes one back from the pool to reach 16.
  EXPECT_EQ(s.snakePieces.size(), 16u);
  EXPECT_EQ(s.myPointsPos.size(), 15u);
  EXPECT_EQ(s.myPointsRot.size(), 15u);
  EXPECT_EQ(s.cacheCountPieces, 16);
  EXPECT_EQ(s.myVisiblePointsMover.size(), 16u);
  EXPECT_EQ(s.freePieces.size(), 5u);
  for (auto& parked : s.freePieces) {
    EXPECT_FALSE(parked->activeSelf());
    EXPECT_EQ(parked->transform().parent(), nullptr);
    EXPECT_EQ(parked->transform().position(), Vector3(5000, 0, 0));
    EXPECT_EQ(parked->getComponent<Piece>()->snakeBody->getComponent<platform::MeshRenderer>()->material, nullptr);
  }
  // The flag list shrank to 16 entries, so the reporters left on the body must still point at
  // their own slots, 1 to 15.
  for (int i = 1; i < 16; ++i) EXPECT_EQ(pieceAt(s, i).mySnakeVisible->myPieceIndex, i);

  w.frames(1);
  EXPECT_EQ(s.myPointsPos.size(), 16u);
  EXPECT_EQ(s.snakePieces.size(), 17u);
  EXPECT_EQ(s.freePieces.size(), 4u);
  w.frames(5);
  EXPECT_EQ(segments(s), 16);
  EXPECT_EQ(w.engine.objectCount(), objects);  // every regrown segment came from the pool
}

// Even segments wear snakeMaterials and odd ones snakeMaterials2, so a pooled segment that returns
// at another index may need the other material.
TEST(SnakeGrowthTest, ReusedSegmentTakesTheMaterialOfItsNewIndex) {
  SnakeTestWorld w;
  Snake& s = w.spawn(false, {}, 250);
  s.MaterialIndex = 6;
  w.grow(s);
  const SnakeMatch& gm = *w.match;
  platform::GameObject& tail = s.snakePieces.back()->gameObject();  // piece20, even
  ASSERT_EQ(bodyMesh(s, 20).material, gm.snakeMaterials[6]);

  s.addPointsOnFoodForPlayer(-25);  // target 19: 19 pieces, head included
  ASSERT_EQ(s.freePieces.size(), 2u);
  // The body is cut from the tail end and the pool is used from its front. Piece 20 is parked
  // first, then 19, so the old piece 20 comes back first, at index 19.
  ASSERT_EQ(&s.freePieces[0]->transform(), &tail.transform());
  s.addPointsOnFoodForPlayer(25);  // back to 20 segments
  w.frames(1);
  ASSERT_EQ(segments(s), 19);  // 18 + the first pooled one, at index 19
  EXPECT_EQ(&s.snakePieces[19]->gameObject(), &tail);
  EXPECT_TRUE(tail.activeSelf());
  EXPECT_EQ(pieceAt(s, 19).PieceIndex, 19);
  EXPECT_EQ(bodyMesh(s, 19).material, gm.snakeMaterials2[6]);  // odd now
  for (int i = 1; i <= segments(s); ++i)
    EXPECT_EQ(bodyMesh(s, i).material, i % 2 == 0 ? gm.snakeMaterials[6] : gm.snakeMaterials2[6]) << i;
  // The head does not follow the even and odd rule: it is at index 0 but wears the odd segments'
  // material.
  EXPECT_EQ(s.SnakeHead->snakeHeadObj->getComponent<platform::MeshRenderer>()->material, gm.snakeMaterials2[6]);
}

// Quality rises only for the player, only above 4000 points and only from level 1; level 0 stays
// as it is. One frame is enough, so the rise does not wait for the body to grow to its full
// length.
TEST(SnakeGrowthTest, BigPlayerSnakeRaisesGraphicsQualityFromOneToTwo) {
  struct Case {
    bool player;
    int points;
    int qualityBefore, qualityAfter;
  };
  const Case cases[] = {{true, 4025, 1, 2}, {true, 4000, 1, 1}, {false, 4025, 1, 1}, {true, 4025, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " " << c.points << " " << c.qualityBefore);
    SnakeTestWorld w;
    Snake& s = w.spawn(c.player);
    auto& render = w.engine.module<platform::RenderModule>();
    render.setQualityLevel(c.qualityBefore);
    s.addPointsOnFoodForPlayer(c.points - 250);
    w.frames(1);
    EXPECT_EQ(render.qualityLevel(), c.qualityAfter);
  }
}

// Both materials come from the skin the arena reports, 11, with the same split between odd and
// even segments as on computer snakes.
TEST(SnakeGrowthTest, PlayerSkinComesFromTheSelectedIndex) {
  SnakeTestWorld w;
  w.arena->skin = 11;
  Snake& s = w.spawn(true);
  s.MaterialIndex = 2;  // ignored for the player
  w.grow(s);
  const SnakeMatch& gm = *w.match;
  EXPECT_EQ(bodyMesh(s, 1).material, gm.snakeMaterials2[11]);
  EXPECT_EQ(bodyMesh(s, 2).material, gm.snakeMaterials[11]);
  EXPECT_EQ(s.SnakeHead->snakeHeadObj->getComponent<platform::MeshRenderer>()->material, gm.snakeMaterials2[11]);
}

}  // namespace
