// The death routine: food from the body where the camera sees it, one death per death, the
// respawn through the population. What the match makes of a death is in tests/match/MatchDeathTest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "scenes/FoodTemplates.h"
#include "support/SnakeTestWorld.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// A snake test world with the pool and the food manager (no permanent pellets), and a store in
// memory for what the end of a match writes.
struct DeathWorld : SnakeTestWorld {
  FoodArena food;

  DeathWorld() {
    FoodSceneSettings s;
    s.foodQuantity = 0;
    food = buildFoodArena(engine, s);
    frames(1);  // the pool's lists
  }
  ~DeathWorld() {}
  DeathWorld(const DeathWorld&) = delete;
  DeathWorld& operator=(const DeathWorld&) = delete;

  // A computer snake grown to `pieces` pieces (head included), standing still.
  Snake& snakeOf(int pieces, Vector3 at) {
    arena->mayMove = false;
    Snake& s = spawn(false, at, 25 * (pieces - 1) - 250);
    grow(s);
    frames(1);
    EXPECT_EQ(static_cast<int>(s.snakePieces.size()), pieces);
    return s;
  }
  // Dropped pellets in use.
  std::vector<GameObject*> pellets() const {
    std::vector<GameObject*> out;
    for (const auto& list : food.pool->pooledItems)
      for (const auto& item : list)
        if (GameObject* o = item.get(); o && o->activeSelf()) out.push_back(o);
    return out;
  }
  // A population that makes snakes: computer snakes it creates remember their first points.
  void populate() { population->snakeTemplate = snakeTemplate({}); }
};

// ---- food from the body --------------------------------------------------------------------

struct DropCase {
  const char* what;
  int pieces;
  Vector3 camera;  // relative to the head; y is the camera's height
  // Expected count: two per piece below 100 pieces, one per piece from 100 on, none when the
  // camera is too far away.
  int pellets;
};

class SnakeDeathDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(SnakeDeathDropTest, PelletsOnlyNearTheCameraTwoPerPieceBelowAHundredPieces) {
  const DropCase& c = GetParam();
  DeathWorld w;
  Snake& s = w.snakeOf(c.pieces, {40.0f, 0.0f, 25.0f});
  std::vector<Vector3> pieces;
  for (const platform::Transform* t : s.snakePieces) pieces.push_back(t->position());
  const Vector3 head = pieces[0];
  platform::Camera& camera = w.addCamera({});
  camera.transform().setPosition(head + c.camera);

  s.DeathRoutine();
  const std::vector<GameObject*> dropped = w.pellets();
  ASSERT_EQ(static_cast<int>(dropped.size()), c.pellets);

