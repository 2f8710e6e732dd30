// Who dies when snakes touch, kill credit, steering modes and their turning.
#include <gtest/gtest.h>

#include "support/SnakeTestWorld.h"

using platform::Collider;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Two computer snakes and the player's, grown and standing (play not started).
class SnakeContactTest : public ::testing::Test {
 protected:
  // Movement stops before any frame runs, so the heads stay at their spawn points and the tests
  // can rely on those positions. The frames spent growing a also give b segments, which some tests
  // use without growing b themselves.
  void SetUp() override {
    a = &w.spawn(false, {-50.0f, 0.0f, 0.0f});
    b = &w.spawn(false, {50.0f, 0.0f, 0.0f});
    me = &w.spawn(true, {0.0f, 0.0f, 80.0f});
    w.arena->mayMove = false;
    w.grow(*a);
  }
  SnakeTestWorld w;
  Snake* a = nullptr;
  Snake* b = nullptr;
  Snake* me = nullptr;
};

// Between two heads the one with fewer points dies, a single point is enough, and a tie spares
// both. A head that runs into a body dies whatever its size, so a with 650 points still dies on b
// with 250.
struct ContactCase {
  const char* name;
  int pointsA, pointsB;  // added to the 250 starting points
  bool headOfB;          // A's head meets B's head (else B's body)
  bool contactsKill;     // what the match answers (off before a battle's fight, after a target)
  bool aDies, bDies;     // after both heads saw the contact
};

const ContactCase kContacts[] = {
    {"equal heads", 50, 50, true, true, false, false},
    {"300 vs 301 heads", 50, 51, true, true, true, false},
    {"bigger head into body", 400, 0, false, true, true, false},
    {"contacts do not kill", 0, 400, true, false, false, false},
    {"contacts do not kill, into a body", 0, 0, false, false, false, false},
};

TEST_F(SnakeContactTest, WhoDies) {
  for (const ContactCase& c : kContacts) {
    SCOPED_TRACE(c.name);
    // The rows share one pair of snakes, so deaths and points from the row before must be cleared
    // first. Points are set directly because the amounts in the table are added to 250.
    a->dieing = b->dieing = false;
    a->points = b->points = 250;
    a->addPointsOnFoodForPlayer(c.pointsA);
    b->addPointsOnFoodForPlayer(c.pointsB);
    w.arena->kill = c.contactsKill;
    // When two heads meet, both are told, a first. In the 300 against 301 row a is already dying
    // when b hears of the contact, and b must still survive. With a body, only the head that ran
    // into it is told.
    if (c.headOfB) {
      a->SnakeHead->onTriggerEnter(headVolume(*b));
      b->SnakeHead->onTriggerEnter(headVolume(*a));
    } else {
      a->SnakeHead->onTriggerEnter(segmentVolume(*b, 3));
    }
    EXPECT_EQ(a->dieing, c.aDies);
    EXPECT_EQ(b->dieing, c.bDies);
  }
}

// A head remembers a body it entered while contacts did not kill. The exemption covers the whole
// body and not just the segment touched: after entering segment 2, segment 3 is harmless too. It
// ends when the head has left the body or has been deactivated.
TEST_F(SnakeContactTest, ABodyEnteredWhileContactsPassStaysHarmlessUntilTheHeadHasLeftIt) {
  w.grow(*b);
  // One computer snake and the player, so that each of the two ways to end the exemption is tried
  // on one of them.
  Snake* const runners[] = {a, me};
  w.arena->kill = false;
  for (Snake* r : runners) r->SnakeHead->onTriggerEnter(segmentVolume(*b, 2));  // a countdown's crossing
  w.arena->kill = true;
  for (Snake* r : runners) {
    r->SnakeHead->onTriggerEnter(segmentVolume(*b, 3));
    EXPECT_FALSE(r->dieing) << "still inside the body it crossed while contacts passed";
  }
  // a leaves the body; the player is made inactive (as a pooled or revived head is) while inside.
  a->SnakeHead->onTriggerExit(segmentVolume(*b, 2));
  // Both segments that were entered are left again, so a is no longer inside any part of b.
  a->SnakeHead->onTriggerExit(segmentVolume(*b, 3));
  // No exit is reported for the player here. Deactivating the head must itself drop the remembered
  // body, or b would stay harmless to this snake.
  me->SnakeHead->gameObject().setActive(false);
  me->SnakeHead->gameObject().setActive(true);
  for (Snake* r : runners) {
    r->SnakeHead->onTriggerEnter(segmentVolume(*b, 5));
    EXPECT_TRUE(r->dieing) << "out of it, the body kills as before";
  }
}

