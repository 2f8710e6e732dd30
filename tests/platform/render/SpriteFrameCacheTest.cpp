#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "platform/math/Random.h"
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

SpriteFrameCache::Settings small(int pageSize, int pages, int capacity) {
  SpriteFrameCache::Settings s;
  s.atlas.pageSize = pageSize;
  s.atlas.maxPages = pages;
  s.capacity = capacity;
  return s;
}

TEST(SpriteFrameCacheTest, FindsWhatWasCreated) {
  SpriteFrameCache cache;
  cache.beginFrame();
  EXPECT_FALSE(cache.find(keyOf(1)));
  const SpriteFrameCache::Fresh f = cache.create(keyOf(1), 8, 6);
  ASSERT_TRUE(f);
  EXPECT_EQ(f.pixels.width, 8);
  EXPECT_EQ(f.pixels.height, 6);
  EXPECT_EQ(f.frame.rect.w, 8);
  EXPECT_EQ(f.frame.rect.h, 6);
  const SpriteFrameCache::Frame again = cache.find(keyOf(1));
  ASSERT_TRUE(again);
  EXPECT_EQ(again.texture, f.frame.texture);
  EXPECT_EQ(again.rect, f.frame.rect);
  EXPECT_FALSE(cache.find(keyOf(1, 9)));
  FrameKey turned = keyOf(1);
  turned.heading = 3;
  EXPECT_FALSE(cache.find(turned));
  FrameKey more = keyOf(1);
  more.d = 5;
  EXPECT_FALSE(cache.find(more));
  EXPECT_EQ(cache.size(), 1u);
}

TEST(SpriteFrameCacheTest, LimitsNewPixelsPerFrame) {
  SpriteFrameCache cache;
  cache.setNewPixelsPerFrame(50);
  cache.beginFrame();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.create(keyOf(static_cast<std::uint64_t>(i)), 4, 4));
  EXPECT_FALSE(cache.create(keyOf(10), 4, 4));       // 64 pixels would pass 50
  EXPECT_TRUE(cache.create(keyOf(11), 4, 4, true));  // always
  cache.beginFrame();
  EXPECT_TRUE(cache.create(keyOf(10), 4, 4));
  EXPECT_EQ(cache.size(), 5u);
  // One frame per frame whatever its size, so big ones are not starved.
  cache.beginFrame();
  EXPECT_TRUE(cache.create(keyOf(20), 30, 30));
  EXPECT_FALSE(cache.create(keyOf(21), 1, 1));
}

TEST(SpriteFrameCacheTest, FullPagesMakeRoomKeepingTheFramesStillDrawn) {
  for (const bool keepPagesInUse : {false, true}) {
    // Two pages of 32 x 32; a 14 x 14 frame with its padding takes a quarter of one.
    SpriteFrameCache::Settings settings = small(32, 2, 64);
    settings.atlas.keepPagesInUse = keepPagesInUse;
    SpriteFrameCache cache(settings);
    for (std::uint64_t k = 0; k < 8; ++k) {
      cache.beginFrame();
      const SpriteFrameCache::Fresh f = cache.create(keyOf(k, 14), 14, 14);
      ASSERT_TRUE(f) << k;
      f.pixels.at(7, 7)[0] = static_cast<std::uint8_t>(100 + k);
    }
    EXPECT_EQ(cache.pageCount(), 2u);
    // Long after: frames 0..3 filled the first page, 4..7 the second; 1 and 5 are drawn again.
    for (int f = 0; f < 100; ++f) cache.beginFrame();
    ASSERT_TRUE(cache.find(keyOf(1, 14)));
    ASSERT_TRUE(cache.find(keyOf(5, 14)));
    if (keepPagesInUse) {
      // Both pages were drawn from this frame (a batch may still read them): no room till the next.
      EXPECT_FALSE(cache.create(keyOf(100, 14), 14, 14));
      cache.beginFrame();
    }
    ASSERT_TRUE(cache.create(keyOf(100, 14), 14, 14));
    EXPECT_EQ(cache.recycledPages(), 1u);
    // One page was emptied; its frame drawn lately came along with its pixels, the rest went.
    int kept = 0;
    for (std::uint64_t k : {0u, 2u, 3u, 4u, 6u, 7u}) kept += cache.find(keyOf(k, 14)) ? 1 : 0;
    EXPECT_EQ(kept, 3);  // the other page's three
    for (std::uint64_t k : {1u, 5u}) {
      const SpriteFrameCache::Frame f = cache.find(keyOf(k, 14));
      ASSERT_TRUE(f) << k;
      EXPECT_EQ(f.texture->data()[((f.rect.y + 7) * f.texture->width() + f.rect.x + 7) * 4], 100 + k) << k;
    }
    // Room is made once a frame at most (it scans the table).
    for (std::uint64_t k = 101; k < 105; ++k) (void)cache.create(keyOf(k, 14), 14, 14, true);
    EXPECT_EQ(cache.recycledPages(), 1u);
  }
}

