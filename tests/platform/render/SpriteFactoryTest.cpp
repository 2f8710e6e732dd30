/*
 * Checks the sprites generated for simple shapes by reading the alpha of chosen pixels in their
 * textures, and checks the cache that hands them out. Equal parameters must return the same shared
 * sprite, so pointers are compared, not pixels. The cache is shared by the whole process, which is
 * why the test that counts its entries clears it first. Sizes that make no sense give null, while
 * an oversized radius or thickness is cut down to what fits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/SpriteFactory.h"

using namespace platform;

namespace {

std::uint8_t alphaAt(const Sprite& s, int x, int y) { return s.texture->getPixel(x, y).a8(); }

TEST(SpriteFactoryTest, CachesByParameters) {
  SpriteFactory::clearCache();
  auto a = SpriteFactory::circle(32);
  EXPECT_EQ(SpriteFactory::circle(32), a);
  EXPECT_NE(SpriteFactory::circle(33), a);
  EXPECT_NE(SpriteFactory::ring(32, 4), SpriteFactory::ring(32, 5));
  EXPECT_EQ(SpriteFactory::roundedRect(40, 20, 6), SpriteFactory::roundedRect(40, 20, 6));
  EXPECT_NE(SpriteFactory::roundedRect(40, 20, 6), SpriteFactory::roundedRectOutline(40, 20, 6, 1));
  // Circles of 32 and 33, rings 4 and 5 thick, one filled and one outlined rectangle; the repeated
  // requests add nothing.
  EXPECT_EQ(SpriteFactory::cacheSize(), 6u);
  SpriteFactory::clearCache();
  EXPECT_EQ(SpriteFactory::cacheSize(), 0u);
  // Holding a keeps the old sprite alive, so the new one cannot happen to get the same address.
  EXPECT_NE(SpriteFactory::circle(32), a);  // handed-out sprites stay valid, new ones are fresh
  EXPECT_EQ(a->texture->width(), 32);
}

TEST(SpriteFactoryTest, ShapesCoverWhereTheyShould) {
  // Opaque asks for an alpha above 200, the opposite for one below 30. Values between fail both
  // ways, so a probe must stay off the smoothed edge.
  struct Probe {
    int x, y;
    bool opaque;
  };
  struct Case {
    std::string what;
    std::function<std::shared_ptr<Sprite>()> make;
    int width, height;
    std::vector<Probe> probes;
  } cases[] = {
      {"circle",
       [] { return SpriteFactory::circle(40); },
       40,
       40,
       {{20, 20, true}, {1, 1, false}, {20, 1, true}, {39, 39, false}}},
      {"ring",
       [] { return SpriteFactory::ring(40, 5); },
       40,
       40,
       {{20, 20, false}, {20, 2, true}, {2, 20, true}, {20, 10, false}}},
      {"rounded",
       [] { return SpriteFactory::roundedRect(60, 30, 10); },
       60,
       30,
       {{0, 0, false}, {30, 15, true}, {30, 0, true}, {0, 15, true}, {59, 29, false}}},
      {"outline",
       [] { return SpriteFactory::roundedRectOutline(60, 30, 8, 3); },
       60,
       30,
       {{30, 15, false}, {30, 1, true}, {58, 15, true}, {0, 0, false}}},
      {"glow", [] { return SpriteFactory::glow(32); }, 32, 32, {{16, 16, true}, {0, 0, false}, {31, 16, false}}},
      {"triangle",
       [] { return SpriteFactory::triangle(40, 40); },
       40,
       40,
       {{20, 3, true}, {2, 3, false}, {37, 3, false}, {2, 38, true}, {37, 38, true}}},
      {"arrow",
       [] { return SpriteFactory::arrow(40, 60); },
       40,
       60,
       {{20, 3, true}, {2, 3, false}, {2, 31, true}, {20, 58, true}, {2, 58, false}, {37, 58, false}}},
  };
  for (const Case& c : cases) {
    auto s = c.make();
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(s->texture->width(), c.width) << c.what;
    EXPECT_EQ(s->texture->height(), c.height) << c.what;
    EXPECT_EQ(s->pivot, (Vector2{0.5f, 0.5f}));
    for (const Probe& p : c.probes) {
      const std::uint8_t a = alphaAt(*s, p.x, p.y);
      if (p.opaque) {
        EXPECT_GT(a, 200) << c.what << " at " << p.x << "," << p.y;
      } else {
        EXPECT_LT(a, 30) << c.what << " at " << p.x << "," << p.y;
      }
    }
    // White everywhere it shows, so a tint gives the colour.
    const Color mid = s->texture->getPixel(c.probes[0].x, c.probes[0].y);
    // For the ring, rounded and outline cases the first probe is a transparent one, so the colour
    // must be white even where nothing shows.
    EXPECT_EQ(mid.r8(), 255) << c.what;
    EXPECT_EQ(mid.b8(), 255) << c.what;
  }
}

TEST(SpriteFactoryTest, EdgesAreAntiAliased) {
  auto s = SpriteFactory::circle(41);
  int partial = 0;
  // Row 5 crosses the circle's edge once on each side, and each crossing should leave at least one
  // partly covered pixel.
  for (int x = 0; x < 41; ++x) {
    const std::uint8_t a = alphaAt(*s, x, 5);
    if (a > 10 && a < 245) ++partial;
  }
  EXPECT_GE(partial, 2);
}

TEST(SpriteFactoryTest, RoundedRectanglesSliceAtTheirCorners) {
  auto s = SpriteFactory::roundedRect(64, 32, 12);
  EXPECT_TRUE(s->sliced());
  EXPECT_EQ(s->borderLeft, 12.0f);
  EXPECT_EQ(s->borderTop, 12.0f);
  // Radius clamped to half the shorter side.
  auto pill = SpriteFactory::roundedRect(64, 20, 50);
  // Half of the shorter side, 20 / 2 = 10, replaces the requested 50.
  EXPECT_EQ(pill->borderLeft, 10.0f);
  EXPECT_LT(alphaAt(*pill, 0, 0), 30);
  EXPECT_GT(alphaAt(*pill, 32, 10), 200);
  auto outline = SpriteFactory::roundedRectOutline(64, 32, 4, 6);
  EXPECT_EQ(outline->borderLeft, 7.0f);  // the thickness, plus the fringe, reaches past the radius
}

TEST(SpriteFactoryTest, EmptySizesGiveNull) {
  EXPECT_EQ(SpriteFactory::circle(0), nullptr);
  EXPECT_EQ(SpriteFactory::ring(-3, 1), nullptr);
  EXPECT_EQ(SpriteFactory::roundedRect(10, 0, 2), nullptr);
  EXPECT_EQ(SpriteFactory::arrow(0, 10), nullptr);
  // Too large a size is refused in the same way as an empty one.
  EXPECT_EQ(SpriteFactory::glow(100000), nullptr);
  // A ring thicker than its radius is a disc.
  auto disc = SpriteFactory::ring(20, 50);
  ASSERT_NE(disc, nullptr);
  EXPECT_GT(alphaAt(*disc, 10, 10), 200);
}

}  // namespace
