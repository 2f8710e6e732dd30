// The population: the match's computer snakes in their point ranges, layers, places and names,
// the battle grid over the waiting time, reuse of killed snakes, and the arena scene's checks.
#include "arena/Population.h"
#include "scenes/GameModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arena/AI.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "scenes/ArenaScene.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MatchTestParts.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// The default arena with the shipped nickname lists, as the game scene reads them.
ArenaSceneSettings shippedArena() {
  ArenaSceneSettings s;
  s.names = loadNameLists();
  return s;
}

// A small arena: few pellets, small pool kinds, no edge dots.
ArenaSceneSettings lightArena() {
  // Starts from the shipped name lists because buildArena refuses an arena whose lists were not
  // loaded.
  ArenaSceneSettings s = shippedArena();
  s.food.foodQuantity = 30;
  // The scene error table replaces entry 2 of this list, so it must keep at least three kinds.
  s.food.poolKinds = droppedFoodKinds(4);
  s.edgeMarkers = false;
  return s;
}

// The arena scene and a match manager reading its name lists; spawning happens in the first frame.
struct PopulationWorld {
  // Declared first so that it is destroyed last: the arena and the manager pointer below refer to
  // objects that live in it.
  GameEngine engine;
  Arena arena;
  GameManagerWrendle* manager = nullptr;

  explicit PopulationWorld(ArenaSceneSettings settings = lightArena(), MatchKind mode = MatchKind::Endless) {
    // The mode goes into both the arena settings and the shared match run, and the two must agree.
    settings.kind = mode;
    // Seeded before anything is built, so the drawn points, places and names repeat from run to
    // run.
    platform::Random::seed(23);
    matchRun().settings = MatchSettings::fromSaved(mode);
    registerSnakeLayers();
    std::string error;
    arena = buildArena(engine, settings, &error);
    // An ASSERT cannot be used in a constructor, so a failed build is only recorded here and
    // construction goes on.
    EXPECT_TRUE(arena) << error;
    // Between beginBuild and endBuild the manager's creation step is held back, so it finds its
    // skins, names and connections already in place when it runs.
    engine.beginBuild();
    manager = &engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(*manager);
    manager->onlinePlayerNamesListNew = settings.names.online.names;
    manager->offlinePlayerNamesListNew = settings.names.offline.names;
    connectMatch(*manager, nullptr);
    engine.endBuild();
  }
  ~PopulationWorld() {}
  PopulationWorld(const PopulationWorld&) = delete;
  PopulationWorld& operator=(const PopulationWorld&) = delete;

  Population& population() const { return *arena.population; }
  // A fixed step keeps timings repeatable: 40 frames are about 0.67 s of game time.
  void frames(int n) { engine.runFrames(n, 1.0 / 60.0); }
  // Computer snakes in creation order.
  std::vector<Snake*> computerSnakes() const {
    std::vector<Snake*> all;
    engine.findObjectsOfType(all, true);
    // A battle's snakes parked ahead of their arrival have not come yet.
    const Population& p = population();
    // erase_if keeps the remaining order, which the tests rely on when they match an index to a
    // points band, layer, name or grid cell.
    std::erase_if(all, [&p](const Snake* s) { return s->isPlayer || p.isParked(s->gameObject()); });
    return all;
  }
  Snake& player(Vector3 at) {
    SnakeTemplateSettings s;
    s.player = true;
    return spawnSnake(engine, s, at);
  }
  // Takes only x and z from `at`; the height is fixed at 60 and the pitch of 90 degrees makes it
  // look straight down.
  platform::Camera& camera(Vector3 at) {
    GameObject& o = engine.createObject("camera");
    o.transform().setPosition({at.x, 60.0f, at.z});
    o.transform().setRotation(platform::Quaternion::euler(90.0f, 0.0f, 0.0f));
    auto& c = o.addComponent<platform::Camera>();
    c.isMain = true;
    return c;
  }
};

// ---- the endless population ----------------------------------------------------------------

