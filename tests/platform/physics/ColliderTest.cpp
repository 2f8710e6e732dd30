/*
 * Checks which trigger events overlapping volumes send and what sphere queries find. Tests place
 * spheres or boxes, advance the engine by whole physics steps and compare the shared event log
 * with the exact expected sequence, so the order in which the two sides hear is checked too.
 * Changes made to a volume between steps show up in the events of the next step. Emptying the log
 * after a step keeps each comparison to what happened since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace {

struct ContactLog : Component {
  // Must be set before the first step, because the handlers use it unchecked. Objects share one
  // log, which is what records the order between them.
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& other) override {
    log->push_back(gameObject().name() + ">enter:" + other.gameObject().name());
  }
  void onTriggerStay(Collider& other) override {
    log->push_back(gameObject().name() + ">stay:" + other.gameObject().name());
  }
  void onTriggerExit(Collider& other) override {
    log->push_back(gameObject().name() + ">exit:" + other.gameObject().name());
  }
};

class ColliderTest : public ::testing::Test {
 protected:
  GameObject& sphere(const char* name, Vector3 at, float radius, bool body) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    auto& c = o.addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setHasBody(body);
    o.addComponent<ContactLog>().log = &log;
    return o;
  }
  // One frame of 0.02 s is exactly one fixed step.
  void step(int n = 1) { engine.runFrames(n, 0.02); }
  // Swapping empties the log as it is read, so the next call returns only newer events.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  // Declared before the engine: the volumes' exit events reach it while the engine goes.
  std::vector<std::string> log;
  platform::EngineWithModules engine;
};

using Seq = std::vector<std::string>;

// Both radii are 1, so the spheres touch below a distance of 2: at x = -5 they are apart, at -1
// they overlap, at 5 they are apart again. An overlap gives enter on its first step and stay on
// the next.
TEST_F(ColliderTest, MovingVolumeBeginsPersistsAndEnds) {
  GameObject& head = sphere("head", {-5, 0, 0}, 1, true);
  sphere("food", {0, 0, 0}, 1, false);
  step();
  EXPECT_TRUE(take().empty());
  head.transform().setPosition({-1, 0, 0});
  step();
  EXPECT_EQ(take(), (Seq{"head>enter:food", "food>enter:head"}));
  step();
  EXPECT_EQ(take(), (Seq{"head>stay:food", "food>stay:head"}));
  head.transform().setPosition({5, 0, 0});
  step();
  EXPECT_EQ(take(), (Seq{"head>exit:food", "food>exit:head"}));
}

// The spheres overlap, 0.5 apart with radius 1 each, but neither has a body, and a pair needs one
// on at least one side to report.
TEST_F(ColliderTest, PassivePairsNeverReport) {
  sphere("a", {0, 0, 0}, 1, false);
  sphere("b", {0.5f, 0, 0}, 1, false);
  step(3);
  EXPECT_TRUE(take().empty());
}

// What the surviving side hears when the other volume stops taking part, and what follows.
struct StopCase {
  const char* name;
  int how;  // 0 disable component, 1 deactivate object, 2 destroy object
  Seq heard;
};

class ColliderStopTest : public ColliderTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ColliderStopTest, EndIsDeliveredWhenAVolumeStops) {
  const StopCase& c = GetParam();
  sphere("head", {0, 0, 0}, 1, true);
  GameObject& food = sphere("food", {0.5f, 0, 0}, 1, false);
  step(2);
  // Throws away the enter and stay events of the two steps above, leaving only what the stop
  // causes.
  take();
  switch (c.how) {
    case 0: food.getComponent<SphereCollider>()->setEnabled(false); break;
    case 1: food.setActive(false); break;
    default: engine.destroy(food); break;
  }
  // The second step shows that nothing more is sent once the exit has been heard.
  step(2);
  EXPECT_EQ(take(), c.heard) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ColliderStopTest,
    ::testing::Values(StopCase{"disabled", 0, {"head>exit:food", "food>exit:head"}},
                      StopCase{"deactivated", 1, {"head>exit:food", "food>exit:head"}},
                      // Destroy waits for the end of the frame; its contacts end right there,
                      // while both sides can still be named.
                      StopCase{
                          "destroyed", 2, {"head>stay:food", "food>stay:head", "food>exit:head", "head>exit:food"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, ReEnablingWhileOverlappingBeginsAgain) {
  sphere("head", {0, 0, 0}, 1, true);
  GameObject& food = sphere("food", {0.5f, 0, 0}, 1, false);
  step(2);
  food.setActive(false);
  step();
  // Drops the exit event, so the comparison below sees only the new enter, which must not turn up
  // as a stay.
  take();
  food.setActive(true);
  step();
  EXPECT_EQ(take(), (Seq{"head>enter:food", "food>enter:head"}));
}

// Changes the world from inside a handler, while the events of the same step are still being
// delivered.
struct Eater : Component {
  int eaten = 0;
  void onTriggerEnter(Collider& other) override {
    ++eaten;
    other.gameObject().setActive(false);  // like a pellet handing itself back to its pool
    destroy(other.gameObject());
  }
};

TEST_F(ColliderTest, VolumeDeactivatedAndDestroyedInsideAnotherHandlerIsSafe) {
  GameObject& head = engine.createObject("head");
  head.addComponent<SphereCollider>().setHasBody(true);
  Eater& eater = head.addComponent<Eater>();
  // The centres lie at x = 0 to 0.4, so all five overlap the head from the first step and are
  // eaten in one round of events.
  for (int i = 0; i < 5; ++i) {
    GameObject& f = engine.createObject("food");
    f.transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
    f.addComponent<SphereCollider>();
  }
  step(4);
  // Exactly five: no food is missed because an earlier one vanished, and none is counted twice.
  EXPECT_EQ(eater.eaten, 5);
  EXPECT_EQ(engine.objectCount(), 1u);
}

// The query sphere of radius 2 at the origin reaches a and b but not the one at x = 50.
TEST_F(ColliderTest, OverlapQueryHonoursLayersAndBufferSize) {
  GameObject& a = sphere("a", {0, 0, 0}, 1, false);
  GameObject& b = sphere("b", {1, 0, 0}, 1, false);
  sphere("far", {50, 0, 0}, 1, false);
  a.setLayer(3);
  b.setLayer(4);
  // The volumes and their layers reach the physics world during a step; queries made before it
  // would not see them.
  step();
  Collider* buffer[4] = {};
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 2, buffer, ~0u), 2);
  // The mask has one bit per layer, so 1u << 4 picks layer 4 and leaves out a, which is on layer
  // 3.
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 2, buffer, 1u << 4), 1);
  EXPECT_EQ(buffer[0], b.getComponent<SphereCollider>());
  Collider* one[1] = {};
  // A marker address that is only compared, never dereferenced.
  Collider* sentinel = reinterpret_cast<Collider*>(0x1);
  buffer[1] = sentinel;
  // Two volumes match but the span holds one, so the result is the number written, not the number
  // found.
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 2, std::span<Collider*>(buffer, 1), ~0u), 1);
  EXPECT_EQ(buffer[1], sentinel);  // past the count stays untouched
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 2, one, 0u), 0);
}

// Volumes are pushed into the world only when something changed: each kind of change after the
// first step must reach the contacts or the queries.
TEST_F(ColliderTest, ShapeCentreParentAndLayerChangesReachTheWorld) {
  GameObject& holder = engine.createObject("holder");
  GameObject& head = sphere("head", {-4, 0, 0}, 1, true);
  head.transform().setParent(&holder.transform());
  sphere("food", {0, 0, 0}, 1, false);
  auto& volume = *head.getComponent<SphereCollider>();
  // The steps build on each other, so their order matters. With the head at x = -4 and the food's
  // radius 1: radius 3.5 reaches since 4.5 > 4, radius 1 does not, a centre offset of 3 brings the
  // distance down to 1, and moving the parent to 20 puts the centre at 19.
  struct Step {
    const char* what;
    void (*change)(SphereCollider&, GameObject&);
    Seq heard;
  } steps[] = {
      {"apart", [](SphereCollider&, GameObject&) {}, {}},
      {"radius grows",
       [](SphereCollider& c, GameObject&) { c.setRadius(3.5f); },
       {"head>enter:food", "food>enter:head"}},
      {"radius shrinks",
       [](SphereCollider& c, GameObject&) { c.setRadius(1.0f); },
       {"head>exit:food", "food>exit:head"}},
      {"centre offset",
       [](SphereCollider& c, GameObject&) {
         c.setCenter({3, 0, 0});
       },
       {"head>enter:food", "food>enter:head"}},
      {"parent moves",
       [](SphereCollider&, GameObject& h) {
         h.transform().setPosition({20, 0, 0});
       },
       {"head>exit:food", "food>exit:head"}},
  };
  for (const Step& s : steps) {
    s.change(volume, holder);
    step();
    EXPECT_EQ(take(), s.heard) << s.what;
  }
  Collider* found[2] = {};
  // The query sits on the volume's own centre, so only the layer can make it miss; the same call
  // succeeds once the layer change has been stepped in.
  EXPECT_EQ(Physics::overlapSphere(volume.worldCenter(), 0.5f, found, 1u << 6), 0);
  head.setLayer(6);
  step();
  EXPECT_EQ(Physics::overlapSphere(volume.worldCenter(), 0.5f, found, 1u << 6), 1);
}

TEST_F(ColliderTest, ScaleAndBoxZones) {
  GameObject& head = sphere("head", {0, 0, 0}, 0.5f, true);
  GameObject& zone = engine.createObject("zone");
  zone.transform().setPosition({10, 0, 0});
  // Centred at x = 10 with size 4, the box spans x = 8 to 12, out of reach of the head's initial
  // radius of 0.5.
  zone.addComponent<BoxCollider>().setSize({4, 4, 4});
  zone.addComponent<ContactLog>().log = &log;
  step();
  EXPECT_TRUE(take().empty());
  head.transform().setLocalScale({17, 17, 17});  // radius 8.5 reaches into the box from x = 8
  step();
  EXPECT_EQ(take(), (Seq{"head>enter:zone", "zone>enter:head"}));
}

}  // namespace