  int atPieceHeight = 0;
  for (const GameObject* p : dropped) {
    const Vector3 at = p->transform().position();
    bool nearPiece = false;
    bool level = false;
    for (const Vector3& piece : pieces) {
      const float d = Vector3::distance(at, piece);
      nearPiece = nearPiece || d <= 5.0f + 1e-3f;
      level = level || (d <= 5.0f + 1e-3f && std::fabs(at.y - piece.y) < 1e-5f);
    }
    EXPECT_TRUE(nearPiece);
    atPieceHeight += level ? 1 : 0;
    EXPECT_EQ(p->transform().parent(), &w.food.manager->transform());
    EXPECT_TRUE(p->getComponent<Food>()->isDestroyable);
  }
  if (c.pellets > 0) {
    EXPECT_GE(atPieceHeight, c.pieces);                                  // the first of each piece lies at its height
    if (c.pellets == 2 * c.pieces) EXPECT_LT(atPieceHeight, c.pellets);  // the second rarely does
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, SnakeDeathDropTest,
                         ::testing::Values(DropCase{"11 pieces under the camera", 11, {0.0f, 60.0f, 0.0f}, 22},
                                           DropCase{"99 pieces", 99, {0.0f, 60.0f, 0.0f}, 198},
                                           DropCase{"100 pieces: one each", 100, {0.0f, 60.0f, 0.0f}, 100},
                                           DropCase{"130 pieces: one each", 130, {0.0f, 60.0f, 0.0f}, 130},
                                           DropCase{
                                               "250 away in the plane, high up", 11, {150.0f, 900.0f, -200.0f}, 22},
                                           DropCase{"just beyond 250 in the plane", 11, {0.0f, 60.0f, 250.5f}, 0},
                                           DropCase{"far away", 11, {600.0f, 60.0f, 0.0f}, 0}));

TEST(SnakeDeathTest, ASecondDeathDoesNothing) {
  DeathWorld w;
  Snake& s = w.snakeOf(11, {});
  w.addCamera(s.SnakeHead->transform().position());
  s.DeathRoutine();
  ASSERT_EQ(w.pellets().size(), 22u);
  // The first call has already moved the snake to its new place, so a second respawn would show up
  // as another move.
  const Vector3 respawned = s.transform().position();
  s.DeathRoutine();
  EXPECT_EQ(w.pellets().size(), 22u);
  EXPECT_EQ(s.transform().position(), respawned);
  EXPECT_TRUE(w.population->freeSnakesToSpawn.empty());
}

TEST(SnakeDeathTest, DeathWithoutAFoodManagerOrCameraStillFreezesAndRespawns) {
  SnakeTestWorld w;
  w.arena->mayMove = false;
  Snake& s = w.spawn(false, {10.0f, 0.0f, 10.0f});
  w.grow(s);
  s.DeathRoutine();
  EXPECT_TRUE(s.dieing);
  EXPECT_EQ(s.transform().position(), w.population->randomSpawnCircle);
}

// ---- respawn -------------------------------------------------------------------------------

TEST(SnakeDeathTest, AComputerSnakeComesBackWithItsFirstPointsAfterOneSecondFrozen) {
  DeathWorld w;
  w.populate();
  w.population->RangeX = 200.0f;
  w.population->SpawnSnake(400);  // as the population creates it: remembered at 400
  Snake& s = *w.engine.findObjectOfType<Snake>();
  ASSERT_EQ(s.myPreviousPointsWhenInited, 400);
  ASSERT_EQ(s.points, 400);
  w.grow(s);
  s.addPointsOnFoodForPlayer(300);
  w.grow(s);
  w.frames(60);
  ASSERT_EQ(s.points, 700);

  s.DeathRoutine();
  EXPECT_EQ(s.points, 400);
  EXPECT_EQ(s.snakePartsBasedOnFood, 16);
  const Vector3 spawn = s.transform().position();
  EXPECT_EQ(spawn, w.population->randomSpawnCircle);
  EXPECT_LE(std::fabs(spawn.x), 200.0f);
  EXPECT_LE(std::fabs(spawn.z), w.population->RangeZ);
  const Vector3 head = s.SnakeHead->transform().position();
  EXPECT_EQ(head, spawn);
  // Collapsed onto the head, then lined up behind it again piece by piece.
  for (std::size_t i = 1; i < s.snakePieces.size(); ++i)
    EXPECT_LT(Vector3::distance(s.snakePieces[i]->position(), s.snakePieces[i - 1]->position()), 1.25f) << i;

  w.arena->mayMove = true;
  for (int f = 0; f < 55; ++f) {
    w.frames(1);
    ASSERT_EQ(s.SnakeHead->transform().position(), head) << "frozen, frame " << f;
  }
  w.frames(10);
  EXPECT_FALSE(s.dieing);
  EXPECT_GT(Vector3::distance(s.SnakeHead->transform().position(), head), 0.1f);
  EXPECT_EQ(s.snakePieces.size(), 17u);  // growth resumed
}

// ---- battle mode ---------------------------------------------------------------------------

TEST(SnakeDeathTest, ThePlayerUnderTheNoDeathSwitchDropsNothingAndStaysInTheMatch) {
  DeathWorld w;
  Snake& me = w.spawn(true, {0.0f, 0.0f, 0.0f});
  w.grow(me);
  w.addCamera(me.SnakeHead->transform().position());
  w.arena->cannotDie = true;
  me.DeathRoutine();
  EXPECT_FALSE(me.dieing);
  EXPECT_TRUE(w.pellets().empty());
  EXPECT_TRUE(w.arena->died.empty()) << "nothing to tell the match";
  EXPECT_TRUE(me.gameObject().activeSelf());
}

}  // namespace