TEST(PopulationTest, TwentySmallTenMediumFiveBigInOrderEachWithItsFirstPoints) {
  PopulationWorld w;
  EXPECT_EQ(w.population().RangeZ, 295.0f);
  EXPECT_EQ(w.population().attackingPercentage, 30);  // not the match presented as online
  EXPECT_FALSE(Snake::all_AIs_Mine);
  w.frames(1);
  EXPECT_TRUE(Snake::all_AIs_Mine);

  const std::vector<Snake*> snakes = w.computerSnakes();
  // Fatal on a mismatch, because the bands below index up to snake 34.
  ASSERT_EQ(snakes.size(), 35u);
  // Indexes run from `from` up to but not including `to`, while both point limits are inclusive.
  struct Band {
    std::size_t from, to;
    int min, max;
  };
  for (const Band& b : {Band{0, 20, 200, 499}, Band{20, 30, 500, 699}, Band{30, 35, 3500, 4999}}) {
    for (std::size_t i = b.from; i < b.to; ++i) {
      const Snake& s = *snakes[i];
      SCOPED_TRACE(i);
      EXPECT_GE(s.myPreviousPointsWhenInited, b.min);
      EXPECT_LE(s.myPreviousPointsWhenInited, b.max);
      // The drawn amount is kept as it was, but the score is raised to startingPoints if it lies
      // below. In the battle test a first amount of 200 shows as 250 points.
      EXPECT_EQ(s.points, std::max(s.myPreviousPointsWhenInited, s.startingPoints));
      EXPECT_TRUE(s.thisSnakeIsPhotonAI);
      EXPECT_FALSE(s.SnakeHead->IsPlayer);
      const Vector3 p = s.transform().position();
      EXPECT_LE(std::fabs(p.x), w.population().RangeX);
      EXPECT_LE(std::fabs(p.z), w.population().RangeZ);
    }
  }
  // Consecutive names of the offline list, one per snake.
  std::set<std::string> names;
  for (const Snake* s : snakes) names.insert(s->playerName);
  EXPECT_EQ(names.size(), 35u);
  // The starting name is not fixed, so the test finds where the first snake's name sits and steps
  // on from there, wrapping at the end. With 100 names and a start at entry 90, snake 10 would
  // have entry 0.
  const auto& list = w.manager->AIOfflinePlayrNames;
  const auto first = std::find(list.begin(), list.end(), snakes[0]->playerName);
  ASSERT_NE(first, list.end());
  for (std::size_t i = 0; i < snakes.size(); ++i)
    EXPECT_EQ(snakes[i]->playerName, list[(static_cast<std::size_t>(first - list.begin()) + i) % list.size()]);
}

TEST(PopulationTest, StoppedPopulationSpawnsNothingAndOnlinePlayHasTheBasicHunterShare) {
  ArenaSceneSettings s = lightArena();
  s.isStopPopulation = true;
  PopulationWorld w(s, MatchKind::Online);
  EXPECT_EQ(w.population().attackingPercentage, 20);
  // Spawning belongs to the first frame, so two frames are enough to show that it was held back.
  w.frames(2);
  EXPECT_TRUE(w.computerSnakes().empty());
  EXPECT_FALSE(Snake::all_AIs_Mine);
}

TEST(PopulationTest, LayersNineToThirtyOneThenOneAndTwoThenZero) {
  ArenaSceneSettings s = lightArena();
  // 23 layers from 9 to 31, then 1 and 2, make 25; two snakes more show that the rest share layer
  // 0.
  s.small = 27;
  s.medium = 0;
  s.big = 0;
  PopulationWorld w(s);
  w.frames(1);
  const std::vector<Snake*> snakes = w.computerSnakes();
  ASSERT_EQ(snakes.size(), 27u);
  for (std::size_t i = 0; i < snakes.size(); ++i) {
    SCOPED_TRACE(i);
    // Index 0 gets layer 9, 22 gets 31, 23 gets 1, 24 gets 2, and 25 and 26 both get 0.
    const int want = i < 23 ? 9 + static_cast<int>(i) : (i == 23 ? 1 : (i == 24 ? 2 : 0));
    EXPECT_EQ(snakes[i]->gameObject().layer(), want);
    // The snake copies its root's layer onto its head parts when it first becomes active.
    EXPECT_EQ(snakes[i]->SnakeHead->gameObject().layer(), want);
    EXPECT_EQ(snakes[i]->aiModule->gameObject().layer(), want);
  }
  EXPECT_TRUE(w.population().freeLayerIndex.empty());
  // The cursor rests one past layer 31, however many snakes come after.
  EXPECT_EQ(w.population().snakeLayerIndex, 32);
}