// Against a model over many frames: every frame found shows the pixels painted for its own key,
// whatever pages were reused and entries moved meanwhile.
TEST(SpriteFrameCacheTest, FoundFramesAlwaysShowTheirOwnPixels) {
  SpriteFrameCache cache(small(64, 3, 64));
  Random::seed(99);
  std::map<std::uint64_t, int> sizes;
  auto colour = [](std::uint64_t k) { return static_cast<std::uint8_t>(17 + k * 37 % 230); };
  int found = 0, made = 0;
  for (int frame = 0; frame < 400; ++frame) {
    cache.beginFrame();
    for (int i = 0; i < 6; ++i) {
      const auto k = static_cast<std::uint64_t>(Random::range(0, 60));
      const int size = 3 + static_cast<int>(k % 11);
      if (const SpriteFrameCache::Frame f = cache.find(keyOf(k, size))) {
        ++found;
        ASSERT_EQ(f.rect.w, size);
        const std::uint8_t* p = f.texture->data() + (static_cast<std::size_t>(f.rect.y + size / 2) *
                                                         static_cast<std::size_t>(f.texture->width()) +
                                                     static_cast<std::size_t>(f.rect.x + size / 2)) *
                                                        4;
        ASSERT_EQ(p[0], colour(k)) << "frame " << frame << " key " << k;
        ASSERT_EQ(p[3], 255);
      } else if (const SpriteFrameCache::Fresh fresh = cache.create(keyOf(k, size), size, size, true)) {
        ++made;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            std::uint8_t* p = fresh.pixels.at(x, y);
            p[0] = colour(k);
            p[1] = p[2] = 0;
            p[3] = 255;
          }
      }
      ASSERT_LE(cache.size(), 48u);  // three quarters of the table at most
    }
  }
  EXPECT_GT(found, 500);
  EXPECT_GT(made, 100);
  EXPECT_GT(cache.recycledPages(), 0u);
}

TEST(SpriteFrameCacheTest, LongUnusedFramesMakeRoomInAFullTable) {
  SpriteFrameCache cache(small(512, 1, 64));
  cache.beginFrame();
  for (std::uint64_t k = 0; k < 48; ++k) ASSERT_TRUE(cache.create(keyOf(k, 2), 2, 2, true));
  for (int f = 0; f < 200; ++f) {
    cache.beginFrame();
    EXPECT_TRUE(cache.find(keyOf(7, 2)));
  }
  EXPECT_TRUE(cache.create(keyOf(1000, 2), 2, 2, true));
  EXPECT_TRUE(cache.find(keyOf(7, 2)));   // in use: kept
  EXPECT_FALSE(cache.find(keyOf(8, 2)));  // unused for 200 frames: gone
  EXPECT_TRUE(cache.find(keyOf(1000, 2)));
}

}  // namespace
