/*
 * Tests the pool with a small probe component in place of real pellets. makePool configures a pool
 * during a build and runs one frame, which creates the lists; after that a test requests copies by
 * kind name and looks at pooledItems. A copy's own active flag is what marks it as in use:
 * InstantiateAPS switches one on, GetPooledItem merely finds one, and DestroyAPS switches it off
 * again. The order within a list matters, because requests take the first free copy and growth
 * appends at the end.
 */
#include "arena/PoolingSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/PoolingSystemExtensions.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleBurst.h"
#include "scenes/GameModules.h"

using namespace platform;

namespace {

// Counts the probes that woke up, which is how the validation test shows that its trial copies
// stay asleep.
int g_probeAwakes = 0;

// Stands in for the pellet settings the food scene applies to copies made at start.
struct PelletProbe : Component {
  std::string madeFrom;
  bool isDestroyable = false;
  // Neither this default nor the flag above matches what makePool's hook sets, so a changed probe
  // shows that the hook ran.
  int foodValue = 1;
  void awake() override { ++g_probeAwakes; }
};

// Captures by value, so the template can outlive the arguments. madeFrom notes the template's
// name, which may differ from the kind's name and tells apart two kinds that share one.
Template probeTemplate(const std::string& name, int foodValue = 1) {
  return Template{name, [name, foodValue](Engine& e) -> GameObject& {
                    GameObject& o = e.createObject(name);
                    PelletProbe& p = o.addComponent<PelletProbe>();
                    p.madeFrom = name;
                    p.foodValue = foodValue;
                    return o;
                  }};
}

// Makes copies without a probe, for kinds that validation should reject.
Template bareTemplate(const std::string& name) {
  return Template{name, [name](Engine& e) -> GameObject& { return e.createObject(name); }};
}

PoolingSystem::PoolingItem kind(const std::string& name, int amount, Template t = {}) {
  // An empty template is replaced by a probe template of the same name. A kind that really has no
  // template must therefore be written out as a PoolingItem.
  if (!t) t = probeTemplate(name);
  return {std::move(t), amount, name};
}

PelletProbe& probe(GameObject* o) {
  EXPECT_NE(o, nullptr);
  return *o->getComponent<PelletProbe>();
}

class PoolingSystemTest : public ::testing::Test {
 protected:
  // The counter is global and outlives the fixture, so each test starts it from zero.
  void SetUp() override { g_probeAwakes = 0; }

  // A pool built the way a scene does it: configured before creation, lists made on the first frame.
  PoolingSystem& makePool(std::vector<PoolingSystem::PoolingItem> kinds, bool expand = true, int defaultAmount = 10) {
    PoolingSystem* made = nullptr;
    engine.beginBuild();
    GameObject& o = engine.createObject("PoolingSystem");
    made = &o.addComponent<PoolingSystem>();
    made->poolingItems = std::move(kinds);
    made->poolExpand = expand;
    made->defaultPoolAmount = defaultAmount;
    // The pool applies this to the copies it makes at start, not to those it adds when it grows.
    made->prepareStartCopy = [](GameObject& copy) {
      if (auto* p = copy.getComponent<PelletProbe>()) {
        p->isDestroyable = true;
        p->foodValue = 3;
      }
    };
    engine.endBuild();
    // The lists do not exist until this frame has run; requests before it find nothing.
    engine.runFrames(1);
    return *made;
  }

