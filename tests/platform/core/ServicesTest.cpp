/*
 * Checks that services, registered components and settings belong to the current engine, and how
 * long each entry lives. The static handles in the types below hold no values of their own: they
 * look into whichever engine is current, so the same expression gives different answers after
 * makeCurrent. Entries marked Lifetime::App outlast a scene change, while unmarked ones go with
 * their scene.
 */
#include "platform/core/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registered.h"

namespace platform {
namespace {

// Registers itself in awake, so the handle is filled once the component wakes in the current
// engine.
struct Popups : Component {
  static constexpr Lifetime kLifetime = Lifetime::App;
  static inline Registered<Popups> instance;
  void awake() override { instance = this; }
};
struct Page : Component {
  static inline Registered<Page> mee;
  void awake() override { mee = this; }
};
struct Counters {
  static constexpr Lifetime kLifetime = Lifetime::App;
  int played = 0;
  std::string name = "You";
};
struct Tally {  // a scene's
  int eaten = 0;
};
// Each setting names a member of Counters and reads or writes it in the current engine's copy.
struct Played {
  static inline Setting<&Counters::played> played;
  static inline Setting<&Counters::name> name;
};

TEST(ServicesTest, TwoEnginesShareNothing) {
  // Held by pointer so that the test can choose the order in which the engines are destroyed.
  auto first = std::make_unique<Engine>();
  first->createObject("Popups").addComponent<Popups>();
  // Nothing installed Counters before this; the write itself makes the entry, which is found in
  // the first engine below with 3 in it.
  Played::played = 3;
  Engine& a = *first;
  auto second = std::make_unique<Engine>();  // now the current one
  EXPECT_EQ(Popups::instance.get(), nullptr) << "the new engine has no popup stack";
  EXPECT_EQ(Played::played, 0) << "nor the counters of the first";
  ++Played::played;
  EXPECT_EQ(Played::played, 1);
  EXPECT_NE(a.services().find<Popups>(), nullptr);
  EXPECT_EQ(a.services().find<Counters>()->played, 3);
  a.makeCurrent();
  EXPECT_NE(Popups::instance.get(), nullptr);
  EXPECT_EQ(Played::played, 3);
  second->makeCurrent();
  EXPECT_EQ(Played::played, 1);
  // Destroying the current engine hands that role back to the one still alive.
  second.reset();
  EXPECT_EQ(&Engine::current(), &a) << "the first is current again";
  first.reset();
  Engine fresh;
  EXPECT_EQ(Played::played, 0) << "a fresh engine starts from nothing";
  EXPECT_EQ(std::string(Played::name), "You");
}

TEST(ServicesTest, SceneEntriesGoWithTheirSceneAppEntriesStay) {
  Engine e;
  e.scenes().add("One", [](Engine& engine) {
    engine.createObject("Page").addComponent<Page>();
    // Tally has no kLifetime, so this entry is a scene's and is gone after loading Two.
    engine.services().obtain<Tally>().eaten = 5;
  });
  e.scenes().add("Two", [](Engine& engine) { engine.createObject("Other"); });
  GameObject& kept = e.createObject("Popups");
  kept.addComponent<Popups>();
  e.dontDestroyOnLoad(kept);
  e.services().obtain<Counters>().played = 7;

  ASSERT_TRUE(e.scenes().loadImmediate("One"));
  EXPECT_NE(Page::mee.get(), nullptr);
  EXPECT_EQ(e.services().find<Tally>()->eaten, 5);
  ASSERT_TRUE(e.scenes().loadImmediate("Two"));
  EXPECT_EQ(Page::mee.get(), nullptr);
  EXPECT_EQ(e.services().find<Tally>(), nullptr) << "a scene's state goes with it";
  EXPECT_NE(Popups::instance.get(), nullptr);
  EXPECT_EQ(Played::played, 7);
}

TEST(ServicesTest, FindingNeverCreatesAndAGoneComponentIsAbsent) {
  Engine e;
  EXPECT_EQ(Popups::instance.get(), nullptr);
  EXPECT_FALSE(Popups::instance);
  EXPECT_EQ(e.services().find<Counters>(), nullptr);
  GameObject& o = e.createObject("Popups");
  Popups& p = o.addComponent<Popups>();
  EXPECT_EQ(Popups::instance.get(), &p);
  e.destroyImmediate(o);
  EXPECT_EQ(Popups::instance.get(), nullptr);

  GameObject& second = e.createObject("Popups");
  second.addComponent<Popups>();
  // Clears the registration alone; the component and its object are still there.
  Popups::instance.reset();
  EXPECT_EQ(Popups::instance.get(), nullptr);
}

TEST(ServicesTest, AnOwnedServiceCanBeTakenBack) {
  Engine e;
  e.services().install(std::make_unique<Counters>()).played = 9;
  // Ownership moves to the caller with the value intact, and the engine no longer finds the
  // service.
  std::unique_ptr<Counters> taken = e.services().release<Counters>();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->played, 9);
  EXPECT_EQ(e.services().find<Counters>(), nullptr);
}

}  // namespace
}  // namespace platform