// ---- spawn places --------------------------------------------------------------------------

struct PlaceCase {
  const char* what;
  Vector3 player;
  Vector3 camera;
  // How many candidate places are thrown away before one is accepted.
  int rejected;
};

class PopulationPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PopulationPlaceTest, APlaceNearTheViewedPlayerIsRejectedTwentyTimesAtMost) {
  const PlaceCase& c = GetParam();
  ArenaSceneSettings s = lightArena();
  // With the population stopped, the SpawnSnake call below makes the only computer snake.
  s.isStopPopulation = true;
  // Even the farthest corner is only about 72 from the centre (the root of 60² + 40²), so no lucky
  // draw can escape the distance check.
  s.rangeX = 60.0f;  // every candidate lies within 450 of the centre
  s.rangeZ = 40.0f;
  PopulationWorld w(s);
  w.player(c.player);
  w.camera(c.camera);
  w.frames(3);  // a physics step has put the player's volumes on its layer

  w.population().SpawnSnake(300);
  // After twenty rejections the next candidate is taken although it is just as near, so a crowded
  // arena cannot hold up spawning.
  EXPECT_EQ(w.population().posCheckCount, c.rejected);
  const std::vector<Snake*> snakes = w.computerSnakes();
  ASSERT_EQ(snakes.size(), 1u);
  EXPECT_EQ(snakes[0]->transform().position(), w.population().randomSpawnCircle);
  EXPECT_EQ(snakes[0]->points, 300);
}

// Rejection needs both the player and the camera near the candidate; moving either one far away
// brings the count to 0.
INSTANTIATE_TEST_SUITE_P(Places, PopulationPlaceTest,
                         ::testing::Values(PlaceCase{"player and camera at the centre: the 21st is taken", {}, {}, 20},
                                           PlaceCase{"player near, camera far away", {}, {2000.0f, 0.0f, 0.0f}, 0},
                                           PlaceCase{"camera near, player far away", {3000.0f, 0.0f, 0.0f}, {}, 0}));

// ---- names ---------------------------------------------------------------------------------

TEST(PopulationNameTest, TheCursorWrapsToZeroPastTheLastEntryOfTheListInUse) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online);
    ArenaSceneSettings s = lightArena();
    // Four snakes on three names force the cursor past the end of the list.
    s.small = 4;
    s.medium = 0;
    s.big = 0;
    PopulationWorld w(s);
    // True selects AIOnlinePlayrNames and false AIOfflinePlayrNames, as the expected names below
    // show. All these fields must be set before the first frame, which spawns the snakes.
    w.population().isForceOfflineMode = online;
    w.population().AIOfflinePlayrNames = {"Ann", "Bo", "Cy"};
    w.population().AIOnlinePlayrNames = {"Dee", "Eli", "Fay"};
    // The cursor moves before it is read: from 1 it goes to 2, 0, 1 and 2, so the third name comes
    // first and the cursor ends at 2.
    w.population().AIPlayerNameIndex = 1;
    w.frames(1);
    std::vector<std::string> got;
    for (const Snake* snake : w.computerSnakes()) got.push_back(snake->playerName);
    if (online) {
      EXPECT_EQ(got, (std::vector<std::string>{"Fay", "Dee", "Eli", "Fay"}));
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"Cy", "Ann", "Bo", "Cy"}));
    }
    EXPECT_EQ(w.population().AIPlayerNameIndex, 2);
  }
}