  GameEngine engine;
};

TEST_F(PoolingSystemTest, CopiesMadeAtStartFollowAmountOrDefaultAndWaitInactiveUnderThePool) {
  struct Case {
    int amount;
    int defaultPoolAmount;
    std::size_t copies;
  };
  // A positive amount wins, even over a default of 0. Zero or a negative amount falls back to the
  // default, so -4 with 10 gives 10, and a negative default makes no copies at all.
  const Case cases[] = {{0, 10, 10}, {-4, 10, 10}, {3, 10, 3}, {1, 10, 1}, {0, 0, 0}, {0, -2, 0}, {2, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("amount " + std::to_string(c.amount) + ", default " + std::to_string(c.defaultPoolAmount));
    // Earlier pools stay in the engine, so the parent check below also shows that copies go to
    // their own pool.
    PoolingSystem& pool = makePool({kind("SpintFood0", c.amount)}, true, c.defaultPoolAmount);
    ASSERT_EQ(pool.pooledItems.size(), 1u);
    ASSERT_EQ(pool.pooledItems[0].size(), c.copies);
    for (const Ref<GameObject>& item : pool.pooledItems[0]) {
      ASSERT_TRUE(item);
      EXPECT_FALSE(item->activeSelf());
      EXPECT_EQ(item->transform().parent(), &pool.transform());
      EXPECT_TRUE(probe(item.get()).isDestroyable);
      EXPECT_EQ(probe(item.get()).foodValue, 3);
    }
  }
}

TEST_F(PoolingSystemTest, ExhaustedKindGrowsByExactlyOneCopyPerRequest) {
  PoolingSystem& pool = makePool({kind("SpintFood0", 2), kind("SpintFood1", 2)});
  ASSERT_NE(pool.InstantiateAPS("SpintFood0"), nullptr);
  ASSERT_NE(pool.InstantiateAPS("SpintFood0"), nullptr);
  EXPECT_EQ(pool.pooledItems[0].size(), 2u);

  // The two starting copies are in use, so each of these requests adds one, and the list grows
  // from 2 to 5.
  for (std::size_t extra = 1; extra <= 3; ++extra) {
    GameObject* grown = pool.InstantiateAPS("SpintFood0");
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(pool.pooledItems[0].size(), 2u + extra);
    EXPECT_EQ(pool.pooledItems[0].back().get(), grown);
    EXPECT_EQ(grown->transform().parent(), &pool.transform());
  }
  // Growth is per kind: the neighbour keeps its two copies.
  EXPECT_EQ(pool.pooledItems[1].size(), 2u);

  // A grown copy that is not taken into use is the next one handed out; nothing more is made.
  GameObject* waiting = pool.GetPooledItem("SpintFood0");
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->activeSelf());
  EXPECT_EQ(pool.GetPooledItem("SpintFood0"), waiting);
  // With five in use, the first GetPooledItem call made the sixth. It was not switched on, so the
  // second call found it free.
  EXPECT_EQ(pool.pooledItems[0].size(), 6u);
}

TEST_F(PoolingSystemTest, FreedSecondItemIsReturnedNextAndStaysWhereItsUserPutIt) {
  PoolingSystem& pool = makePool({kind("SpintFood2", 3)});
  // A parent outside the pool, as the food manager is for dropped pellets.
  GameObject& foodManager = engine.createObject("FoodManager");
  GameObject* first = pool.InstantiateAPS("SpintFood2", {1, 0, 1}, Quaternion::identity(), foodManager);
  GameObject* second = pool.InstantiateAPS("SpintFood2", {2, 0, 2}, Quaternion::identity(), foodManager);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first, pool.pooledItems[0][0].get());
  EXPECT_EQ(second, pool.pooledItems[0][1].get());

  PoolingSystemExtensions::DestroyAPS(*second);
  EXPECT_FALSE(second->activeSelf());
  // Freeing a copy leaves it under its user's parent; it is not moved back to the pool.
  EXPECT_EQ(second->transform().parent(), &foodManager.transform());
  // The scan goes from the front: the first copy is busy, so the freed second one comes before the
  // unused third.
  EXPECT_EQ(pool.InstantiateAPS("SpintFood2"), second);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(pool.pooledItems[0].size(), 3u);

  // In use means switched on by its user, even under a parent that is switched off.
  foodManager.setActive(false);
  // Under the inactive parent the first copy is no longer active in the hierarchy, but its own
  // flag is still on. A pool that asked about the hierarchy would hand it out twice.
  GameObject* third = pool.GetPooledItem("SpintFood2");
  EXPECT_EQ(third, pool.pooledItems[0][2].get());
  EXPECT_NE(third, first);
}

TEST_F(PoolingSystemTest, FirstOfTwoSameNamedKindsIsTheOnlyOneUsed) {
  PoolingSystem& pool = makePool(
      {kind("SpintFood0", 1, probeTemplate("first")), kind("SpintFood0", 1, probeTemplate("second"))});
  for (int i = 0; i < 3; ++i) {
    GameObject* item = pool.InstantiateAPS("SpintFood0");
    EXPECT_EQ(probe(item).madeFrom, "first");
  }
  // One starting copy and two grown ones: the first match is extended when it runs out, and the
  // search does not go on to the second kind.
  EXPECT_EQ(pool.pooledItems[0].size(), 3u);
  ASSERT_EQ(pool.pooledItems[1].size(), 1u);
  EXPECT_FALSE(pool.pooledItems[1][0]->activeSelf());
}

TEST_F(PoolingSystemTest, GrowthCopiesKeepTheTemplatesValues) {
  PoolingSystem& pool = makePool({kind("SpintFood3", 1, probeTemplate("SpintFood3", 7))});
  // There is one copy from the start, so this request takes it and the next one has to grow. The
  // first shows the hook's value 3, the second the template's 7.
  PelletProbe& fromStart = probe(pool.InstantiateAPS("SpintFood3"));
  PelletProbe& grown = probe(pool.InstantiateAPS("SpintFood3"));
  EXPECT_TRUE(fromStart.isDestroyable);
  EXPECT_EQ(fromStart.foodValue, 3);
  EXPECT_FALSE(grown.isDestroyable);
  EXPECT_EQ(grown.foodValue, 7);
}

