/*
 * Checks the static helpers of ExtensionsKorvane: number texts, squared distances, layer changes
 * and position texts. The number and distance tests work on plain values, while the layer and
 * position tests first build a small parent and child tree in a GameEngine.
 */
#include "snake/ExtensionsKorvane.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "scenes/GameModules.h"

using platform::Vector3;

namespace {

TEST(ExtensionsKorvaneTest, SmallNumbersComeFromTheTableOthersAreFormatted) {
  const auto& table = ExtensionsKorvane::cache();
  ASSERT_EQ(table.size(), 51u);
  for (int v = 0; v <= 50; ++v) EXPECT_EQ(table[static_cast<std::size_t>(v)], std::to_string(v));
  EXPECT_EQ(ExtensionsKorvane::ToStringKvnFast(7), table[7]);
  // 50 is the last table entry and 51 the first value past it; negatives must never become an
  // index. The smallest int is written as a subtraction because 2147483648 does not fit an int.
  for (int v : {50, 51, 1234, -1, -7, -2147483647 - 1})
    EXPECT_EQ(ExtensionsKorvane::ToStringKvnFast(v), std::to_string(v)) << v;
}

TEST(ExtensionsKorvaneTest, SquaredDistances) {
  // This one leaves height out: 3*3 + 4*4 = 25. DistanceKvnFast adds 7*7 for the height and gives
  // 74. Neither takes a root, so compare them with squared ranges.
  EXPECT_FLOAT_EQ(ExtensionsKorvane::DistanceKvnSuperFast({0, 5, 0}, {3, -2, 4}), 25.0f);
  EXPECT_FLOAT_EQ(ExtensionsKorvane::DistanceKvnFast({0, 5, 0}, {3, -2, 4}), 74.0f);
  EXPECT_FLOAT_EQ(ExtensionsKorvane::DistanceKvnSuperFast({1, 2, 3}, {1, -9, 3}), 0.0f);
}

TEST(ExtensionsKorvaneTest, SetLayerReachesTheWholeSubtreeOnlyWhenAsked) {
  GameEngine engine;
  platform::GameObject& parent = engine.createObject("parent");
  platform::GameObject& child = engine.createObject("child", &parent.transform());
  platform::GameObject& grandchild = engine.createObject("grandchild", &child.transform());
  child.setActive(false);

  ExtensionsKorvane::SetLayer(parent, 9, false);
  EXPECT_EQ(parent.layer(), 9);
  EXPECT_EQ(child.layer(), 0);
  EXPECT_EQ(grandchild.layer(), 0);

  ExtensionsKorvane::SetLayer(parent, 12, true);
  EXPECT_EQ(parent.layer(), 12);
  EXPECT_EQ(child.layer(), 12);  // inactive objects too
  EXPECT_EQ(grandchild.layer(), 12);
}

TEST(ExtensionsKorvaneTest, PositionTexts) {
  GameEngine engine;
  platform::GameObject& o = engine.createObject("o");
  platform::GameObject& c = engine.createObject("c", &o.transform());
  o.transform().setPosition({1.5f, 0.0f, -2.25f});
  c.transform().setLocalPosition({0.5f, 1e-7f, 0.25f});
  EXPECT_EQ(ExtensionsKorvane::getMyPosString(o.transform()), "x=1.5 y=0 z=-2.25");
  // The text gives the world position: 1.5 + 0.5 = 2 and -2.25 + 0.25 = -2. The tiny y is printed,
  // not rounded to 0.
  EXPECT_EQ(ExtensionsKorvane::getMyPosString(c.transform()), "x=2 y=1e-07 z=-2");
  EXPECT_EQ(ExtensionsKorvane::logMyPos(Vector3(0.1f, -3.0f, 100.0f)), "x=0.1 y=-3 z=100");
}

}  // namespace