TEST(PopulationNameTest, OnlinePlayLabelsShowTheNameTwoSpacesAndThePoints) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online);
    ArenaSceneSettings s = lightArena();
    s.small = 1;
    s.medium = 0;
    s.big = 0;
    PopulationWorld w(s);
    w.population().isForceOfflineMode = online;
    w.frames(1);
    Snake& snake = *w.computerSnakes().at(0);
    // The label is attached after the first spawn, so its text has to come from the respawn that
    // DeathRoutine sets off.
    GameObject& labelObject = w.engine.createObject("label", &snake.transform());
    snake.playerDetails = &labelObject.addComponent<platform::Label>();
    snake.addPointsOnFoodForPlayer(100);
    snake.DeathRoutine();  // reused at once: a new name on its label
    // Built after the respawn, so it uses the new name and the reset points: "Ann" with 250 points
    // would read "Ann  250" in the first form and "Ann" in the second.
    const std::string want = online ? snake.playerName + "  " + std::to_string(snake.points) : snake.playerName;
    EXPECT_EQ(snake.playerDetails->text(), want);
  }
}

// ---- reuse of killed snakes ----------------------------------------------------------------

TEST(PopulationRespawnTest, AKilledSnakeComesBackAtOnceWithItsFirstPointsLayerAndANewName) {
  PopulationWorld w;
  w.frames(1);
  const std::vector<Snake*> snakes = w.computerSnakes();
  Snake& s = *snakes[3];
  const int first = s.myPreviousPointsWhenInited;
  const int layer = s.gameObject().layer();
  const std::string name = s.playerName;
  w.manager->isEnableCollisions = false;  // nobody else dies meanwhile
  // Moves the score away from its first value, so that the reset after death can be seen.
  s.addPointsOnFoodForPlayer(800);
  w.frames(40);
  const Vector3 before = s.transform().position();
  const int cursor = w.population().AIPlayerNameIndex;

  s.DeathRoutine();
  EXPECT_TRUE(w.population().freeSnakesToSpawn.empty()) << "reused at once";
  // The count stays at 35 because the same object is placed again and no new snake is created.
  EXPECT_EQ(w.computerSnakes().size(), 35u);
  EXPECT_EQ(s.points, std::max(first, s.startingPoints));
  EXPECT_EQ(s.gameObject().layer(), layer);
  EXPECT_NE(s.playerName, name);
  // One respawn uses exactly one name. The plain + 1 holds only while the cursor is not at the
  // last entry, where it would wrap to 0.
  EXPECT_EQ(w.population().AIPlayerNameIndex, cursor + 1);
  EXPECT_NE(s.transform().position(), before);
  EXPECT_EQ(s.transform().position(), w.population().randomSpawnCircle);
  // The flag is still set when DeathRoutine returns, so being placed again does not yet mean being
  // back in play.
  EXPECT_TRUE(s.dieing);
  // The head is back at its root, so the root's new position is also where the head starts.
  EXPECT_EQ(s.SnakeHead->transform().localPosition(), Vector3::zero());
}

TEST(PopulationRespawnTest, TheOldestQueuedSnakeIsReusedFirst) {
  PopulationWorld w;
  w.frames(1);
  const std::vector<Snake*> snakes = w.computerSnakes();
  Snake& waiting = *snakes[0];
  Snake& killed = *snakes[1];
  // Puts a snake in the queue ahead of the killed one, with the flag a dead snake carries.
  w.population().freeSnakesToSpawn.emplace_back(&waiting);
  waiting.dieing = true;

  killed.DeathRoutine();
  // One snake joins the queue and one leaves it, so the size stays 1 and the one left must be the
  // newly killed.
  ASSERT_EQ(w.population().freeSnakesToSpawn.size(), 1u);
  EXPECT_EQ(w.population().freeSnakesToSpawn[0].get(), &killed);
  EXPECT_EQ(waiting.transform().position(), w.population().randomSpawnCircle);
  EXPECT_TRUE(killed.dieing);  // waits its turn, frozen
}