TEST_F(SnakeContactTest, OwnBodyAndOwnHeadNeverCount) {
  for (int i = 1; i <= segments(*a); ++i) a->SnakeHead->onTriggerEnter(segmentVolume(*a, i));
  a->SnakeHead->onTriggerEnter(headVolume(*a));
  EXPECT_FALSE(a->dieing);
}

// The match hears of a kill only when the body that was hit is the player's. The entry names the
// victim, so b's death on a leaves the list empty and a's death on the player adds a.
TEST_F(SnakeContactTest, KillCreditOnlyForThePlayersBody) {
  w.grow(*me);
  b->SnakeHead->onTriggerEnter(segmentVolume(*a, 2));  // computer into computer
  EXPECT_TRUE(b->dieing);
  EXPECT_TRUE(w.arena->killed.empty());
  a->SnakeHead->onTriggerEnter(segmentVolume(*me, 2));  // computer into the player
  EXPECT_TRUE(a->dieing);
  EXPECT_EQ(w.arena->killed, std::vector<Snake*>{a});
}

// The switch protects the player as victim only. While it is on, b still dies on the player's body
// and is still credited. Once it is off the player dies on a, and that adds no entry for anyone.
TEST_F(SnakeContactTest, PlayerDiesWithoutCreditAndTheNoDeathSwitchSavesOnlyThePlayer) {
  w.grow(*me);
  b->dieing = false;
  w.arena->cannotDie = true;
  me->SnakeHead->onTriggerEnter(segmentVolume(*b, 2));
  EXPECT_FALSE(me->dieing);
  b->SnakeHead->onTriggerEnter(segmentVolume(*me, 2));
  EXPECT_TRUE(b->dieing);
  w.arena->cannotDie = false;
  me->SnakeHead->onTriggerEnter(segmentVolume(*a, 2));
  EXPECT_TRUE(me->dieing);
  EXPECT_EQ(w.arena->killed, std::vector<Snake*>{b});  // b's run into the player only
}

TEST_F(SnakeContactTest, DyingHeadIgnoresNewContactsButStillLeavesZones) {
  Collider& edge = w.zone("EndPath", {0.0f, 0.0f, 500.0f});
  a->dieing = true;
  // Set to the opposite of what entering the zone would write, so that an ignored contact can be
  // told from a handled one.
  a->isEnableMovement = true;
  a->SnakeHead->onTriggerEnter(edge);
  EXPECT_TRUE(a->isEnableMovement);
  // Leaving must be handled even while dying, or a snake that died inside the zone would keep this
  // flag off afterwards.
  a->isEnableMovement = false;
  a->SnakeHead->onTriggerExit(edge);
  EXPECT_TRUE(a->isEnableMovement);
}

