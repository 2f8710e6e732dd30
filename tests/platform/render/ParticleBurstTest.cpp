/*
 * Drives a particle burst through emitting, ageing and clearing, and checks its live count,
 * motion, bounds and use of random numbers. New particles count at once after emit(), while
 * movement and expiry need engine frames to run. The quality and random tests clear the burst
 * between rounds, so that each count or particle index belongs to the latest emit().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"

using namespace platform;

namespace {

class ParticleBurstTest : public ::testing::Test {
 protected:
  // The default position is off the origin on every axis, so a burst that ignored its object's
  // place would be noticed.
  ParticleBurst& make(int capacity = 96, Vector3 at = {3, 1, -2}) {
    GameObject& o = engine.createObject("burst");
    o.transform().setPosition(at);
    return o.addComponent<ParticleBurst>(capacity);
  }
  platform::EngineWithModules engine;
};

TEST_F(ParticleBurstTest, EmitsFromTheObjectOutwardInTheFloorPlane) {
  ParticleBurst& b = make();
  engine.runFrames(1);
  b.emit(30, Color::white(), 5.0f, 1.0f);
  EXPECT_EQ(b.liveCount(), 30);
  // No frame has run since emit(), so the particles still sit exactly at their starting point.
  for (const auto& p : b.particles()) EXPECT_EQ(p.position, (Vector3{3, 1, -2}));
  engine.runFrames(5);
  float slowest = 1e9f;
  for (const auto& p : b.particles()) {
    EXPECT_FLOAT_EQ(p.position.y, 1.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 0.0f);
    EXPECT_GT((p.position - Vector3{3, 1, -2}).magnitude(), 0.0f);
    slowest = std::min(slowest, p.velocity.magnitude());
  }
  EXPECT_LT(slowest, 5.0f);  // drag slows them
  // The bounds hold every particle.
  for (const auto& p : b.particles()) EXPECT_LE((p.position - b.boundsCenter()).magnitude(), b.worldBoundsRadius());
}

TEST_F(ParticleBurstTest, CapacityBoundsAndLifetimeEnds) {
  ParticleBurst& b = make(8);
  engine.runFrames(1);
  // Asking for 20 with room for 8 leaves 8 alive, and a further 5 on a full burst cannot raise
  // that.
  b.emit(20, Color::white(), 2.0f, 0.3f);
  EXPECT_EQ(b.liveCount(), 8);
  b.emit(5, Color::white(), 2.0f, 0.3f);
  EXPECT_EQ(b.liveCount(), 8);
  // Half a second outlasts the 0.3 s lifetime, so all particles are gone and the bounds shrink to
  // nothing; the emit that follows shows the room can be used again.
  engine.runFrames(30);  // 0.5 s
  EXPECT_EQ(b.liveCount(), 0);
  EXPECT_EQ(b.boundsRadius(), 0.0f);
  b.emit(3);
  EXPECT_EQ(b.liveCount(), 3);
  b.clear();
  EXPECT_EQ(b.liveCount(), 0);
  b.emit(0, Color::white(), 1.0f, 1.0f);
  b.emit(4, Color::white(), 1.0f, 0.0f);
  EXPECT_EQ(b.liveCount(), 0);
}

TEST_F(ParticleBurstTest, LowerQualityEmitsFewerTable) {
  // Level 1 emits three quarters and level 0 half of what is asked: 40 gives 30 and 20. A single
  // particle at level 0 still comes out as one rather than none.
  struct Case {
    int quality, asked, emitted;
  } cases[] = {{2, 40, 40}, {1, 40, 30}, {0, 40, 20}, {0, 1, 1}};
  ParticleBurst& b = make(128);
  for (const Case& c : cases) {
    engine.module<RenderModule>().setQualityLevel(c.quality);
    b.clear();
    b.emit(c.asked);
    EXPECT_EQ(b.liveCount(), c.emitted) << c.quality;
  }
}

TEST_F(ParticleBurstTest, TakesOneRandomNumberPerBurstWhateverTheCount) {
  ParticleBurst& b = make(128);
  Random::seed(99);
  b.emit(1);
  const auto afterOne = Random::stateHash();
  Random::seed(99);
  b.clear();
  b.emit(100);
  // Equal states after 1 and 100 particles mean that the count, which the quality level changes,
  // cannot shift the random sequence seen by other users of the generator.
  EXPECT_EQ(Random::stateHash(), afterOne);
  // Same seed, same burst.
  Random::seed(7);
  b.clear();
  b.emit(10);
  const Vector3 v0 = b.particles()[3].velocity;
  Random::seed(7);
  b.clear();
  b.emit(10);
  EXPECT_EQ(b.particles()[3].velocity, v0);
}

}  // namespace
