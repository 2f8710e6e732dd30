/*
 * Writes textures and RGB images as PNG, reads them back and compares them byte for byte, in
 * memory and through files. Since the format is lossless, any difference points to a wrong row
 * step, channel order or alpha. The last test feeds in broken data and unusable paths, where the
 * calls must report failure and leave the caller's output unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Red follows the column and green the row, so a mirrored or turned picture would not match. Alpha
// varies as well, and larger products wrap in the cast: (12 + 6) * 29 = 522 is stored as 10.
std::shared_ptr<Texture> patterned(int w, int h) {
  auto t = Texture::create(w, h, "pattern");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->setPixel(x, y,
                  Color::rgb8(static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                              static_cast<std::uint8_t>((x ^ y) * 11), static_cast<std::uint8_t>((x + y) * 29)));
  t->markDirty();
  return t;
}

RgbImage rgbPattern(int w, int h) {
  RgbImage img;
  img.width = w;
  img.height = h;
  // The size comes from width and height, so both have to be set before this.
  img.pixels.resize(img.byteSize());
  for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
  return img;
}

TEST(PngTest, RgbaRoundTripInMemoryKeepsEveryByte) {
  auto t = patterned(13, 7);  // odd sizes: no row padding assumptions
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(encodePng(*t, png));
  ASSERT_GT(png.size(), 8u);
  // These letters follow the first byte of the PNG signature, which is not a printable character.
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
  auto back = loadTextureFromMemory(png, "back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 13);
  EXPECT_EQ(back->height(), 7);
  EXPECT_EQ(back->pixels(), t->pixels());
}

TEST(PngTest, RgbRoundTripInMemoryKeepsEveryByte) {
  // A row takes 27 bytes, not a multiple of four, so padding added or skipped by mistake would
  // shift the rows after it.
  const RgbImage img = rgbPattern(9, 5);
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(encodePng(img, png));
  RgbImage back;
  ASSERT_TRUE(decodeImage(png, back));
  EXPECT_EQ(back.width, 9);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, img.pixels);
  // As a texture the same pixels come with alpha 255.
  auto t = loadTextureFromMemory(png);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixel(3, 2), Color::rgb8(img.at(3, 2)[0], img.at(3, 2)[1], img.at(3, 2)[2], 255));
}

TEST(PngTest, FileRoundTripThroughSdlFiles) {
  const TempDir dir("png");
  const std::string rgbaPath = (dir / "rgba.png").string(), rgbPath = (dir / "rgb.png").string();
  auto t = patterned(6, 4);
  ASSERT_TRUE(savePng(*t, rgbaPath));
  auto back = loadTextureFromFile(rgbaPath);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixels(), t->pixels());
  // A texture loaded from a file carries the path as its name.
  EXPECT_EQ(back->name(), rgbaPath);

  const RgbImage img = rgbPattern(5, 3);
  ASSERT_TRUE(savePng(img, rgbPath));
  auto rgbBack = loadTextureFromFile(rgbPath);
  ASSERT_NE(rgbBack, nullptr);
  // This is the last pixel of the 5 x 3 image, so a wrong row step would show up here.
  EXPECT_EQ(rgbBack->getPixel(4, 2).r8(), img.at(4, 2)[0]);
}

TEST(PngTest, BadInputFailsWithoutTouchingTheOutput) {
  // The first four bytes match the PNG signature and the next ones do not, so looking only at the
  // letters would let this through.
  const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  EXPECT_EQ(loadTextureFromMemory(garbage), nullptr);
  EXPECT_EQ(loadTextureFromMemory({}), nullptr);
  const TempDir dir("png-missing");
  EXPECT_EQ(loadTextureFromFile((dir / "no_such_image.png").string()), nullptr);

  RgbImage out = rgbPattern(2, 2);
  const RgbImage before = out;
  EXPECT_FALSE(decodeImage(garbage, out));
  EXPECT_EQ(out.pixels, before.pixels);

  std::vector<std::uint8_t> png = {1, 2, 3};
  RgbImage empty;
  EXPECT_FALSE(encodePng(empty, png));
  RgbImage shortImage = rgbPattern(4, 4);
  // A 4 x 4 RGB image needs 48 bytes and has 10 here; encoding it by its stated size would read
  // past the end of the buffer.
  shortImage.pixels.resize(10);
  EXPECT_FALSE(encodePng(shortImage, png));
  // Checked after both refusals, so neither of them may have cleared or added to the output.
  EXPECT_EQ(png, (std::vector<std::uint8_t>{1, 2, 3}));
  // The image itself is valid, so the failure has to come from opening the file.
  EXPECT_FALSE(savePng(rgbPattern(2, 2), "/no/such/directory/x.png"));
}

}  // namespace