TEST_F(PoolingSystemTest, NoItemWithoutGrowthForUnknownNamesOrBeforeTheListsExist) {
  PoolingSystem& pool = makePool({kind("SpintFood0", 2)}, false);
  ASSERT_NE(pool.InstantiateAPS("SpintFood0"), nullptr);
  ASSERT_NE(pool.InstantiateAPS("SpintFood0"), nullptr);
  // Both copies are in use by now, so a refused request must leave the object count unchanged.
  const std::size_t objects = engine.objectCount();
  EXPECT_EQ(pool.GetPooledItem("SpintFood0"), nullptr);
  EXPECT_EQ(pool.InstantiateAPS("SpintFood0"), nullptr);
  EXPECT_EQ(pool.InstantiateAPS("SpintFood0", {1, 2, 3}, Quaternion::identity()), nullptr);
  EXPECT_EQ(pool.pooledItems[0].size(), 2u);
  EXPECT_EQ(engine.objectCount(), objects);

  // This pool may grow, so a null result can only come from the name.
  PoolingSystem& growing = makePool({kind("SpintFood0", 1)});
  EXPECT_EQ(growing.InstantiateAPS("spintfood0"), nullptr);  // names are case-sensitive
  EXPECT_EQ(growing.InstantiateAPS("SpintFood9"), nullptr);

  // Built in this frame: the lists come with the pool's first activation, on the next frame.
  engine.beginBuild();
  PoolingSystem& fresh = engine.createObject("late pool").addComponent<PoolingSystem>();
  fresh.poolingItems = {kind("SpintFood0", 1)};
  engine.endBuild();
  EXPECT_EQ(fresh.GetPooledItem("SpintFood0"), nullptr);
  engine.runFrames(1);
  EXPECT_NE(fresh.GetPooledItem("SpintFood0"), nullptr);
}

TEST_F(PoolingSystemTest, PlacedItemIsActiveAtTheRequestedWorldPlacementUnderItsParent) {
  PoolingSystem& pool = makePool({kind("SpintFood1", 2)});
  // The pool is moved, and the parent is moved, turned and scaled, so that local and world
  // coordinates differ. A placement taken as local would end up somewhere else.
  pool.transform().setPosition({100, 0, -40});
  GameObject& parent = engine.createObject("FoodManager");
  parent.transform().setPositionAndRotation({5, 0, 5}, Quaternion::euler(0, 90, 0));
  parent.transform().setLocalScale({2, 2, 2});
  const Vector3 where{-12.5f, 0, 30};
  const Quaternion turn = Quaternion::euler(0, 30, 0);

  GameObject* placed = pool.InstantiateAPS("SpintFood1", where, turn, parent);
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->activeInHierarchy());
  EXPECT_EQ(placed->transform().parent(), &parent.transform());
  EXPECT_EQ(placed->transform().position(), where);
  // A quaternion and its negative are the same rotation, with a dot product of 1 or -1. Squaring
  // accepts both.
  EXPECT_GT(
      Quaternion::dot(placed->transform().rotation(), turn) * Quaternion::dot(placed->transform().rotation(), turn),
      1.0f - 1e-6f);

  GameObject* loose = pool.InstantiateAPS("SpintFood1", where, turn);
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(loose->activeInHierarchy());
  // Without a parent argument the copy stays under the pool, yet the position is still a world
  // position.
  EXPECT_EQ(loose->transform().parent(), &pool.transform());
  EXPECT_EQ(loose->transform().position(), where);
}

TEST_F(PoolingSystemTest, DestroyedCopiesAreNeverHandedOut) {
  PoolingSystem& pool = makePool({kind("SpintFood0", 3)});
  // Handles, not pointers: they turn empty once the object is destroyed, which is checked below.
  Ref<GameObject> gone = pool.pooledItems[0][0];
  Ref<GameObject> later = pool.pooledItems[0][1];
  engine.destroyImmediate(*gone);
  engine.destroy(*later);
  // destroy takes effect only as the frame runs, unlike destroyImmediate above.
  engine.runFrames(1);
  ASSERT_FALSE(later);
  // Slots 0 and 1 stay in the list as empty handles and are skipped, so the third copy keeps index
  // 2.
  EXPECT_EQ(pool.InstantiateAPS("SpintFood0"), pool.pooledItems[0][2].get());
  GameObject* grown = pool.InstantiateAPS("SpintFood0");
  ASSERT_NE(grown, nullptr);
  // The empty slots are neither removed nor refilled: three old entries and the grown copy make 4.
  EXPECT_EQ(pool.pooledItems[0].size(), 4u);
  EXPECT_EQ(pool.pooledItems[0][3].get(), grown);
}

