/*
 * Checks how pellets enter the arena and which scene settings are refused. Each test owns a
 * FoodTestWorld, takes a FoodArena (a manager and its pool) from it or from buildFoodArena, acts
 * through SpawnFood or by running frames, then reads the resulting objects back. Permanent pellets
 * belong to the manager and appear with its first frame; dropped ones are borrowed from the pool
 * and go back to it when eaten. Tests about dropped pellets ask for zero permanent ones, so that
 * whatever is in use came from SpawnFood.
 */
#include "arena/FoodManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/render/Renderer.h"
#include "support/FoodTestWorld.h"

using platform::Color;
using platform::GameObject;
using platform::Template;
using platform::Vector3;

namespace {

// Exact comparison: a pellet has to carry a palette entry unchanged, without tint or rounding.
bool inPalette(Color c) {
  for (Color p : foodPalette())
    if (p == c) return true;
  return false;
}

// ---- permanent pellets -----------------------------------------------------------------------

TEST(FoodManagerTest, TheDefaultArenaHas1500PermanentPelletsOfValue3AndScale12To16) {
  FoodTestWorld w;
  FoodArena arena = buildFoodArena(w.engine);
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena.manager->foodQuantity, 1500);
  EXPECT_TRUE(permanentPellets(*arena.manager).empty());  // laid out at first activation
  w.frames(1);

  const std::vector<Food*> pellets = permanentPellets(*arena.manager);
  ASSERT_EQ(pellets.size(), 1500u);
  // Both start outside 12 to 16 on the far side, so the first pellet replaces them.
  float smallest = 100.0f;
  float largest = 0.0f;
  std::set<std::uint32_t> colours;
  for (const Food* f : pellets) {
    const Vector3 s = f->transform().localScale();
    ASSERT_EQ(f->foodValue, 3.0f);
    ASSERT_TRUE(f->gameObject().compareTag("Food"));
    ASSERT_TRUE(s.x == s.y && s.y == s.z);
    ASSERT_GE(s.x, 12.0f);
    ASSERT_LE(s.x, 16.0f);
    smallest = std::min(smallest, s.x);
    largest = std::max(largest, s.x);
    const Color c = f->spriteRenderer->color();
    ASSERT_TRUE(inPalette(c));
    ASSERT_EQ(f->GlowspriteRenderer->color(), c);
    // Packs the three 8-bit channels into one integer, so that the set counts distinct colours:
    // 0x12, 0x34 and 0x56 become 0x123456.
    colours.insert(static_cast<std::uint32_t>(c.r8()) << 16 | static_cast<std::uint32_t>(c.g8()) << 8 | c.b8());
  }
  // The sizes must fill their range, not merely stay inside it. If they are spread evenly, the
  // lowest 0.1 of a range of 4 gets 1 pellet in 40, about 37 of 1500.
  EXPECT_LT(smallest, 12.1f);
  EXPECT_GT(largest, 15.9f);
  // Every colour was found in the palette above, so equal counts mean that each entry was used at
  // least once. This needs a palette without duplicates.
  EXPECT_EQ(colours.size(), foodPalette().size());
  EXPECT_GE(foodPalette().size(), 8u);
}

struct DepthCase {
  bool battle;
  // Half the depth: pellets lie between -rangeZ and +rangeZ.
  float rangeZ;
};

class FoodManagerDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(FoodManagerDepthTest, PelletsSpreadOverTheWholeArenaOnTheFloor) {
  FoodTestWorld w(GetParam().battle);
  EXPECT_EQ(rangeZOf(*w.population), GetParam().rangeZ);
  // The helper's arena already has its pellets laid out, so no frame is run here.
  FoodArena arena = w.arena(1500);
  ASSERT_TRUE(arena);
  float deepest = 0.0f;
  float widest = 0.0f;
  for (const Food* f : permanentPellets(*arena.manager)) {
    const Vector3 p = f->transform().position();
    ASSERT_EQ(p.y, 0.0f);
    ASSERT_LE(std::fabs(p.z), GetParam().rangeZ);
    ASSERT_LE(std::fabs(p.x), FoodTestWorld::kRangeX);
    deepest = std::max(deepest, std::fabs(p.z));
    widest = std::max(widest, std::fabs(p.x));
  }
  // The outermost pellets must come within 5 units of the edges. With a half depth of 295 and an
  // even spread, those strips hold 10/590 of the pellets, about 25 of 1500.
  EXPECT_GT(deepest, GetParam().rangeZ - 5.0f);
  EXPECT_GT(widest, FoodTestWorld::kRangeX - 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FoodManagerDepthTest,
                         ::testing::Values(DepthCase{false, 295.0f}, DepthCase{true, 468.0f}));

// ---- dropped pellets ---------------------------------------------------------------------------

TEST(FoodManagerTest, ADroppedPelletComesFromThePoolAtTheGivenPlaceWithItsKindsLook) {
  FoodTestWorld w;
  FoodArena arena = w.arena(0);
  ASSERT_TRUE(arena);
  // A colour that none of the kinds has, so that the inequality below shows the argument was
  // ignored.
  const Color asked = Color::hex(0x123456);
  arena.manager->SpawnFood(1.0f, asked, {10, 2, -4}, false, true);

  const std::vector<GameObject*> used = droppedInUse(*arena.pool);
  ASSERT_EQ(used.size(), 1u);
  GameObject& o = *used.front();
  const Food& f = *o.getComponent<Food>();
  EXPECT_EQ(o.transform().position(), (Vector3{10, 2, -4}));
  EXPECT_EQ(o.transform().parent(), &arena.manager->transform());
  EXPECT_TRUE(f.isDestroyable);
  EXPECT_EQ(f.foodValue, 3.0f);
  EXPECT_TRUE(f.GlowspriteRenderer->gameObject().activeSelf());
  // Power and colour are for permanent pellets: the kind keeps its own.
  const std::string& kind = o.name();
  ASSERT_TRUE(kind == "SpintFood0" || kind == "SpintFood1" || kind == "SpintFood2" || kind == "SpintFood3") << kind;
  // The last character of the name is the kind's number, so "SpintFood2" gives 2. A copy made
  // directly from that template supplies the expected colour and scale, whichever kind was picked.
  GameObject& fresh = w.engine.instantiate(droppedFoodTemplate(kind.back() - '0'));
  EXPECT_EQ(f.spriteRenderer->color(), fresh.getComponent<Food>()->spriteRenderer->color());
  EXPECT_NE(f.spriteRenderer->color(), asked);
  EXPECT_EQ(o.transform().localScale(), fresh.transform().localScale());
  w.engine.destroyImmediate(fresh);
}

struct ExhaustCase {
  bool expand;
  std::size_t inUse;  // after 40 requests with one copy of each kind
};

class FoodManagerExhaustTest : public ::testing::TestWithParam<ExhaustCase> {};

TEST_P(FoodManagerExhaustTest, AnExhaustedKindThatMayNotGrowSilentlyMakesNoPellet) {
  FoodTestWorld w;
  FoodArena arena = w.arena(0, 1, GetParam().expand);
  ASSERT_TRUE(arena);
  // float(i) is spelled out because an int variable inside braces would be a narrowing conversion.
  for (int i = 0; i < 8; ++i) arena.manager->SpawnFood(1.0f, Color::white(), {float(i), 0, 0}, false, true);
  // Counted after the first 8 of 40 requests. Without growth the other 32 must add no object, and
  // one copy of each of four kinds leaves 4 in use; with growth each request yields a pellet,
  // hence 40.
  const std::size_t objects = w.engine.objectCount();
  for (int i = 0; i < 32; ++i) arena.manager->SpawnFood(1.0f, Color::white(), {0, 0, float(i)}, false, true);

  EXPECT_EQ(droppedInUse(*arena.pool).size(), GetParam().inUse);
  if (!GetParam().expand) {
    EXPECT_EQ(w.engine.objectCount(), objects);
    for (const auto& list : arena.pool->pooledItems) EXPECT_EQ(list.size(), 1u);
  }
  w.frames(2);  // and the match goes on
  EXPECT_EQ(droppedInUse(*arena.pool).size(), GetParam().inUse);
}

INSTANTIATE_TEST_SUITE_P(Growth, FoodManagerExhaustTest,
                         ::testing::Values(ExhaustCase{false, 4}, ExhaustCase{true, 40}));

TEST(FoodManagerTest, AnEatenDroppedPelletIsDeactivatedIntoThePoolAndHandedOutAgain) {
  FoodTestWorld w;
  FoodArena arena = w.arena(0, 1, false);
  ASSERT_TRUE(arena);
  // A computer snake's meal earns points only while this is set; the credit below depends on it.
  Snake::all_AIs_Mine = true;
  Snake& eater = w.spawnComputer({300, 0, 300});
  arena.manager->SpawnFood(1.0f, Color::white(), {300, 0, 300}, false, true);
  ASSERT_EQ(droppedInUse(*arena.pool).size(), 1u);
  // The vector is a temporary, but the object belongs to the engine, so the reference stays valid
  // through the meal and the reuse.
  GameObject& eaten = *droppedInUse(*arena.pool).front();
  Food& f = *eaten.getComponent<Food>();
  const int before = eater.points;

  ASSERT_TRUE(w.untilEaten(f));
  ASSERT_GT(w.untilLanded(f), 0);
  // Twice the food value of 3.
  EXPECT_EQ(eater.points, before + 6);
  EXPECT_FALSE(eaten.activeSelf());
  // Going back to the pool only switches the pellet off; it stays under the manager.
  EXPECT_EQ(eaten.transform().parent(), &arena.manager->transform());
  EXPECT_TRUE(droppedInUse(*arena.pool).empty());

  // Four kinds of one copy each: four requests or more hand out every copy, the eaten one too.
  const std::size_t objects = w.engine.objectCount();
  for (int i = 0; i < 40; ++i) arena.manager->SpawnFood(1.0f, Color::white(), {0, 0, 50}, false, true);
  const std::vector<GameObject*> used = droppedInUse(*arena.pool);
  EXPECT_EQ(used.size(), 4u);
  EXPECT_NE(std::find(used.begin(), used.end(), &eaten), used.end());
  EXPECT_EQ(w.engine.objectCount(), objects);
  // Reuse has to undo the meal: with the flag still set or the collider still off, the pellet
  // would lie there uneatable.
  EXPECT_FALSE(f.beingEat);
  EXPECT_TRUE(f.myCollider->enabled());
}

TEST(FoodManagerTest, StartupCopiesArePooledPelletsWithTheirGlowOn) {
  FoodTestWorld w;
  FoodArena arena = w.arena(0, 3);
  ASSERT_TRUE(arena);
  ASSERT_EQ(arena.pool->pooledItems.size(), 4u);
  // The list index is the kind's number, so list 2 holds copies named "SpintFood2".
  for (std::size_t k = 0; k < arena.pool->pooledItems.size(); ++k) {
    ASSERT_EQ(arena.pool->pooledItems[k].size(), 3u);
    for (const auto& item : arena.pool->pooledItems[k]) {
      const Food* f = item->getComponent<Food>();
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(item->name(), "SpintFood" + std::to_string(k));
      EXPECT_TRUE(f->isDestroyable);
      EXPECT_EQ(f->foodValue, 3.0f);
      EXPECT_TRUE(f->GlowspriteRenderer->gameObject().activeSelf());
      EXPECT_FALSE(item->activeSelf());
    }
  }
}

// ---- scene-building errors ---------------------------------------------------------------------

Template templateWithoutFood(const char* name) {
  // The lambda keeps the pointer, not the text, so name must outlive the template; the callers
  // pass string literals. Tag and collider are present, which leaves the missing Food as the only
  // defect.
  return Template{name, [name](platform::Engine& e) -> GameObject& {
                    GameObject& o = e.createObject(name);
                    o.setTag("Food");
                    o.addComponent<platform::SphereCollider>();
                    return o;
                  }};
}

struct BuildCase {
  const char* what;
  // Breaks one thing in settings that are otherwise valid.
  std::function<void(FoodSceneSettings&)> spoil;
  const char* named;  // the message names it
};

class FoodSceneBuildTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FoodSceneBuildTest, ABadConfigurationIsABuildErrorThatLeavesNothingBehind) {
  FoodTestWorld w;
  FoodSceneSettings settings;
  settings.foodQuantity = 20;
  GetParam().spoil(settings);
  // Counted before the build, so that anything a refused build left in the engine shows up as a
  // difference.
  const std::size_t objects = w.engine.objectCount();