// With both flags off the head turns toward the arena centre. Entering therefore also clears an
// obstacle turn already under way, and the AI's direction is zeroed.
TEST_F(SnakeContactTest, EdgeZoneTurnsTowardTheCentreUntilLeft) {
  Collider& edge = w.zone("EndPath", {0.0f, 0.0f, 500.0f});
  a->aiModule->direction = {1.0f, 0.0f, 0.0f};
  a->isCollideWithObstacle = true;
  a->SnakeHead->onTriggerEnter(edge);
  EXPECT_FALSE(a->isEnableMovement);
  EXPECT_FALSE(a->isCollideWithObstacle);
  EXPECT_EQ(a->aiModule->direction, Vector3::zero());
  a->aiModule->direction = {1.0f, 0.0f, 0.0f};  // the AI tries to steer out
  // Puts back normal steering while the head is still inside. The stay event must undo it, so
  // entering the zone once is not the only thing that holds the turn.
  a->isEnableMovement = true;
  a->SnakeHead->onTriggerStay(edge);
  EXPECT_FALSE(a->isEnableMovement);
  EXPECT_EQ(a->aiModule->direction, Vector3::zero());
  a->SnakeHead->onTriggerExit(edge);
  EXPECT_TRUE(a->isEnableMovement);
  EXPECT_FALSE(a->isCollideWithObstacle);
}

// The match's answer covers contacts between snakes only. Without the edge and obstacle turns,
// snakes would leave the arena or run through rocks during a countdown.
TEST_F(SnakeContactTest, EdgeAndObstacleStillActWhileContactsDoNotKill) {
  w.arena->kill = false;
  a->SnakeHead->onTriggerEnter(w.zone("EndPath", {}));
  EXPECT_FALSE(a->isEnableMovement);
  a->isEnableMovement = true;
  a->SnakeHead->onTriggerEnter(w.zone("Obstacle", {}));
  EXPECT_TRUE(a->isCollideWithObstacle);
}

TEST_F(SnakeContactTest, ObstacleTurnsAwayOnlyWithABody) {
  Collider& rock = w.zone("Obstacle", {-50.0f, 0.0f, 10.0f});
  Snake& bare = w.spawn(false, {0.0f, 0.0f, -80.0f});  // not grown yet: only its head
  ASSERT_EQ(bare.snakePieces.size(), 1u);
  // Starts as true so that a handled contact would show as a change to false. No frame has run
  // since the spawn, so this snake is still a head alone.
  bare.isEnableMovement = true;
  bare.SnakeHead->onTriggerEnter(rock);
  EXPECT_TRUE(bare.isEnableMovement);
  EXPECT_FALSE(bare.isCollideWithObstacle);

  a->isEnableMovement = true;
  a->SnakeHead->onTriggerEnter(rock);
  EXPECT_FALSE(a->isEnableMovement);
  EXPECT_TRUE(a->isCollideWithObstacle);
  // The stored direction points from the obstacle to the head. With the head at (-50, 0, 0) and
  // the rock at (-50, 0, 10) it is (0, 0, -10), straight back from the rock.
  EXPECT_EQ(a->SnakeHead->dir, a->SnakeHead->transform().position() - Vector3(-50.0f, 0.0f, 10.0f));
  a->SnakeHead->onTriggerExit(rock);
  EXPECT_TRUE(a->isEnableMovement);
  EXPECT_FALSE(a->isCollideWithObstacle);
}

// ---- movement and steering ---------------------------------------------------------------

class SnakeSteeringTest : public ::testing::Test {
 protected:
  SnakeTestWorld w;
};

// The delay ends between frame 20 (0.333 s) and frame 24 (0.4 s). After that, either a match that
// forbids movement or a dying snake is enough to hold the head, and each is checked with the other
// out of the way.
TEST_F(SnakeSteeringTest, HeadWaitsForItsStartDelayAndForPlay) {
  Snake& s = w.spawn(false);
  w.frames(20);  // 0.333 s
  EXPECT_EQ(s.SnakeHead->transform().position(), Vector3::zero());
  w.frames(4);
  EXPECT_GT(s.SnakeHead->transform().position().z, 0.0f);
  w.arena->mayMove = false;
  const Vector3 at = s.SnakeHead->transform().position();
  w.frames(10);
  EXPECT_EQ(s.SnakeHead->transform().position(), at);
  w.arena->mayMove = true;
  s.dieing = true;
  w.frames(10);
  EXPECT_EQ(s.SnakeHead->transform().position(), at);
}

