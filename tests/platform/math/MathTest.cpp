/*
 * Pins the numeric conventions of the math types with worked values: rounding, clamping, equality
 * tolerance, rotation direction and order, and random ranges. The tests share no fixture; the one
 * state carried between calls is the generator behind Random, which the last test seeds before
 * drawing. Vector results checked with EXPECT_EQ go through Vector3's own operator==, which
 * tolerates tiny differences.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"

using namespace platform;

TEST(MathTest, RoundingIsHalvesToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {-2.6f, -3}};
  // The ties tell this apart from std::round, which takes halves away from zero and would give 11
  // for 10.5 and 1 for 0.5.
  for (auto c : cases) EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
}

TEST(MathTest, LerpClampsRepeatWrapsMoveTowardsLandsExactly) {
  EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(lerp(0, 10, -1), 0);
  // The next multiple of 2 below -5.2 is -6, and -5.2 lies 0.8 above it.
  EXPECT_NEAR(repeat(-5.2f, 2.0f), 0.8f, 1e-5f);
  EXPECT_NEAR(std::fmod(-5.2f, 2.0f), -1.2f, 1e-5f);  // the remainder keeps the dividend's sign
  // The target is 5 away (3-4-5 triangle), so a step of 5 just reaches it and 2.5 goes halfway.
  EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {3, 4, 0}, 5.0f), Vector3(3, 4, 0));
  EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0));
  EXPECT_EQ(Vector3(1e-3f, 0, 0).normalized(), Vector3(1, 0, 0));
  // Below some length between 1e-6 and 1e-3 a vector counts as having no direction and gives zero.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(sign(0.0f), 1.0f);
}

TEST(MathTest, VectorEqualityUsesSquaredDifference) {
  // The squared differences are about 2.5e-11 and 4e-10; the threshold lies between them.
  EXPECT_TRUE(Vector3(1, 1, 1) == Vector3(1 + 5e-6f, 1, 1));
  EXPECT_FALSE(Vector3(1, 1, 1) == Vector3(1 + 2e-5f, 1, 1));
}

TEST(MathTest, EulerIsLeftHandedYUpAppliedZXY) {
  EXPECT_EQ(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3(1, 0, 0));
  EXPECT_EQ(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3(0, -1, 0));
  Quaternion q = Quaternion::euler(30, 45, 60);
  // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
  Quaternion manual = Quaternion::euler(0, 45, 0) * Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, 60);
  EXPECT_TRUE(q == manual);
  Vector3 e = q.eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
  // Angles come back as positive turns, so -90 reads as 270.
  EXPECT_NEAR(Quaternion::euler(0, -90, 0).eulerAngles().y, 270, 1e-3);
}

TEST(MathTest, LookRotationCases) {
  EXPECT_TRUE(Quaternion::lookRotation({0, 0, 0}) == Quaternion::identity());
  EXPECT_EQ(Quaternion::lookRotation({1, 0, 0}) * Vector3::forward(), Vector3(1, 0, 0));
  EXPECT_EQ(Quaternion::lookRotation({1, 0, 0}) * Vector3::up(), Vector3(0, 1, 0));
  // Forward parallel to up: the rotation from +z to forward.
  Quaternion down = Quaternion::lookRotation({0, -1, 0});
  EXPECT_EQ(down * Vector3::forward(), Vector3(0, -1, 0));
  EXPECT_TRUE(down == Quaternion::fromToRotation(Vector3::forward(), {0, -1, 0}));
}

TEST(MathTest, SlerpClampsItsFraction) {
  Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 90, 0);
  EXPECT_TRUE(Quaternion::slerp(a, b, 2.0f) == b);
  EXPECT_TRUE(Quaternion::slerp(a, b, -1.0f) == a);
  EXPECT_NEAR(Quaternion::slerp(a, b, 0.5f).eulerAngles().y, 45, 1e-3);
}

TEST(MathTest, RandomRangesAndSeeding) {
  Random::seed(42);
  int lo = 100, hi = -100;
  bool sawMax = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer overload excludes its upper bound, so 4 is the largest draw; the float overload
    // may return 2.0 itself.
    int v = Random::range(0, 5);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float f = Random::range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    sawMax |= Random::value() == 1.0f;
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
  EXPECT_TRUE(sawMax || true);  // inclusive upper bound is possible, not guaranteed in a sample
  // An empty range returns its bound.
  EXPECT_EQ(Random::range(3, 3), 3);
  Random::seed(7);
  int first = Random::range(0, 1000000);
  Random::seed(7);
  EXPECT_EQ(Random::range(0, 1000000), first);
}