// ---- battle mode ---------------------------------------------------------------------------

TEST(PopulationBattleTest, FortyNineSnakesOnAGridOfRowsOfEightSpreadOverTheWaitingTime) {
  ArenaSceneSettings s = lightArena();
  s.food.foodQuantity = 0;  // nobody eats: every snake keeps its first size
  PopulationWorld w(s, MatchKind::Battle);
  EXPECT_EQ(w.population().RangeZ, 468.0f);
  w.frames(1);
  EXPECT_EQ(w.population().small, 49);
  // 24 at once, and the first of the remaining 25 before its first wait.
  EXPECT_EQ(w.computerSnakes().size(), 25u);
  EXPECT_TRUE(Snake::all_AIs_Mine);

  std::vector<float> arrivals;
  std::size_t count = 25;
  // The time limit ends the loop if snakes stop arriving; the count check after it then fails.
  while (count < 49 && platform::Time::time() < 40.0f) {
    w.frames(1);
    const std::size_t now = w.computerSnakes().size();
    // Records one time per new snake, so two arriving in the same frame would add the same time
    // twice.
    for (; count < now; ++count) arrivals.push_back(platform::Time::time());
  }
  ASSERT_EQ(count, 49u);
  EXPECT_LT(arrivals.back(), 30.0f);
  float previous = 0.0f;
  for (const float t : arrivals) {
    // Waits are at most a second; the extra frame and a half, 0.025 s, allows for arrivals being
    // seen only at whole frames. The first gap is measured from time 0.
    EXPECT_LE(t - previous, 1.0f + 1.5f / 60.0f);
    previous = t;
  }

  const std::vector<Snake*> snakes = w.computerSnakes();
  const float rx = w.population().RangeX;
  const float rz = w.population().RangeZ;
  float largestJitter = 0.0f;
  for (std::size_t k = 0; k < snakes.size(); ++k) {
    // Grid indexes start at 1, so cell 0 stays empty and 49 snakes reach row 6, column 1.
    const int index = static_cast<int>(k) + 1;
    const int row = index / 8;
    const int column = index % 8;
    // Row 0 starts its columns at 1 and has its own offset. Index 1 lies at x = 100 - rx, index 8
    // opens row 1 at 30 - rx, and index 9 follows at 180 - rx.
    const float x = row == 0 ? 100.0f - rx + 150.0f * static_cast<float>(column - 1)
                             : 30.0f - rx + 150.0f * static_cast<float>(column);
    const float z = 30.0f - rz + 150.0f * static_cast<float>(row);
    const Vector3 p = snakes[k]->transform().position();
    SCOPED_TRACE(index);
    EXPECT_LE(std::fabs(p.x - x), 20.0f);
    EXPECT_LE(std::fabs(p.z - z), 20.0f);
    largestJitter = std::max({largestJitter, std::fabs(p.x - x), std::fabs(p.z - z)});
    EXPECT_EQ(snakes[k]->myPreviousPointsWhenInited, 200);
    EXPECT_EQ(snakes[k]->points, 250);
  }
  EXPECT_GT(largestJitter, 5.0f) << "jittered, not on the exact grid";
}

// ---- the arena scene's checks --------------------------------------------------------------

struct SceneErrorCase {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*spoil)(ArenaSceneSettings&);
  const char* message;  // a part of the error text
};