TEST_F(SnakeSteeringTest, HeadMovesAtSpeedTimesMultiplierAndTakesTheReferenceScale) {
  Snake& s = w.spawn(false);
  // Half a second is past the start delay, so the single step below is a normal one.
  w.frames(30);
  const Vector3 at = s.SnakeHead->transform().position();
  s.speedMultiplier = 1;
  // Called by hand to get exactly one step of 1/60 s. With the multiplier at 1 it covers 5 / 60,
  // about 0.083 units.
  s.SnakeHead->lateUpdate();
  EXPECT_NEAR((s.SnakeHead->transform().position() - at).magnitude(), 5.0f / 60.0f, 1e-5f);
  EXPECT_NEAR(s.SnakeHead->transform().localScale().y, s.referenceScale, 1e-6f);
}

// A centred joystick means no new direction, not a turn to some default one: the head goes on
// moving and its rotation stays exactly the same.
TEST_F(SnakeSteeringTest, ReleasedJoystickKeepsTheHeading) {
  Snake& s = w.spawn(true);
  const Quaternion heading = Quaternion::euler(0.0f, 37.0f, 0.0f);
  s.SnakeHead->transform().setRotation(heading);
  w.frames(120);
  EXPECT_EQ(s.SnakeHead->transform().rotation(), heading);
  EXPECT_EQ(s.SnakeHead->axis, Vector3::zero());
  EXPECT_GT(s.SnakeHead->transform().position().magnitude(), 5.0f);
}

// The two flags pick the steering mode, and each row fills in only the direction its mode reads.
// An all-zero expectedTarget marks the centre mode, whose target depends on where the head is and
// is worked out in the test.
struct TurnCase {
  const char* name;
  bool player;
  bool enableMovement, collideWithObstacle;
  Vector3 joystick, aiDirection, obstacleDir;
  Vector3 expectedTarget;  // direction the head turns toward
};

// The joystick is pushed only 0.1 but must count as a full direction. The obstacle row has a
// height of 7 that must be dropped, so (3, 7, 0) becomes a level turn toward +x.
const TurnCase kTurns[] = {
    {"player follows the joystick", true, true, false, {0.1f, 0, 0}, {}, {}, {1, 0, 0}},
    {"computer follows its AI", false, true, false, {}, {-1, 0, 0}, {}, {-1, 0, 0}},
    {"away from the obstacle, level", false, false, true, {}, {}, {3, 7, 0}, {1, 0, 0}},
    {"toward the arena centre", false, false, false, {}, {}, {}, {}},
};

TEST_F(SnakeSteeringTest, EachModeCoversItsShareOfTheRemainingAngle) {
  for (const TurnCase& c : kTurns) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so no flag, direction or position carries over from the mode
    // before.
    SnakeTestWorld world;
    Snake& s = world.spawn(c.player, {30.0f, 0.0f, 40.0f});
    world.grow(s);
    world.frames(25);  // past the start delay
    s.isEnableMovement = c.enableMovement;
    s.isCollideWithObstacle = c.collideWithObstacle;
    world.joystick->inputvector = c.joystick;
    s.aiModule->direction = c.aiDirection;
    s.SnakeHead->dir = c.obstacleDir;
    // The frames above may have turned the head. Facing +z again gives a known start for the angle
    // measured below.
    s.SnakeHead->transform().setRotation(Quaternion::identity());
    s.SnakeHead->lateUpdate();  // moves along +z, then turns
    // Toward the centre: from the head's reference object, where it was before the turn (one
    // local unit ahead of the head), to the world origin.
    const platform::Transform& head = s.SnakeHead->transform();
    // The head's position is read after the step, which is correct because it moves before it
    // turns and turning does not shift it. The minus sign gives the direction from that point to
    // the origin.
    const Vector3 target = c.expectedTarget == Vector3::zero() ? -(head.position() + Vector3(0, 0, head.lossyScale().z))
                                                               : c.expectedTarget;
    const float before = Vector3::angle(Vector3::forward(), target);
    // Each step covers only a few percent of the angle, so a small starting angle would make the
    // change hard to tell from the tolerance.
    ASSERT_GT(before, 20.0f);
    // One frame turns the head by rotatingSpeed / 60 of the angle that is left, not by a fixed
    // number of degrees. For a computer snake at 250 points that is 2.9917 / 60, about 0.05, so 90
    // degrees become about 85.5.
    const float fraction = s.rotatingSpeed / 60.0f;
    EXPECT_NEAR(headingError(s, target), before * (1.0f - fraction), 0.05f);
  }
}

