/*
 * Drives a PhysicsWorld of sphere and box volumes through creation, edits, steps and overlap
 * queries, and checks the contact events each step leaves behind. The usual path is to edit
 * volumes, call step(), then turn events() into text with describe() and compare it with an
 * expected string; userData serves as a readable name. Contacts carry over from step to step, so
 * the order of edits and steps inside a test is part of what it checks. Table-driven cases cover
 * event sequences and shapes, and hand-written tests cover ordering, ids and queries. The last
 * part runs a seeded random script against a model that tests all pairs directly.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace platform {
namespace {

// Silences the developer log for tests that misuse the API on purpose.
struct QuietLog {
  // The sink is shared state, so the silence lasts exactly as long as this object lives. Clearing
  // it in the destructor also covers a test that returns early from a failed ASSERT.
  QuietLog() {
    setLogSink([](LogLevel, const char*) {});
  }
  ~QuietLog() { setLogSink(nullptr); }
};

const char* phaseName(ContactPhase p) {
  switch (p) {
    case ContactPhase::Begin: return "Begin";
    case ContactPhase::Persist: return "Persist";
    case ContactPhase::End: return "End";
  }
  // Reached only for a value outside the three enumerators. With no default label, compilers can
  // warn when a new phase is added but not handled above.
  return "?";
}

// "Begin 1-2, Persist 1-3": phase and the userData of both sides.
std::string describe(std::span<const ContactEvent> events) {
  std::string out;
  for (const ContactEvent& e : events) {
    // An empty string means this is the first event, so no separator is written before it. No
    // events at all gives "", which the tests use to mean a quiet step.
    if (!out.empty()) out += ", ";
    out += phaseName(e.phase);
    out += ' ';
    out += std::to_string(e.userA);
    out += '-';
    out += std::to_string(e.userB);
  }
  return out;
}

// --- recorded sequences ------------------------------------------------------------------------

// A sensor (userData 1, radius 1) far left of a resting passive sphere (userData 2, radius 1)
// at the origin. Events name the sensor side first; of two sensors, the one created first.
struct Rig {
  // Member order matters: the ids below are initialized by calls on world, so it must be
  // constructed first. The sensor is declared before the pellet and is therefore created first.
  PhysicsWorld world;
  VolumeId sensor = world.createSphere({.center = {-10, 0, 0}, .radius = 1, .sensor = true, .userData = 1});
  VolumeId pellet = world.createSphere({.center = {0, 0, 0}, .radius = 1, .userData = 2});
};

// One step of a script: the edit runs, the world steps once, and the events of that step must read
// exactly as expected.
struct StepScript {
  std::function<void(Rig&)> before;  // runs before the step; may be empty
  std::string expected;
};
// A named script played on one Rig, so each step starts from the contacts and positions the
// earlier steps left.
struct SequenceCase {
  const char* name;
  std::vector<StepScript> steps;
};

// Places the sensor on the x axis, with y and z reset to 0. Both radii are 1, so it overlaps a
// pellet at the origin while |x| is below 2: -1.99 is a contact, -2.0 is not.
void moveSensor(Rig& r, float x) { r.world.setCenter(r.sensor, {x, 0, 0}); }

const SequenceCase kSequences[] = {
    {"MovingSensor",
     {{nullptr, ""},
      {[](Rig& r) { moveSensor(r, -1.5f); }, "Begin 1-2"},
      {nullptr, "Persist 1-2"},
      {[](Rig& r) { moveSensor(r, -1.0f); }, "Persist 1-2"},
      {[](Rig& r) { moveSensor(r, -2.0f); }, "End 1-2"},  // touching does not count
      {nullptr, ""},
      {[](Rig& r) { moveSensor(r, -1.99f); }, "Begin 1-2"}}},
    {"MovingPassiveIntoRestingSensor",
     {{[](Rig& r) {
         // The sensor rests at x = -10, so the distance is 1.5, below the radius sum of 2.
         r.world.setCenter(r.pellet, {-11.5f, 0, 0});
       },
       "Begin 1-2"},
      {[](Rig& r) {
         // Now 1.5 away on the other side. The pellet moved 3 units in one go but overlaps at both
         // steps, so the contact persists.
         r.world.setCenter(r.pellet, {-8.5f, 0, 0});
       },
       "Persist 1-2"},
      {[](Rig& r) {
         // The distance is exactly 2, which is touching and ends the contact.
         r.world.setCenter(r.pellet, {-8.0f, 0, 0});
       },
       "End 1-2"}}},
    {"DistanceIsThreeDimensional",
     {{[](Rig& r) {
         // 2.5 apart in y while x and z agree; a test that ignored height would report a contact
         // here.
         r.world.setCenter(r.sensor, {0, 2.5f, 0});
       },
       ""},
      {[](Rig& r) {
         r.world.setCenter(r.sensor, {0, 1.5f, 0});
       },
       "Begin 1-2"},
      {[](Rig& r) {
         // The distance is sqrt(1.44 + 1.44), about 1.70, still below 2.
         r.world.setCenter(r.sensor, {1.2f, 0, 1.2f});
       },
       "Persist 1-2"},
      {[](Rig& r) {
         // The distance is sqrt(2.25 + 2.25), about 2.12. Each axis alone differs by just 1.5, so
         // a per-axis comparison would wrongly keep this contact.
         r.world.setCenter(r.sensor, {1.5f, 0, 1.5f});
       },
       "End 1-2"}}},
    {"DisabledPassive",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setEnabled(r.pellet, false); }, "End 1-2"},
      {nullptr, ""},
      {[](Rig& r) { moveSensor(r, 0.5f); }, ""}}},
    {"DisabledSensor",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setEnabled(r.sensor, false); }, "End 1-2"},
      {[](Rig& r) { moveSensor(r, 0.0f); }, ""}}},
    {"DestroyedPassive",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.destroy(r.pellet); }, "End 1-2"},
      {nullptr, ""}}},
    {"DestroyedSensor",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.destroy(r.sensor); }, "End 1-2"},
      {nullptr, ""}}},
    {"ReEnabledWhileOverlapping",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setEnabled(r.pellet, false); }, "End 1-2"},
      {[](Rig& r) { r.world.setEnabled(r.pellet, true); }, "Begin 1-2"},
      {nullptr, "Persist 1-2"}}},
    {"ToggledBetweenSteps",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) {
         // Disabling ends the contact even though the pellet is enabled again before the step. The
         // overlap then counts as a new contact, so one step reports both an End and a Begin.
         r.world.setEnabled(r.pellet, false);
         r.world.setEnabled(r.pellet, true);
       },
       "End 1-2, Begin 1-2"},
      {[](Rig& r) {
         // The sensor is disabled twice in one gap but the contact ends once. The enabled spell in
         // the middle leaves no trace, because no step ran during it.
         r.world.setEnabled(r.sensor, false);
         r.world.setEnabled(r.sensor, true);
         r.world.setEnabled(r.sensor, false);
       },
       "End 1-2"},
      {nullptr, ""}}},
    {"SeparatedAndDisabledInOneGap",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) {
         // Three separate reasons for the contact to end fall into one gap: distance, disabling
         // and destruction. They must still add up to a single End.
         moveSensor(r, -10.0f);
         r.world.setEnabled(r.pellet, false);
         r.world.destroy(r.pellet);
       },
       "End 1-2"},
      {nullptr, ""}}},
    {"SensorTurnedPassiveAndBack",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setSensor(r.sensor, false); }, "End 1-2"},
      {nullptr, ""},
      {[](Rig& r) { r.world.setSensor(r.sensor, true); }, "Begin 1-2"}}},
    {"PassiveTurnedSensorKeepsContact",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setSensor(r.pellet, true); }, "Persist 1-2"},
      {[](Rig& r) { r.world.setSensor(r.sensor, false); }, "Persist 2-1"},  // the sensor side leads
      {[](Rig& r) { r.world.setSensor(r.pellet, false); }, "End 2-1"}}},
    {"ShrunkApart",
     {{[](Rig& r) { moveSensor(r, -1.5f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setRadius(r.pellet, 0.5f); }, "End 1-2"},
      {[](Rig& r) { r.world.setRadius(r.sensor, 1.2f); }, "Begin 1-2"}}},
    {"SlotReusedAfterDestroy",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) {
         // The replacement has the same place and size, so only its identity tells the contacts
         // apart. The End must carry the old userData 2 and the Begin the new 3, not a Persist.
         // The handle in the rig is replaced because the old id is stale after destroy.
         r.world.destroy(r.pellet);
         r.pellet = r.world.createSphere({.center = {0, 0, 0}, .radius = 1, .userData = 3});
       },
       "End 1-2, Begin 1-3"},
      {nullptr, "Persist 1-3"}}},
    {"LayerChangeKeepsContact",
     {{[](Rig& r) { moveSensor(r, -1.0f); }, "Begin 1-2"},
      {[](Rig& r) { r.world.setLayer(r.pellet, 9); }, "Persist 1-2"}}},
};

class PhysicsSequence : public ::testing::TestWithParam<SequenceCase> {};

// Plays one script on a fresh Rig. The events are read after each step, since the next step
// replaces them.
TEST_P(PhysicsSequence, RecordsEvents) {
  Rig rig;
  const SequenceCase& c = GetParam();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    // Calling an empty std::function throws, so steps without an edit are skipped here and just
    // advance the world.
    if (c.steps[i].before) c.steps[i].before(rig);
    rig.world.step();
    // EXPECT rather than ASSERT lets the rest of the script run, so a failure shows the whole
    // sequence of mismatches by step index.
    EXPECT_EQ(describe(rig.world.events()), c.steps[i].expected) << "step " << i;
  }
}

// The lambda makes the case name part of the test name. GoogleTest requires such names to be
// unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PhysicsWorld, PhysicsSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SequenceCase>& p) { return p.param.name; });

// --- pairing rules -----------------------------------------------------------------------------

TEST(PhysicsWorld, PassiveVolumesNeverReportEachOther) {
  // Three passive volumes that overlap one another throughout, while the first one creeps from x =
  // 0 to 0.3. Movement alone must not produce events.
  PhysicsWorld world;
  VolumeId a = world.createSphere({.radius = 2, .userData = 1});
  world.createSphere({.center = {1, 0, 0}, .radius = 2, .userData = 2});
  world.createBox({.center = {0, 0, 1}, .halfExtents = {3, 3, 3}, .userData = 3});
  for (int i = 0; i < 4; ++i) {
    world.setCenter(a, {0.1f * static_cast<float>(i), 0, 0});
    world.step();
    EXPECT_TRUE(world.events().empty()) << describe(world.events());
  }
  // With one sensor in the group, its two pairs appear. The pair 2-3 stays silent, since both of
  // its sides are still passive.
  world.setSensor(a, true);
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 1-2, Begin 1-3");
}

TEST(PhysicsWorld, SensorPairsAreReportedOncePerStep) {
  PhysicsWorld world;
  // Every sensor's search finds the other two; each pair must still come once.
  for (std::uint64_t i = 1; i <= 3; ++i) {
    // The centers lie at most 2 apart and the radii add up to 18, so all three pairs overlap.
    // userData follows creation order, which makes the expected pair order easy to read.
    world.createSphere({.center = {static_cast<float>(i), 0, 0}, .radius = 9, .sensor = true, .userData = i});
  }
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 1-2, Begin 1-3, Begin 2-3");
  world.step();
  EXPECT_EQ(describe(world.events()), "Persist 1-2, Persist 1-3, Persist 2-3");
}

TEST(PhysicsWorld, EventsCarryIdsOfBothSidesAndStaleIdsAfterDestroy) {
  PhysicsWorld world;
  VolumeId s = world.createSphere({.radius = 1, .sensor = true, .userData = 10});
  VolumeId p = world.createSphere({.center = {1, 0, 0}, .radius = 1, .userData = 20});
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  EXPECT_EQ(world.events()[0].a, s);
  EXPECT_EQ(world.events()[0].b, p);
  // The pair is still touching in space; destruction alone has to end it at the next step.
  world.destroy(p);
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  // The reference points into the world's event list, so it is used before another step is taken.
  const ContactEvent& end = world.events()[0];
  EXPECT_EQ(end.phase, ContactPhase::End);
  EXPECT_EQ(end.b, p);
  // The End names the destroyed volume by its old id. That id still compares equal to a stored
  // one, but it no longer refers to a live volume, so handlers must check valid() before using it.
  EXPECT_FALSE(world.valid(end.b));
  EXPECT_TRUE(world.valid(end.a));
  EXPECT_EQ(end.userB, 20u);
}

// Separates two sources of End events: those caused by an edit between steps, and those the step
// itself finds from positions. The first kind comes ahead of the second, and Begin and Persist
// follow in pair order.
TEST(PhysicsWorld, QueuedEndsComeFirstThenPairOrder) {
  PhysicsWorld world;
  VolumeId s = world.createSphere({.radius = 5, .sensor = true, .userData = 1});
  VolumeId p2 = world.createSphere({.center = {1, 0, 0}, .radius = 1, .userData = 2});
  VolumeId p3 = world.createSphere({.center = {2, 0, 0}, .radius = 1, .userData = 3});
  world.createSphere({.center = {3, 0, 0}, .radius = 1, .userData = 4});
  world.step();
  // Ends up 19.5 from the sensor against a radius sum of 6. This edit comes before the destroy,
  // yet its End is listed second because the separation is found only during the step.
  world.setCenter(p2, {20, 0, 0});  // separates
  world.destroy(p3);                // queued
  world.createSphere({.center = {-1, 0, 0}, .radius = 1, .userData = 5});
  // A small shift that keeps volume 4 in contact: its distance is 2.5 and the radius sum is 6.
  world.setCenter(s, {0.5f, 0, 0});
  world.step();
  // The new volume took the destroyed one's slot, so its pair sorts before the 1-4 pair.
  EXPECT_EQ(describe(world.events()), "End 1-3, End 1-2, Begin 1-5, Persist 1-4");
}

TEST(PhysicsWorld, DestroyedSensorEndsEveryContactBeforeItsSlotIsReused) {
  PhysicsWorld world;
  // One sensor holding three contacts, so its destruction has to end several pairs and not just
  // the first.
  VolumeId head = world.createSphere({.radius = 3, .sensor = true, .userData = 1});
  world.createSphere({.center = {1, 0, 0}, .radius = 1, .userData = 2});
  world.createSphere({.center = {-1, 0, 0}, .radius = 1, .userData = 3});
  world.createSphere({.center = {0, 0, 1}, .radius = 1, .userData = 4});
  world.step();
  world.destroy(head);
  // If contacts were matched by slot alone, the new sensor would inherit the old ones as Persist.
  // The ids differ, so three Ends for 1 are followed by three Begins for 5.
  world.createSphere({.radius = 3, .sensor = true, .userData = 5});  // same slot, same place
  world.step();
  EXPECT_EQ(describe(world.events()), "End 1-2, End 1-3, End 1-4, Begin 5-2, Begin 5-3, Begin 5-4");
}

TEST(PhysicsWorld, SensorFlagChangesKeepPairsInOrder) {
  // Turning the first-created volume into a sensor moves its pairs to the front of the order.
  PhysicsWorld world;
  // The centers sit at x = 0, 1, 2 and 3 and the radii add up to 4, so all six pairs overlap for
  // the whole test. Only the sensor flags decide which are reported; 1-4 is absent at first
  // because both sides are passive.
  VolumeId p = world.createSphere({.radius = 2, .userData = 1});
  world.createSphere({.center = {1, 0, 0}, .radius = 2, .sensor = true, .userData = 2});
  world.createSphere({.center = {2, 0, 0}, .radius = 2, .sensor = true, .userData = 3});
  world.createSphere({.center = {3, 0, 0}, .radius = 2, .userData = 4});
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 2-1, Begin 2-3, Begin 2-4, Begin 3-1, Begin 3-4");
  // Just 1-4 is new. The pairs 2-1 and 3-1 were already touching, so they persist, but their sides
  // swap to 1-2 and 1-3 now that volume 1 is a sensor created earlier.
  world.setSensor(p, true);
  world.step();
  EXPECT_EQ(describe(world.events()), "Persist 1-2, Persist 1-3, Begin 1-4, Persist 2-3, Persist 2-4, Persist 3-4");
  // Only 1-4 loses its last sensor and ends. The other pairs of volume 1 still have a sensor on
  // the far side, so they persist and flip back.
  world.setSensor(p, false);
  world.step();
  EXPECT_EQ(describe(world.events()), "End 1-4, Persist 2-1, Persist 2-3, Persist 2-4, Persist 3-1, Persist 3-4");
}

TEST(PhysicsWorld, UserDataChangeReachesLaterEvents) {
  PhysicsWorld world;
  VolumeId s = world.createSphere({.radius = 1, .sensor = true, .userData = 1});
  VolumeId p = world.createSphere({.center = {1, 0, 0}, .radius = 1, .userData = 2});
  world.step();
  // Changing userData does not restart a contact; the next Persist simply carries the new values.
  world.setUserData(s, 10);
  world.setUserData(p, 20);
  world.step();
  EXPECT_EQ(describe(world.events()), "Persist 10-20");
  // Set just before the destroy, so 30 never appeared in an earlier event. The End must carry the
  // value held at destruction, not the one last reported.
  world.setUserData(p, 30);
  world.destroy(p);
  world.step();
  EXPECT_EQ(describe(world.events()), "End 10-30");
}

TEST(PhysicsWorld, GrowingVolumeIsFoundFromNeighbouringCells) {
  // Centers in neighbouring cells; each volume stays on the finest level as it grows.
  PhysicsWorld world({.cellSize = 8});
  VolumeId ball = world.createSphere({.center = {-0.5f, 0, 0}, .radius = 0.5f, .userData = 1});
  VolumeId box = world.createBox({.center = {-0.5f, 0, 6}, .halfExtents = {0.5f, 0.5f, 0.5f}, .userData = 2});
  world.createSphere({.center = {2.6f, 0, 0}, .radius = 0.5f, .sensor = true, .userData = 3});
  world.createSphere({.center = {2.6f, 0, 6}, .radius = 0.5f, .sensor = true, .userData = 4});
  world.step();
  EXPECT_EQ(describe(world.events()), "");
  // The ball's center is 3.1 from the sensor's. The radii added up to 1 before and add up to 4
  // now.
  world.setRadius(ball, 3.5f);
  // The box now reaches x = 3.0, past the sensor's center at 2.6.
  world.setHalfExtents(box, {3.5f, 0.5f, 0.5f});
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 3-1, Begin 4-2");
  std::array<std::uint64_t, 4> found{};
  // The query repeats the sphere of sensor 4, so it finds that sensor itself as well as the grown
  // box, hence 2. The std::uint64_t span picks the overload that writes userData instead of ids.
  EXPECT_EQ(world.overlapSphere({2.6f, 0, 6}, 0.5f, std::span<std::uint64_t>(found), ~0u), 2);
}

// --- boxes -------------------------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  bool sensorIsBox;
  Vector3 sensorCenter;
  Vector3 sensorSize;  // radius in x for a sphere, half extents for a box
  // False for mere touching: a radius of 0.5 at x = 2.5 just reaches the face at 2. Near a corner
  // the true distance counts: from (2.5, 0, 3.5) the gap to the corner is about 0.707, which a
  // radius of 0.7 misses, while from (2.4, 0, 3.4) it is about 0.566 and 0.6 reaches it.
  bool overlap;
};

// The passive box is centered at the origin with half extents (2, 1, 3).
const ShapeCase kShapes[] = {
    {"SphereIntoFace", false, {2.5f, 0, 0}, {0.6f, 0, 0}, true},
    {"SphereTouchingFace", false, {2.5f, 0, 0}, {0.5f, 0, 0}, false},
    {"SphereInside", false, {0.5f, 0.2f, -1}, {0.1f, 0, 0}, true},
    {"SphereAboveTop", false, {0, 1.6f, 0}, {0.5f, 0, 0}, false},
    {"SphereNearCornerOutside", false, {2.5f, 0, 3.5f}, {0.7f, 0, 0}, false},  // boxes of both overlap
    {"SphereNearCornerInside", false, {2.4f, 0, 3.4f}, {0.6f, 0, 0}, true},
    {"BoxOverlapping", true, {3, 0.5f, 3}, {1.1f, 1, 0.5f}, true},
    {"BoxTouching", true, {3, 0, 0}, {1, 1, 1}, false},
    {"BoxAbove", true, {0, 2.5f, 0}, {1, 1, 1}, false},
};

class PhysicsBoxShapes : public ::testing::TestWithParam<ShapeCase> {};

// Checks one geometry through two routes, the step's contacts and overlapSphere, so that the two
// cannot drift apart.
TEST_P(PhysicsBoxShapes, ContactAndQueryAgree) {
  const ShapeCase& c = GetParam();
  PhysicsWorld world;
  VolumeId box = world.createBox({.halfExtents = {2, 1, 3}, .userData = 2});
  VolumeId s =
      c.sensorIsBox
          ? world.createBox({.center = c.sensorCenter, .halfExtents = c.sensorSize, .sensor = true, .userData = 1})
          : world.createSphere({.center = c.sensorCenter, .radius = c.sensorSize.x, .sensor = true, .userData = 1});
  // A rejected volume would yield no events and let the cases that expect no overlap pass for the
  // wrong reason.
  ASSERT_TRUE(world.valid(s));
  world.step();
  EXPECT_EQ(describe(world.events()), c.overlap ? "Begin 1-2" : "");
  // The query takes a sphere, so box sensors have no counterpart to compare.
  if (c.sensorIsBox) return;
  std::array<VolumeId, 4> found{};
  int n = world.overlapSphere(c.sensorCenter, c.sensorSize.x, found, ~0u);
  // Only the first n entries are results. The sensor occupies the query's own space and is found
  // too, so the check looks for the box's id instead of relying on the count.
  bool hit = std::find(found.begin(), found.begin() + n, box) != found.begin() + n;
  EXPECT_EQ(hit, c.overlap);
}

INSTANTIATE_TEST_SUITE_P(PhysicsWorld, PhysicsBoxShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) { return p.param.name; });

TEST(PhysicsWorld, LargeBoxZoneTracksSensorsCrossingItsEdge) {
  // Far wider than the per-volume cell limit, so it is kept out of the grid.
  PhysicsWorld world;
  // Spans z from 295 to 335. The sensor zone below ends at z = 300, so the two large boxes overlap
  // in a strip 5 deep and report 8-7 on their own.
  world.createBox({.center = {0, 0, 315}, .halfExtents = {320, 5, 20}, .userData = 7});
  // Reaches up to z = 292, short of the passive box at 295 but well inside the zone.
  VolumeId head = world.createSphere({.center = {100, 0, 290}, .radius = 2, .sensor = true, .userData = 1});
  VolumeId zone = world.createBox({.center = {0, 0, 0}, .halfExtents = {300, 5, 300}, .sensor = true, .userData = 8});
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 1-8, Begin 8-7");
  // Now reaches z = 295.5, just past the passive box's edge, while still inside the zone.
  world.setCenter(head, {100, 0, 293.5f});
  world.step();
  EXPECT_EQ(describe(world.events()), "Begin 1-7, Persist 1-8, Persist 8-7");
  // The near side is at z = 301, beyond the zone's edge at 300, so the contact with the zone ends.
  world.setCenter(head, {100, 0, 303});
  world.step();
  EXPECT_EQ(describe(world.events()), "End 1-8, Persist 1-7, Persist 8-7");
  // Shrinking a volume from far above the cell limit to a small one must also drop its old
  // contacts, here the one with the passive box.
  world.setHalfExtents(zone, {1, 1, 1});
  world.step();
  EXPECT_EQ(describe(world.events()), "End 8-7, Persist 1-7");
}

// --- event handling ----------------------------------------------------------------------------

TEST(PhysicsWorld, DestroyWhileHandlingEventsOnlyQueuesWork) {
  PhysicsWorld world;
  VolumeId head = world.createSphere({.radius = 3, .sensor = true, .userData = 1});
  VolumeId pellets[3];
  for (int i = 0; i < 3; ++i) {
    pellets[i] = world.createSphere(
        {.center = {static_cast<float>(i), 0, 0}, .radius = 0.5f, .userData = static_cast<std::uint64_t>(i + 2)});
  }
  world.step();
  // A copy to compare against, since the loop below walks the live list while changing the world.
  std::vector<ContactEvent> before(world.events().begin(), world.events().end());
  ASSERT_EQ(before.size(), 3u);
  int handled = 0;
  // Destroying and creating volumes here must leave this list alone; otherwise the loop would be
  // walking changed or freed storage.
  for (const ContactEvent& e : world.events()) {
    ++handled;
    if (e.b == pellets[0]) {
      world.destroy(pellets[0]);                                                    // this event's other side
      world.destroy(pellets[2]);                                                    // one whose event is still ahead
      world.createSphere({.center = {0.5f, 0, 0}, .radius = 0.5f, .userData = 9});  // takes pellet 0's slot
    }
    if (e.b == pellets[2]) {
      // The event recorded before the destroy is still delivered, so a handler can meet an id that
      // has gone stale in the meantime.
      EXPECT_FALSE(world.valid(e.b));
    }
  }
  EXPECT_EQ(handled, 3);
  // The list must be the same after the loop as before it, in length, ids and phases. The effects
  // of the edits show up at the next step.
  ASSERT_EQ(world.events().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(world.events()[i].b, before[i].b);
    EXPECT_EQ(world.events()[i].phase, before[i].phase);
  }
  world.step();
  // The Ends follow the order of the destroy calls. The Begin for 9 precedes the Persist for 3
  // because 9 sits in the slot of the first pellet.
  EXPECT_EQ(describe(world.events()), "End 1-2, End 1-4, Begin 1-9, Persist 1-3");
  world.destroy(head);
  world.step();
  EXPECT_EQ(describe(world.events()), "End 1-9, End 1-3");
}

// --- overlap queries ---------------------------------------------------------------------------

class PhysicsQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    world.createSphere({.center = {1, 0, 0}, .radius = 0.5f, .layer = 0, .userData = 1});
    world.createSphere({.center = {-1, 0, 0}, .radius = 0.5f, .layer = 3, .sensor = true, .userData = 2});
    world.createBox({.center = {0, 0, 2}, .halfExtents = {1, 1, 0.5f}, .layer = 3, .userData = 3});
    world.createSphere({.center = {0, 0, -1}, .radius = 0.5f, .layer = 31, .userData = 4});
    // Well within reach of the radius 2 query and on a selected layer, so being disabled is the
    // sole reason it stays out of the results.
    VolumeId off = world.createSphere({.center = {0, 0, 1}, .radius = 0.5f, .layer = 3, .userData = 5});
    world.setEnabled(off, false);
    world.createSphere({.center = {0, 3, 0}, .radius = 0.5f, .layer = 3, .userData = 6});  // above, out of reach
    world.createSphere({.center = {40, 0, 0}, .radius = 0.5f, .layer = 3, .userData = 7});
  }
  // Queries around the origin and returns the userData found. The buffer holds 16 and the scene
  // has 7 volumes, so nothing is cut off. A set makes the comparison independent of result order,
  // but it also hides duplicates; the random run checks those.
  std::set<std::uint64_t> found(float radius, std::uint32_t mask) {
    std::array<std::uint64_t, 16> buffer{};
    int n = world.overlapSphere({0, 0, 0}, radius, std::span<std::uint64_t>(buffer), mask);
    return {buffer.begin(), buffer.begin() + n};
  }
  PhysicsWorld world;
};

TEST_F(PhysicsQuery, LayerMasksSelectVolumes) {
  using Set = std::set<std::uint64_t>;
  EXPECT_EQ(found(2.0f, ~0u), (Set{1, 2, 3, 4}));
  EXPECT_EQ(found(2.0f, 1u << 3), (Set{2, 3}));
  EXPECT_EQ(found(2.0f, (1u << 0) | (1u << 31)), (Set{1, 4}));
  EXPECT_EQ(found(2.0f, 1u << 5), Set{});
  // The nearest spheres are 1 away and the radii add up to exactly 1; the box's face is further
  // off at z = 1.5.
  EXPECT_EQ(found(0.5f, ~0u), Set{});                      // touching only
  EXPECT_EQ(found(100.0f, ~0u), (Set{1, 2, 3, 4, 6, 7}));  // wider than the cell limit
}

TEST_F(PhysicsQuery, NeverWritesPastTheBuffer) {
  // A recognizable filler value, so a write beyond the allowed part of the array shows up as a
  // changed entry.
  const VolumeId sentinel = static_cast<VolumeId>(0xdeadbeefu);
  std::array<VolumeId, 6> buffer;
  buffer.fill(sentinel);
  // first(1) narrows the span while the array behind it stays larger. Four volumes match, so the
  // query has to stop at the span's size and return the number written, not the number of matches.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f, std::span(buffer).first(1), ~0u), 1);
  EXPECT_TRUE(world.valid(buffer[0]));
  EXPECT_TRUE(std::all_of(buffer.begin() + 1, buffer.end(), [&](VolumeId v) { return v == sentinel; }));

  buffer.fill(sentinel);
  // The matches fill the span exactly, the boundary case between enough room and too little.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f, std::span(buffer).first(4), ~0u), 4);
  EXPECT_EQ(buffer[4], sentinel);
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 2.0f, std::span(buffer).first(0), ~0u), 0);
  buffer.fill(sentinel);
  // The same check with a radius wider than the cell limit, where six volumes match and two fit.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 100.0f, std::span(buffer).first(2), ~0u), 2);
  EXPECT_EQ(buffer[2], sentinel);

  // The calls from here on pass invalid arguments on purpose. A negative radius or a NaN center
  // must give no results.
  QuietLog quiet;
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, -1.0f, std::span(buffer), ~0u), 0);
  EXPECT_EQ(world.overlapSphere({NAN, 0, 0}, 1.0f, std::span(buffer), ~0u), 0);
}

// --- ids ---------------------------------------------------------------------------------------

TEST(PhysicsWorld, StaleIdIsRejectedAfterDestroyAndSlotReuse) {
  QuietLog quiet;
  PhysicsWorld world;
  VolumeId old = world.createSphere({.center = {1, 2, 3}, .radius = 1, .userData = 1});
  world.destroy(old);
  // Takes over the freed slot under a new id. Its values differ from those of the old volume, so a
  // mix-up would be visible below.
  VolumeId reused = world.createSphere({.center = {5, 0, 0}, .radius = 2, .userData = 2});
  ASSERT_NE(old, reused);
  EXPECT_FALSE(world.valid(old));
  EXPECT_TRUE(world.valid(reused));
  EXPECT_FALSE(world.valid(VolumeId::None));

  // Each of these calls uses the stale id and must do nothing. If the world looked at the slot
  // alone, they would change or destroy the volume now living there.
  world.setCenter(old, {9, 9, 9});
  world.setRadius(old, 7);
  world.setEnabled(old, false);
  world.setUserData(old, 99);
  world.destroy(old);
  EXPECT_TRUE(world.valid(reused));
  EXPECT_EQ(world.center(reused), Vector3(5, 0, 0));
  EXPECT_EQ(world.radius(reused), 2.0f);
  EXPECT_TRUE(world.enabled(reused));
  EXPECT_EQ(world.userData(reused), 2u);
  EXPECT_EQ(world.volumeCount(), 1);
  // Getters given a stale id return zero values, not the data of the slot's new owner.
  EXPECT_EQ(world.userData(old), 0u);
  EXPECT_EQ(world.center(old), Vector3::zero());
}

TEST(PhysicsWorld, InvalidSettingsAndValuesChangeNothing) {
  QuietLog quiet;
  PhysicsWorld world;
  EXPECT_EQ(world.createSphere({.radius = -1}), VolumeId::None);
  EXPECT_EQ(world.createSphere({.center = {INFINITY, 0, 0}}), VolumeId::None);
  EXPECT_EQ(world.createBox({.halfExtents = {1, NAN, 1}}), VolumeId::None);
  // Layers run from 0 to 31, one for each bit of the 32-bit query mask, so 32 is the first invalid
  // one.
  EXPECT_EQ(world.createSphere({.layer = 32}), VolumeId::None);
  EXPECT_EQ(world.volumeCount(), 0);

  VolumeId s = world.createSphere({.radius = 1, .layer = 4, .sensor = true});
  VolumeId b = world.createBox({.center = {5, 0, 0}, .halfExtents = {1, 2, 3}});
  // The rejected edits must leave the previous values in place; the checks below compare against
  // those set at creation.
  world.setRadius(s, NAN);
  world.setRadius(b, 3);               // not a sphere
  world.setHalfExtents(s, {1, 1, 1});  // not a box
  world.setHalfExtents(b, {-1, 1, 1});
  world.setLayer(s, -1);
  world.setCenter(s, {0, NAN, 0});
  EXPECT_EQ(world.radius(s), 1.0f);
  EXPECT_EQ(world.halfExtents(b), Vector3(1, 2, 3));
  EXPECT_EQ(world.layer(s), 4);
  EXPECT_EQ(world.center(s), Vector3::zero());
  EXPECT_EQ(world.kind(b), VolumeKind::Box);
  // The sphere ends at x = 1 and the box starts at x = 4, so a step after the rejected edits has
  // nothing to report.
  world.step();
  EXPECT_TRUE(world.events().empty());
}

// --- agreement with brute force ----------------------------------------------------------------

struct ModelVolume {
  VolumeId id;
  bool box;
  // extent holds the half extents of a box, or the radius in all three components for a sphere.
  Vector3 center, extent;
  bool enabled, sensor;
  int layer;
};

// Reference overlap test with no grid behind it. The comparisons are strict, so touching does not
// count, which is the rule the world follows.
bool modelOverlap(const ModelVolume& a, const ModelVolume& b) {
  Vector3 d = a.center - b.center;
  if (!a.box && !b.box) {
    float r = a.extent.x + b.extent.x;
    return d.sqrMagnitude() < r * r;
  }
  if (a.box && b.box) {
    return std::fabs(d.x) < a.extent.x + b.extent.x && std::fabs(d.y) < a.extent.y + b.extent.y &&
           std::fabs(d.z) < a.extent.z + b.extent.z;
  }
  const ModelVolume& box = a.box ? a : b;
  float r = a.box ? b.extent.x : a.extent.x;
  // Measures how far the sphere's center lies outside the box on each axis, or 0 when it is within
  // the box's range there. For half extents (2, 1, 3) and an offset of (2.5, 0, 3.5) this gives
  // 0.5, 0 and 0.5; the squares add up to 0.5, so a radius of 0.7 with square 0.49 misses.
  float dx = std::fmax(std::fabs(d.x) - box.extent.x, 0.0f);
  float dy = std::fmax(std::fabs(d.y) - box.extent.y, 0.0f);
  float dz = std::fmax(std::fabs(d.z) - box.extent.z, 0.0f);
  return dx * dx + dy * dy + dz * dz < r * r;
}

using IdPair = std::pair<std::uint32_t, std::uint32_t>;
// Key for a pair regardless of side. The sides of an event can swap when a sensor flag changes, so
// the smaller id goes first to keep 1-2 and 2-1 the same pair.
IdPair idPair(VolumeId a, VolumeId b) {
  auto x = static_cast<std::uint32_t>(a), y = static_cast<std::uint32_t>(b);
  return x < y ? IdPair{x, y} : IdPair{y, x};
}

// Spreads points widely in x and z but keeps y within 1 of zero, so height rarely separates
// volumes and plenty of contacts arise.
Vector3 randomPoint(float half) {
  return {Random::range(-half, half), Random::range(-1.0f, 1.0f), Random::range(-half, half)};
}
ModelVolume randomVolume() {
  ModelVolume m{};
  m.box = Random::value() < 0.25f;
  m.center = randomPoint(150);
  // Splits sizes into bands: 5% are 20 to 60, the next 15% are 3 to 8, and the remaining 80% are
  // at most 2. Large volumes stay rare but occur often enough to mix with the small ones.
  float roll = Random::value();
  float size = roll < 0.05f  ? Random::range(20.0f, 60.0f)
               : roll < 0.2f ? Random::range(3.0f, 8.0f)
                             : Random::range(0.0f, 2.0f);
  // Braces evaluate their elements from left to right, which keeps the order of random draws fixed
  // for a given seed.
  m.extent = m.box ? Vector3{size, Random::range(0.2f, 2.0f), Random::range(0.2f, size + 0.2f)}
                   : Vector3{size, size, size};
  m.enabled = Random::value() < 0.9f;
  m.sensor = Random::value() < 0.3f;
  m.layer = Random::range(0, 32);
  return m;
}

// Scripted random run: grid contacts and queries must match an all-pairs check, with each
// pair's phases consistent step to step. Returns a hash of every event.
std::uint64_t runAgainstBruteForce(std::uint64_t seed) {
  // Everything that follows draws from this shared generator, so the seed alone determines the
  // run. Adding or reordering a draw changes the whole script.
  Random::seed(seed);
  // Small cells and a wide spread: volumes cover many cells and the bucket square wraps.
  PhysicsWorld world({.cellSize = 1.5f, .volumeCapacity = 16});
  std::vector<ModelVolume> model;
  // Creates one volume in both the world and the model. It appends to the vector, so references
  // into the model may dangle after a call.
  auto spawn = [&] {
    ModelVolume m = randomVolume();
    m.id = m.box ? world.createBox({.center = m.center,
                                    .halfExtents = m.extent,
                                    .layer = m.layer,
                                    .enabled = m.enabled,
                                    .sensor = m.sensor})
                 : world.createSphere({.center = m.center,
                                       .radius = m.extent.x,
                                       .layer = m.layer,
                                       .enabled = m.enabled,
                                       .sensor = m.sensor});
    // Deriving userData from the id lets the event checks work it out from the event alone, even
    // for an End whose volume no longer exists. It is set here because the id is not known until
    // creation.
    world.setUserData(m.id, static_cast<std::uint64_t>(m.id) * 3);
    model.push_back(m);
  };
  for (int i = 0; i < 300; ++i) spawn();

  // The pairs touching after the last step, the baseline for deciding which phase each event
  // should have.
  std::set<IdPair> previous;
  std::uint64_t hash = 1469598103934665603ull;
  for (int stepIndex = 0; stepIndex < 120; ++stepIndex) {
    // Many edits fall between two steps, and several can hit the same volume, which yields mixed
    // cases such as disabling and moving it in one gap.
    for (int k = 0; k < 40; ++k) {
      // The model keeps its 300 entries because each destroy is followed by a spawn, so the index
      // range is never empty.
      auto& m = model[static_cast<std::size_t>(Random::range(0, static_cast<int>(model.size())))];
      float action = Random::value();
      // The limits are cumulative: 50% small moves, 10% resizes, 10% enabled flips, 10% sensor
      // flips, 5% layer changes, 7% replacements and 8% teleports.
      if (action < 0.5f) {
        m.center += Vector3{Random::range(-3.0f, 3.0f), Random::range(-0.3f, 0.3f), Random::range(-3.0f, 3.0f)};
        world.setCenter(m.id, m.center);
      } else if (action < 0.6f) {
        if (m.box) {
          m.extent = {Random::range(0.0f, 30.0f), m.extent.y, Random::range(0.0f, 5.0f)};
          world.setHalfExtents(m.id, m.extent);
        } else {
          float r = Random::value() < 0.2f ? Random::range(10.0f, 40.0f) : Random::range(0.0f, 3.0f);
          m.extent = {r, r, r};
          world.setRadius(m.id, r);
        }
      } else if (action < 0.7f) {
        m.enabled = !m.enabled;
        world.setEnabled(m.id, m.enabled);
      } else if (action < 0.8f) {
        m.sensor = !m.sensor;
        world.setSensor(m.id, m.sensor);
      } else if (action < 0.85f) {
        m.layer = Random::range(0, 32);
        world.setLayer(m.id, m.layer);
      } else if (action < 0.92f) {
        // Must come before the next line overwrites m and its id with the last entry.
        world.destroy(m.id);
        m = model.back();  // self-assignment when m is the last one; pop_back drops it either way
        model.pop_back();
        // m must not be used after this, since the append may move the vector's storage.
        spawn();
      } else {
        // Teleport far away and back into range to cross many cells at once.
        m.center = randomPoint(150);
        world.setCenter(m.id, m.center);
      }
    }
    world.step();

    std::set<IdPair> expected;
    for (std::size_t i = 0; i < model.size(); ++i) {
      for (std::size_t j = i + 1; j < model.size(); ++j) {
        const auto &a = model[i], &b = model[j];
        // A contact needs both sides enabled and at least one sensor. Layers are left out on
        // purpose: they filter queries, not contacts.
        if (!a.enabled || !b.enabled || !(a.sensor || b.sensor)) continue;
        if (modelOverlap(a, b)) expected.insert(idPair(a.id, b.id));
      }
    }
    std::set<IdPair> current, ended;
    bool pastEnds = false;
    for (const ContactEvent& e : world.events()) {
      IdPair p = idPair(e.a, e.b);
      // Each event is folded into the running value, so the result depends on the order of events
      // as well as on their content.
      hash = (hash ^ ((static_cast<std::uint64_t>(p.first) << 32) | p.second)) * 1099511628211ull;
      hash = (hash ^ static_cast<std::uint64_t>(e.phase)) * 1099511628211ull;
      EXPECT_EQ(e.userA, static_cast<std::uint64_t>(e.a) * 3);
      EXPECT_EQ(e.userB, static_cast<std::uint64_t>(e.b) * 3);
      // An End must precede the other phases, refer to a pair touching after the previous step,
      // and occur once per pair.
      if (e.phase == ContactPhase::End) {
        EXPECT_FALSE(pastEnds) << "End after Begin/Persist";
        EXPECT_TRUE(previous.count(p)) << "End of a pair that was not touching";
        EXPECT_TRUE(ended.insert(p).second) << "two Ends for one pair";
        continue;
      }
      pastEnds = true;
      EXPECT_TRUE(current.insert(p).second) << "pair reported twice";
      // Begin and Persist must lead with a volume that is alive and a sensor in the model's
      // current state.
      auto side = std::find_if(model.begin(), model.end(), [&](const ModelVolume& m) { return m.id == e.a; });
      EXPECT_TRUE(side != model.end() && side->sensor) << "first side is not a sensor";
      // A pair that ended earlier in this same step counts as new, so it must come back as Begin.
      // This happens when a volume is disabled and enabled again between steps.
      bool wasTouching = previous.count(p) && !ended.count(p);
      EXPECT_EQ(e.phase, wasTouching ? ContactPhase::Persist : ContactPhase::Begin);
    }
    // Catches both missed contacts and false ones.
    EXPECT_EQ(current, expected) << "step " << stepIndex;
    // The reverse of the check on End events: a pair that stopped touching must not vanish
    // silently.
    for (const IdPair& p : previous) {
      if (!current.count(p)) {
        EXPECT_TRUE(ended.count(p)) << "missing End";
      }
    }
    previous = current;

    for (int q = 0; q < 5; ++q) {
      Vector3 c = randomPoint(150);
      float r = Random::value() < 0.2f ? Random::range(20.0f, 90.0f) : Random::range(0.0f, 6.0f);
      auto mask = Random::nextU32();
      // The query expressed as a model sphere, so the same overlap test serves contacts and
      // queries. Its id is never used.
      ModelVolume probe{VolumeId::None, false, c, {r, r, r}, true, false, 0};
      std::set<std::uint32_t> want;
      for (const auto& m : model) {
        // Unlike contacts, queries match passive volumes and sensors alike, provided they are
        // enabled and their layer's bit is set in the mask.
        if (m.enabled && (mask & (1u << m.layer)) && modelOverlap(probe, m))
          want.insert(static_cast<std::uint32_t>(m.id));
      }
      // Larger than the 300 volumes in play, so a full result always fits and can be compared
      // exactly.
      std::array<VolumeId, 512> buffer{};
      int n = world.overlapSphere(c, r, buffer, mask);
      std::set<std::uint32_t> got;
      for (int i = 0; i < n; ++i) got.insert(static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(i)]));
      // The set drops repeats, so a count above its size means a volume was returned twice, for
      // instance once for each of several cells it covers.
      EXPECT_EQ(static_cast<std::size_t>(n), got.size()) << "duplicate query results";
      EXPECT_EQ(got, want);
    }
  }
  return hash;
}

TEST(PhysicsWorld, AgreesWithBruteForceAndIsDeterministic) {
  std::uint64_t first = runAgainstBruteForce(7);
  // A repeat of a failing run would only print the same mismatches again.
  if (::testing::Test::HasFailure()) return;
  // The same seed must reproduce the same events in the same order, even with a newly built world.
  EXPECT_EQ(runAgainstBruteForce(7), first);
  // A second script for wider coverage. Its hash is ignored; the checks inside the run do the
  // work.
  runAgainstBruteForce(12345);
}

}  // namespace
}  // namespace platform