TEST_F(PoolingSystemTest, InstanceIsThePoolOfTheLoadedScene) {
  Ref<PoolingSystem> built;
  engine.scenes().add("GameScene", [&](Engine& e) {
    built = Ref<PoolingSystem>(e.createObject("PoolingSystem").addComponent<PoolingSystem>());
  });
  engine.scenes().add("Menu", [](Engine& e) { e.createObject("menu"); });
  EXPECT_FALSE(PoolingSystem::Instance);
  engine.scenes().loadImmediate("GameScene");
  EXPECT_EQ(PoolingSystem::Instance, built);
  EXPECT_TRUE(PoolingSystem::Instance);
  // Unlike loadImmediate, this switches scenes during the next frame. The pool goes with its
  // scene, which has to clear the static instance.
  engine.scenes().load("Menu");
  engine.runFrames(1);
  EXPECT_FALSE(PoolingSystem::Instance);
}

TEST_F(PoolingSystemTest, ValidationNamesTheBadKindWithoutLeavingOrWakingAnything) {
  struct Case {
    const char* what;
    std::vector<PoolingSystem::PoolingItem> kinds;
    const char* expectedPart;  // empty: valid
  };
  const Case cases[] = {
      {"four pellet kinds",
       {kind("SpintFood0", 2), kind("SpintFood1", 2), kind("SpintFood2", 2), kind("SpintFood3", 2)},
       ""},
      {"no template",
       {kind("SpintFood0", 2), {Template{}, 2, "SpintFood1"}, kind("SpintFood2", 2), kind("SpintFood3", 2)},
       "\"SpintFood1\" has no template"},
      {"template without the component",
       {kind("SpintFood0", 2), kind("SpintFood1", 2), kind("SpintFood2", 2, bareTemplate("plain")),
        kind("SpintFood3", 2)},
       "\"SpintFood2\": a copy of its template \"plain\" has no Food"},
      {"a kind missing",
       {kind("SpintFood0", 2), kind("SpintFood1", 2), kind("SpintFood3", 2)},
       "no kind named \"SpintFood2\""},
  };
  const std::string_view names[] = {"SpintFood0", "SpintFood1", "SpintFood2", "SpintFood3"};
  // The predicate decides what a copy must carry, while "Food" is just the word used in the
  // message. That is why a missing probe is reported as "has no Food".
  const PoolingSystem::Requirements required{
      names, [](const GameObject& o) { return o.getComponent<PelletProbe>() != nullptr; }, "Food"};

  GameObject& holder = engine.createObject("unchecked pool");
  // Switched off before the pool is added, so that the component is not activated on the way.
  holder.setActive(false);  // never started: validation alone is under test
  PoolingSystem& pool = holder.addComponent<PoolingSystem>();
  const std::size_t objects = engine.objectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pool.poolingItems = c.kinds;
    const std::string message = pool.validate(engine, required);
    // An empty expectation needs its own branch, because searching for an empty string succeeds in
    // any message.
    if (*c.expectedPart == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.expectedPart), std::string::npos) << message;
    }
    // Copies made for checking have to be gone again, and the next line shows that their probes
    // did not wake.
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_EQ(g_probeAwakes, 0);
  }
  pool.poolingItems = {kind("anything", 1, bareTemplate("plain"))};
  EXPECT_EQ(pool.validate(engine), "");  // no requirements: any template will do
}

TEST_F(PoolingSystemTest, EffectsPlayOnlyOnObjectsThatCarryThem) {
  GameObject& silent = engine.createObject("no source");
  PoolingSystemExtensions::PlaySound(silent);       // nothing to play: nothing happens
  PoolingSystemExtensions::PlayEffect(silent, 12);  // no particles: nothing happens

  GameObject& speaker = engine.createObject("speaker");
  auto clip = AudioClip::create("blip", std::vector<float>(4410, 0.25f));
  // Does not play by itself, so any sound comes from the calls below.
  AudioSource& source = speaker.addComponent<AudioSource>(AudioSourceSettings{.clip = clip, .playOnAwake = false});
  AudioModule& audio = engine.module<AudioModule>();
  EXPECT_FALSE(source.isPlaying());
  PoolingSystemExtensions::PlaySound(speaker);
  PoolingSystem::PlaySound(speaker);
  EXPECT_TRUE(source.isPlaying());
  // Both routes were called once, and each started its own voice on the same source.
  EXPECT_EQ(audio.activeVoiceCount(), 2);  // one-shots overlap instead of restarting

  auto& burst = speaker.addComponent<platform::ParticleBurst>();
  PoolingSystemExtensions::PlayEffect(speaker, 12);
  EXPECT_EQ(burst.liveCount(), 12);
}

}  // namespace
