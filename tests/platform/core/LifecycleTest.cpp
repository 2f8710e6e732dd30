/*
 * Checks when the engine calls component hooks and when objects and scenes come and go. Recorder
 * components append one entry per hook to a shared log, and the tests compare it with an exact
 * sequence, so a hook that is missing, extra or out of order fails them. Time moves only when a
 * test calls runFrames, and the log is cleared between phases so that one phase can be looked at
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

// Shared by the recorders of a test, so the entries show how hooks of different objects
// interleave. It outlives each test's engine, which is why SetUp has to empty it.
std::vector<std::string> g_log;

// Has no fixed-update hook on purpose of the hook mask test below, which expects that bit to be
// clear.
struct Recorder : Component {
  explicit Recorder(std::string name) : id(std::move(name)) {}
  std::string id;
  void awake() override { g_log.push_back(id + ".awake"); }
  void onEnable() override { g_log.push_back(id + ".enable"); }
  void start() override { g_log.push_back(id + ".start"); }
  void update() override { g_log.push_back(id + ".update"); }
  void lateUpdate() override { g_log.push_back(id + ".late"); }
  void onDisable() override { g_log.push_back(id + ".disable"); }
  void onDestroy() override { g_log.push_back(id + ".destroy"); }
};

struct NoHooks : Component {};

Recorder& addRecorder(GameObject& o, const std::string& id) { return o.addComponent<Recorder>(id); }

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  Engine engine;
};

TEST_F(LifecycleTest, SceneBuildRunsAwakesInBuildOrderThenStartsBeforeFirstUpdate) {
  engine.scenes().add("A", [](Engine& e) {
    addRecorder(e.createObject("a"), "a");
    addRecorder(e.createObject("b"), "b");
  });
  ASSERT_TRUE(engine.scenes().loadImmediate("A"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
  g_log.clear();
  // Starts wait for the first frame and run for both objects before either one updates. The second
  // frame has none, so the log holds six entries and then four.
  engine.runFrames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late",
                                             "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeAndStartUntilActivated) {
  GameObject* o = nullptr;
  engine.scenes().add("A", [&](Engine& e) {
    o = &e.createObject("a");
    addRecorder(*o, "a");
    // Hooks of a scene build wait until the build function returns, so switching the object off
    // here is early enough to hold back its awake.
    o->setActive(false);
  });
  engine.scenes().loadImmediate("A");
  engine.runFrames(2);
  EXPECT_TRUE(g_log.empty());
  // Activation runs awake and enable inside the call, while start waits for the next frame and so
  // becomes entry 2 of the log.
  o->setActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.awake", "a.enable"}));
  engine.runFrames(1);
  EXPECT_EQ(g_log.back(), "a.late");
  EXPECT_EQ(g_log[2], "a.start");
}

TEST_F(LifecycleTest, EnableDisablePairsAndChildFollowsParent) {
  GameObject& parent = engine.createObject("p");
  GameObject& child = engine.createObject("c", &parent.transform());
  Recorder& r = addRecorder(child, "c");
  g_log.clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  r.setEnabled(false);  // no hook while inactive
  parent.setActive(true);
  r.setEnabled(true);
  r.setEnabled(true);  // repeat is a no-op
  child.setActive(false);
  // Parent off gives the first disable. Parent on gives nothing, because the component itself is
  // disabled by then; enabling it gives the enable, and switching the child off gives the last
  // disable.
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.disable", "c.enable", "c.disable"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndRefEmptiesAfterwards) {
  GameObject& o = engine.createObject("o");
  GameObject& child = engine.createObject("child", &o.transform());
  Recorder& r = addRecorder(o, "o");
  addRecorder(child, "k");
  Ref<Recorder> ref(r);
  Ref<GameObject> childRef(child);
  // Gets the starts out of the way, so that the log below holds just the frame of the destroy.
  engine.runFrames(1);
  g_log.clear();

  struct Killer : Component {
    Ref<GameObject> target;
    bool seenAfterDestroy = false;
    void update() override {
      if (target) {
        destroy(*target);
        seenAfterDestroy = static_cast<bool>(target);  // still there this frame
      }
    }
  };
  auto& killer = engine.createObject("killer").addComponent<Killer>();
  killer.target = Ref<GameObject>(o);
  engine.runFrames(1);
  EXPECT_TRUE(killer.seenAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // The doomed objects still get their late update. Then the whole tree is disabled before any of
  // it is destroyed, parent ahead of child.
  std::vector<std::string> expected{"o.update",  "k.update",  "o.late",    "k.late",
                                    "o.disable", "k.disable", "o.destroy", "k.destroy"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorAndDropsTheRest) {
  Ref<GameObject> survivor, other;
  engine.scenes().add("A", [&](Engine& e) {
    GameObject& s = e.createObject("survivor");
    e.dontDestroyOnLoad(s);
    // A child of a kept object is kept with it, without a dontDestroyOnLoad call of its own;
    // childCount checks this after the load.
    e.createObject("kid", &s.transform());
    survivor = Ref<GameObject>(s);
    other = Ref<GameObject>(e.createObject("other"));
  });
  engine.scenes().add("B", [](Engine& e) { e.createObject("fromB"); });
  engine.scenes().loadImmediate("A");
  engine.scenes().load("B");
  EXPECT_TRUE(other);  // load is deferred to the end of the frame
  engine.runFrames(1);
  EXPECT_TRUE(survivor);
  EXPECT_EQ(survivor->transform().childCount(), 1);
  EXPECT_FALSE(other);
  EXPECT_NE(engine.find("fromB"), nullptr);
  EXPECT_EQ(engine.scenes().activeSceneName(), "B");
  EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
  engine.scenes().reload();
  // The reload is deferred like load, so this still refers to the old object. It empties during
  // the frame, and find then returns the newly built one.
  Ref<GameObject> before(engine.find("fromB"));
  engine.runFrames(1);
  EXPECT_FALSE(before);
  EXPECT_NE(engine.find("fromB"), nullptr);
  EXPECT_TRUE(survivor);
}

TEST_F(LifecycleTest, TemplateInstantiateRunsAwakeAfterTheTreeIsWired) {
  struct Wired : Component {
    Ref<GameObject> partner;
    bool partnerSeenInAwake = false;
    void awake() override { partnerSeenInAwake = static_cast<bool>(partner); }
  };
  Template t{"pair", [](Engine& e) -> GameObject& {
               GameObject& root = e.createObject("root");
               GameObject& kid = e.createObject("kid", &root.transform());
               // The partner is set after addComponent returns, so awake can see it only if
               // instantiate holds awakes back until the builder is done.
               root.addComponent<Wired>().partner = Ref<GameObject>(kid);
               return root;
             }};
  GameObject& made = engine.instantiate(t, {1, 2, 3}, Quaternion::identity());
  EXPECT_TRUE(made.getComponent<Wired>()->partnerSeenInAwake);
  // The kid has no offset of its own, so its world position equals the one given to the root.
  EXPECT_EQ(made.transform().child(0)->position(), Vector3(1, 2, 3));
}

TEST_F(LifecycleTest, ComponentsWithoutPerFrameHooksAreNotInTheUpdateLists) {
  EXPECT_EQ(hookMaskOf<NoHooks>(), 0u);
  EXPECT_EQ(hookMaskOf<Recorder>() & (kHookUpdate | kHookLateUpdate), kHookUpdate | kHookLateUpdate);
  EXPECT_EQ(hookMaskOf<Recorder>() & kHookFixedUpdate, 0u);
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsThisFrameAndUpdatesNext) {
  struct Spawner : Component {
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      addRecorder(createGameObject("n"), "n");
    }
  };
  engine.createObject("s").addComponent<Spawner>();
  engine.runFrames(1);
  // The new object joins the start and late passes of the frame that made it, but its first update
  // comes one frame later.
  EXPECT_EQ(g_log, (std::vector<std::string>{"n.awake", "n.enable", "n.start", "n.late"}));
  g_log.clear();
  engine.runFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"n.update", "n.late"}));
}

}  // namespace
