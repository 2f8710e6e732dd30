/*
 * Checks how rectangles are packed into shared texture pages and what happens when a page is
 * reused. Regions must stay apart including their padding, and a page may be emptied only in a
 * later frame than the one that last used it, which beginFrame marks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/TextureAtlas.h"

using namespace platform;

namespace {

// Edges are half-open: rectangles that merely touch do not overlap.
bool overlap(const RectI& a, const RectI& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(TextureAtlasTest, RegionsNeverOverlapAndKeepTheirPaddingClear) {
  TextureAtlas atlas({.pageSize = 128, .maxPages = 2, .padding = 1, .name = "test"});
  atlas.beginFrame();
  std::vector<TextureAtlas::Region> regions;
  const int sizes[][2] = {{10, 12}, {30, 8}, {7, 7}, {40, 40}, {12, 10}, {64, 20}, {5, 33}, {90, 90}, {128, 1}};
  for (const auto& s : sizes) {
    const TextureAtlas::Region r = atlas.allocate(s[0], s[1]);
    // Padding adds one texel on each side, so the 128 x 1 entry needs 130 and cannot fit.
    if (s[0] + 2 > 128) {
      EXPECT_FALSE(r) << "wider than a page with its padding";
      continue;
    }
    ASSERT_TRUE(r) << s[0] << "x" << s[1];
    EXPECT_EQ(r.rect.w, s[0]);
    EXPECT_EQ(r.rect.h, s[1]);
    // Painted opaque, as a caller would.
    const PixelView v = atlas.pixels(r);
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) v.at(x, y)[3] = 255;
    regions.push_back(r);
  }
  for (std::size_t i = 0; i < regions.size(); ++i)
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      if (regions[i].page != regions[j].page) continue;
      const RectI a = regions[i].rect, b = regions[j].rect;
      // Padded rectangles are apart too: a filter reading one texel past an edge sees nothing.
      EXPECT_FALSE(overlap({a.x - 1, a.y - 1, a.w + 2, a.h + 2}, {b.x - 1, b.y - 1, b.w + 2, b.h + 2}))
          << i << " " << j;
    }
  // The 40 and 90 squares cannot share a page, as 40 + 90 exceeds 128 in either direction.
  EXPECT_EQ(atlas.pageCount(), 2u);
  EXPECT_EQ(atlas.bytes(), 2u * 128u * 128u * 4u);
}

TEST(TextureAtlasTest, ReusedPageComesBackClearAndMarkedForUpload) {
  TextureAtlas atlas({.pageSize = 32, .maxPages = 1, .padding = 1, .name = "test"});
  atlas.beginFrame();
  // With its padding this takes 32 x 32, the entire page.
  const TextureAtlas::Region a = atlas.allocate(30, 30);
  ASSERT_TRUE(a);
  const PixelView v = atlas.pixels(a);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) v.at(x, y)[3] = 200;
  EXPECT_FALSE(atlas.allocate(10, 10));  // full, and its only page is in use this frame
  atlas.beginFrame();
  const std::uint32_t revision = atlas.texture(a).revision();
  const TextureAtlas::Region b = atlas.allocate(10, 10);
  ASSERT_TRUE(b);
  EXPECT_FALSE(atlas.alive(a));
  EXPECT_TRUE(atlas.alive(b));
  EXPECT_EQ(atlas.recycledPages(), 1u);
  EXPECT_GT(atlas.texture(b).revision(), revision);
  const PixelView w = atlas.pixels(b);
  // Runs one texel past each edge, so an alpha of 200 left in the padding by the former region
  // would be caught.
  for (int y = -1; y <= w.height; ++y)
    for (int x = -1; x <= w.width; ++x)
      EXPECT_EQ(atlas.texture(b).data()[((b.rect.y + y) * 32 + b.rect.x + x) * 4 + 3], 0);
}

}  // namespace
