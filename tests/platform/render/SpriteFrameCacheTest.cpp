#include <gtest/gtest.h>

#include "platform/render/SpriteFrameCache.h"

using namespace platform;

namespace {

FrameKey keyOf(std::uint64_t look, int w = 8) {
  FrameKey k;
  k.a = look;
  k.width = static_cast<std::int16_t>(w);
  k.height = static_cast<std::int16_t>(w);
  return k;
}

TEST(SpriteFrameCacheTest, FindsWhatWasCreated) {
  SpriteFrameCache cache;
  cache.beginFrame();
  EXPECT_EQ(cache.find(keyOf(1)), nullptr);
  Texture* t = cache.create(keyOf(1), 8, 6);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 8);
  EXPECT_EQ(t->height(), 6);
  EXPECT_EQ(cache.find(keyOf(1)), t);
  EXPECT_EQ(cache.find(keyOf(1, 9)), nullptr);
  FrameKey turned = keyOf(1);
  turned.heading = 3;
  EXPECT_EQ(cache.find(turned), nullptr);
  EXPECT_EQ(cache.bytes(), 8u * 6u * 4u);
}

TEST(SpriteFrameCacheTest, LimitsNewPixelsPerFrame) {
  SpriteFrameCache cache;
  cache.setNewPixelsPerFrame(50);
  cache.beginFrame();
  for (int i = 0; i < 3; ++i) EXPECT_NE(cache.create(keyOf(static_cast<std::uint64_t>(i)), 4, 4), nullptr);
  EXPECT_EQ(cache.create(keyOf(10), 4, 4), nullptr);  // 64 pixels would pass 50
  EXPECT_NE(cache.create(keyOf(11), 4, 4, {}, true), nullptr);  // always
  cache.beginFrame();
  EXPECT_NE(cache.create(keyOf(10), 4, 4), nullptr);
  EXPECT_EQ(cache.size(), 5u);
  // One frame per frame whatever its size, so big ones are not starved.
  cache.beginFrame();
  EXPECT_NE(cache.create(keyOf(20), 30, 30), nullptr);
  EXPECT_EQ(cache.create(keyOf(21), 1, 1), nullptr);
}

TEST(SpriteFrameCacheTest, DropsUnusedFramesWhenOverBudget) {
  SpriteFrameCache cache;
  cache.setBudget(200);  // bytes: two 5x5 frames fit
  cache.beginFrame();
  ASSERT_NE(cache.create(keyOf(1), 5, 5), nullptr);
  ASSERT_NE(cache.create(keyOf(2), 5, 5), nullptr);
  ASSERT_NE(cache.create(keyOf(3), 5, 5), nullptr);
  for (int f = 0; f < 300; ++f) {
    cache.beginFrame();
    EXPECT_NE(cache.find(keyOf(1)), nullptr);  // in use every frame
  }
  EXPECT_NE(cache.find(keyOf(1)), nullptr);
  EXPECT_EQ(cache.find(keyOf(2)), nullptr);
  EXPECT_EQ(cache.find(keyOf(3)), nullptr);
  EXPECT_EQ(cache.bytes(), 100u);
}

TEST(SpriteFrameCacheTest, WithinBudgetKeepsFramesAWhile) {
  SpriteFrameCache cache;
  cache.beginFrame();
  ASSERT_NE(cache.create(keyOf(1), 5, 5), nullptr);
  for (int f = 0; f < 600; ++f) cache.beginFrame();
  EXPECT_NE(cache.find(keyOf(1)), nullptr);
  for (int f = 0; f < 2000; ++f) cache.beginFrame();
  EXPECT_EQ(cache.find(keyOf(1)), nullptr);  // long unused frames go anyway
}

TEST(SpriteFrameCacheTest, FramesOfAFreedTextureAreNotFoundAgain) {
  SpriteFrameCache cache;
  cache.beginFrame();
  auto source = std::make_shared<Texture>(4, 4);
  const std::weak_ptr<const Texture> weak = source;
  ASSERT_NE(cache.create(keyOf(42), 4, 4, weak), nullptr);
  EXPECT_NE(cache.find(keyOf(42), &weak), nullptr);
  // Another texture under the same key (an address reused) does not match.
  auto other = std::make_shared<Texture>(4, 4);
  const std::weak_ptr<const Texture> otherWeak = other;
  EXPECT_EQ(cache.find(keyOf(42), &otherWeak), nullptr);
  ASSERT_NE(cache.create(keyOf(42), 4, 4, otherWeak), nullptr);
  other.reset();
  EXPECT_EQ(cache.find(keyOf(42)), nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
