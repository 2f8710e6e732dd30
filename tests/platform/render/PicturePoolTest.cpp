/*
 * Decodes pictures through a pool that shares one texture for each address and box, and counts the
 * textures still held against a byte budget. The tests steer that count by keeping or dropping the
 * returned DecodedPicture values: when the last holder of a texture lets go, its bytes leave the
 * total. Which results stay in variables therefore matters as much as the order of the calls.
 */
#include "platform/render/PicturePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/Png.h"

using namespace platform;

namespace {

std::vector<std::uint8_t> pngOf(int w, int h) {
  auto t = Texture::create(w, h);
  t->fill(Color::rgb8(200, 40, 90, 255));
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(encodePng(*t, out));
  return out;
}

constexpr PictureFit kBig{100, 100};
constexpr PictureFit kSmall{50, 25, false};
// The budget counts the shrunk texture at four bytes a pixel, not its 400 x 400 source: 40000
// bytes for the big box and 5000 for the small one.
constexpr std::size_t kBigBytes = 100 * 100 * 4;
constexpr std::size_t kSmallBytes = 50 * 25 * 4;

TEST(PicturePoolTest, OneAddressInOneBoxIsDecodedOnceAndSharedWhileItIsHeld) {
  const std::vector<std::uint8_t> png = pngOf(400, 400);
  PicturePool pool(1u << 20);
  const DecodedPicture a = pool.obtain("http://h/p.png", kBig, png, {});
  ASSERT_TRUE(a.ok()) << a.error;
  const DecodedPicture again = pool.obtain("http://h/p.png", kBig, {}, {});  // no bytes needed: it is held
  EXPECT_EQ(again.texture, a.texture);
  const DecodedPicture small = pool.obtain("http://h/p.png", kSmall, png, {});
  DecodedPicture other = pool.obtain("http://h/q.png", kBig, png, {});
  ASSERT_TRUE(small.ok() && other.ok());
  EXPECT_NE(small.texture, a.texture) << "another box is another picture";
  EXPECT_NE(other.texture, a.texture);
  // Four results but three textures: the repeated request shares the first one, so the total is
  // 85000 bytes.
  EXPECT_EQ(pool.heldBytes(), 2 * kBigBytes + kSmallBytes);

  // This was the only holder of the second address's texture, so its 40000 bytes go and find() no
  // longer knows it.
  other.texture.reset();
  EXPECT_EQ(pool.heldBytes(), kBigBytes + kSmallBytes);
  EXPECT_EQ(pool.find("http://h/q.png", kBig), nullptr) << "a freed picture is decoded again when asked for";
}

TEST(PicturePoolTest, APictureThatWouldPassTheBudgetIsRefusedUntilHeldOnesAreFreed) {
  const std::vector<std::uint8_t> png = pngOf(400, 400);
  // Room for exactly one big and one small picture, 45000 bytes. A second big one would need
  // 80000, while the small one lands right on the limit, which is allowed.
  PicturePool pool(kBigBytes + kSmallBytes);
  DecodedPicture first = pool.obtain("a", kBig, png, {});
  ASSERT_TRUE(first.ok());
  const DecodedPicture second = pool.obtain("b", kBig, png, {});
  EXPECT_EQ(second.failure, PictureFailure::OverBudget) << second.error;
  EXPECT_FALSE(second.texture);
  EXPECT_NE(second.error.find("budget"), std::string::npos) << second.error;
  // The result is a temporary, so the small texture is released again as soon as this check ends.
  EXPECT_TRUE(pool.obtain("c", kSmall, png, {}).ok()) << "a smaller one still fits";
  EXPECT_EQ(pool.obtain("a", kBig, png, {}).texture, first.texture) << "one held already costs nothing more";

  // Overwriting the result drops the last reference to the first picture, which makes room for the
  // one refused above.
  first = {};
  EXPECT_EQ(pool.heldBytes(), 0u) << "nothing holds the small one either";
  EXPECT_TRUE(pool.obtain("b", kBig, png, {}).ok());

  // Bytes that would not decode are refused for what they are, never for the budget.
  PicturePool none(0);
  EXPECT_EQ(none.obtain("junk", kBig, std::vector<std::uint8_t>{1, 2, 3}, {}).failure, PictureFailure::UnknownFormat);
  // The cap applies to the 400 pixels of the source, although the box would have shrunk it to 100.
  EXPECT_EQ(none.obtain("big", kBig, png, {.maxWidth = 300}).failure, PictureFailure::TooLarge);
  EXPECT_EQ(none.obtain("ok", kBig, png, {}).failure, PictureFailure::OverBudget);
}

}  // namespace