// 4.2917 / 60 is about 0.0715, so the first frame takes 90 degrees down to about 83.6. Later
// frames turn less, as the remaining angle shrinks.
TEST_F(SnakeSteeringTest, PlayerAtStartingSizeTurnsAboutSevenPercentPerFrame) {
  Snake& s = w.spawn(true);
  w.grow(s);
  w.frames(20);
  ASSERT_NEAR(s.rotatingSpeed, 4.2917f, 1e-4f);
  w.joystick->inputvector = {0.1f, 0.0f, 0.0f};
  s.SnakeHead->transform().setRotation(Quaternion::identity());
  s.SnakeHead->lateUpdate();
  EXPECT_NEAR(headingError(s, {1, 0, 0}), 90.0f * (1.0f - 0.0715f), 0.01f);
}

TEST_F(SnakeSteeringTest, ZeroAiDirectionKeepsTheHeading) {
  Snake& s = w.spawn(false);
  w.frames(30);
  const Quaternion r = s.SnakeHead->transform().rotation();
  // Too short to count as a direction. If it were normalised it would become a full +x and turn
  // the head.
  s.aiModule->direction = {1e-6f, 0.0f, 0.0f};
  w.frames(10);
  EXPECT_EQ(s.SnakeHead->transform().rotation(), r);
}

}  // namespace

namespace {

// Through the physics step: volumes, tags and bodies as the templates make them.
TEST(SnakeTriggerTest, HeadDrivingIntoABodyDiesAndOwnBodyNeverCounts) {
  // The second pass is the control: the same paths with contacts off must end without a death, so
  // the death in the first pass comes from the contact.
  for (bool collisions : {true, false}) {
    SCOPED_TRACE(collisions);
    SnakeTestWorld w;
    Snake& runner = w.spawn(false, {0.0f, 0.0f, 0.0f});
    Snake& wall = w.spawn(false, {-20.0f, 0.0f, 30.0f});
    // Both snakes start with the same points. The wall's head needs 20 units to reach the runner's
    // line and the runner needs 30 to reach the wall's, so by then the wall's body lies across the
    // way.
    wall.SnakeHead->transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // along +x
    // Both drive straight: no behaviour steers them, and no population moves a dead snake away.
    runner.aiModule->gameObject().setActive(false);
    wall.aiModule->gameObject().setActive(false);
    w.engine.destroyImmediate(w.population->gameObject());
    w.frames(1);
    w.arena->kill = collisions;
    bool died = false;
    // Stops at the first death, so the runner's position is read close to where it hit. With
    // contacts off all 600 frames run, ten seconds.
    for (int f = 0; f < 600 && !died; ++f) {
      w.frames(1);
      died = runner.dieing;
    }
    EXPECT_EQ(died, collisions);
    EXPECT_FALSE(wall.dieing);  // its head crossed ahead of the runner, and its own body is harmless
    // The tolerance of 4 allows for the sizes of the head and the segment, which touch before
    // their centres meet.
    if (died) EXPECT_NEAR(runner.SnakeHead->transform().position().z, 30.0f, 4.0f);
  }
}

}  // namespace