// Each row spoils one thing in an otherwise valid arena, so the error can only come from that
// change.
const SceneErrorCase kSceneErrors[] = {
    {"short online list",
     [](ArenaSceneSettings& s) {
       s.names.online.names = {"Ann", "Bo", "Cy"};
     },
     "names_online.txt"},
    {"short offline list",
     [](ArenaSceneSettings& s) { s.names.offline.names.resize(s.names.offline.names.size() / 2); },
     "names_offline.txt"},
    {"missing list file", [](ArenaSceneSettings& s) { s.names.offline = loadNameList("no_such_names.txt"); },
     "no_such_names.txt"},
    {"lists never loaded", [](ArenaSceneSettings& s) { s.names = {}; }, "not loaded"},
    {"empty palette", [](ArenaSceneSettings& s) { s.food.palette.clear(); }, "palette"},
    {"pool kind without Food",
     [](ArenaSceneSettings& s) {
       // This template makes an object without a Food component; the error has to name the pool
       // kind, not the template's own name "bare".
       s.food.poolKinds[2].template_ = {"bare",
                                        [](platform::Engine& e) -> GameObject& { return e.createObject("bare"); }};
     },
     "SpintFood2"},
};

TEST(PopulationSceneTest, ABadArenaIsASceneBuildingErrorNamingTheProblemAndLeavesNothing) {
  for (const SceneErrorCase& c : kSceneErrors) {
    SCOPED_TRACE(c.what);
    // Uses a bare engine, since PopulationWorld itself expects the build to succeed.
    GameEngine engine;
    ArenaSceneSettings s = lightArena();
    c.spoil(s);
    std::string error;
    const Arena arena = buildArena(engine, s, &error);
    EXPECT_FALSE(arena);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_FALSE(Population::instance);
    // Running frames shows that the failed build left nothing behind that would create objects
    // later.
    engine.runFrames(2);
    EXPECT_EQ(engine.objectCount(), 0u);
  }
}

TEST(PopulationSceneTest, TheDefaultArenaIsWiderThanDeepWithEdgesJustOutsideThePellets) {
  PopulationWorld w(shippedArena());
  EXPECT_EQ(w.manager->onlinePlayerNamesListNew.size(), 393u);
  EXPECT_EQ(w.manager->offlinePlayerNamesListNew.size(), 1758u);
  EXPECT_NEAR(w.population().RangeX / w.population().RangeZ, 1.6f, 0.01f);
  EXPECT_EQ(w.population().basicAttackingPercentage, 20);
  EXPECT_TRUE(w.arena.endPathNormal->activeSelf());
  EXPECT_FALSE(w.arena.endPathBattleMode->activeSelf());

  // Every pellet lies inside the edge zones, and a point just beyond the pellet area is in one.
  w.frames(1);
  // Compares x and z only and takes the child's position as the box centre, so it holds for zones
  // that are not turned, scaled or offset. A point exactly on the border counts as outside.
  const auto zoneContains = [&](const GameObject& edge, Vector3 p) {
    for (platform::Transform* child : edge.transform().children())
      if (auto* box = child->gameObject().getComponent<platform::BoxCollider>()) {
        const Vector3 c = child->position();
        const Vector3 h = box->size() * 0.5f;
        if (std::fabs(p.x - c.x) < h.x && std::fabs(p.z - c.z) < h.z) return true;
      }
    return false;
  };
  const float rx = w.population().RangeX;
  const float rz = w.population().RangeZ;
  for (platform::Transform* t : w.arena.foodManager->transform().children())
    ASSERT_FALSE(zoneContains(*w.arena.endPathNormal, t->position()));
  // One point per side, each 1 unit beyond the pellet area, so a gap on any side shows up.
  for (const Vector3 p :
       {Vector3(rx + 1.0f, 0, 0), Vector3(-rx - 1.0f, 0, 10), Vector3(5, 0, rz + 1.0f), Vector3(-5, 0, -rz - 1.0f)})
    EXPECT_TRUE(zoneContains(*w.arena.endPathNormal, p));
  EXPECT_FALSE(zoneContains(*w.arena.endPathNormal, {rx - 1.0f, 0, rz - 1.0f}));
  // The battle edge begins between 467 and 469, around the battle RangeZ of 468. Its zones can be
  // measured although the object is inactive in this mode.
  EXPECT_TRUE(zoneContains(*w.arena.endPathBattleMode, {0, 0, 469.0f}));
  EXPECT_FALSE(zoneContains(*w.arena.endPathBattleMode, {0, 0, 467.0f}));
}

}  // namespace