  std::string error;
  w.engine.beginBuild();  // as the scene manager builds a scene
  FoodArena arena = buildFoodArena(w.engine, settings, &error);
  w.engine.endBuild();

  EXPECT_FALSE(arena) << GetParam().what;
  EXPECT_NE(error.find(GetParam().named), std::string::npos) << GetParam().what << ": " << error;
  EXPECT_EQ(w.engine.objectCount(), objects) << GetParam().what;
  EXPECT_FALSE(FoodManager::instance) << GetParam().what;
  EXPECT_FALSE(PoolingSystem::Instance) << GetParam().what;
  w.frames(3);  // the match runs on without food, and nothing crashes
  EXPECT_EQ(w.engine.objectCount(), objects) << GetParam().what;
}

// A bad pellet template is reported by the template's name, a bad pool kind by the kind's name:
// "plainDrop" in slot 2 must be reported as SpintFood2. pop_back removes the last of the four
// kinds, SpintFood3.
INSTANTIATE_TEST_SUITE_P(
    Errors, FoodSceneBuildTest,
    ::testing::Values(
        BuildCase{"empty palette", [](FoodSceneSettings& s) { s.palette.clear(); }, "foodColorRandomList"},
        BuildCase{"pellet template without Food",
                  [](FoodSceneSettings& s) { s.pelletTemplate = templateWithoutFood("plainPellet"); }, "plainPellet"},
        BuildCase{"pool kind whose template has no Food",
                  [](FoodSceneSettings& s) { s.poolKinds[2].template_ = templateWithoutFood("plainDrop"); },
                  "SpintFood2"},
        BuildCase{"pool kind without a template", [](FoodSceneSettings& s) { s.poolKinds[1].template_ = {}; },
                  "SpintFood1"},
        BuildCase{"a dropped kind missing", [](FoodSceneSettings& s) { s.poolKinds.pop_back(); }, "SpintFood3"}));

TEST(FoodSceneBuildTest, TheSceneDataBuildsAndRegistersBothInstances) {
  FoodTestWorld w;
  // Filled beforehand, so that a successful build is seen to clear the text and not just to leave
  // it alone.
  std::string error = "stale";
  FoodArena arena = buildFoodArena(w.engine, {}, &error);
  EXPECT_TRUE(arena);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(FoodManager::instance.get(), arena.manager.get());
  EXPECT_EQ(PoolingSystem::Instance.get(), arena.pool.get());
}

}  // namespace
