/*
 * Feeds encoded pictures to the decoder and checks the textures, sizes and failure kinds that come
 * back. The inputs are made in memory as PNG or JPEG, and some are then altered byte by byte so
 * that one particular stage has to refuse them: the byte cap, the format check, the header, the
 * size cap or the decoding itself. The later tests cover shrinking, first as plain size arithmetic
 * and then as the averaging of real pixels.
 */
#include "platform/render/Picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Png.h"

using namespace platform;

namespace {

// One red corner on a green field lets a test tell the first pixel from the rest.
std::vector<std::uint8_t> pngOf(int w, int h) {
  auto t = Texture::create(w, h);
  t->fill(Color::rgb8(10, 200, 30, 255));
  t->setPixel(0, 0, Color::rgb8(255, 0, 0, 255));
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(encodePng(*t, out));
  return out;
}

// Encoded in memory: no file another test run could remove meanwhile.
std::vector<std::uint8_t> jpegOf(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 80, 160));
  // SDL_RWFromMem writes into a fixed block that cannot grow, so the buffer starts at the raw size
  // of the pixels plus 4096 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3 + 4096);  // room to spare
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 after the stream tells SDL_image not to close it, because its position is still needed
  // below.
  EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, 80), 0) << IMG_GetError();
  // The write position is the length of the JPEG. SDL_RWtell gives a negative value on failure,
  // which becomes an empty vector here instead of a huge size. Shrinking a vector does not move
  // its storage, so the stream's pointer stays valid until it is closed.
  out.resize(static_cast<std::size_t>(std::max<Sint64>(SDL_RWtell(rw), 0)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

void putBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // The highest byte goes first, as PNG stores its numbers: 30000 is 0x7530 and is written as 00
  // 00 75 30. The caller must leave four bytes of room from the given offset.
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

TEST(PictureTest, PngAndJpegDecodeIntoTexturesOfTheirSize) {
  const DecodedPicture png = decodePicture(pngOf(30, 20), {}, "promo");
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.texture->width(), 30);
  EXPECT_EQ(png.texture->height(), 20);
  EXPECT_EQ(png.texture->getPixel(0, 0).r8(), 255);
  EXPECT_EQ(png.texture->getPixel(5, 5).g8(), 200);

  // JPEG loses detail, so only the format and the size are compared, not exact colours.
  const std::vector<std::uint8_t> jpeg = jpegOf(64, 48);
  const PictureHeader h = readPictureHeader(jpeg);
  EXPECT_EQ(h.format, PictureFormat::Jpeg);
  EXPECT_EQ(h.width, 64);
  EXPECT_EQ(h.height, 48);
  const DecodedPicture jpg = decodePicture(jpeg);
  ASSERT_TRUE(jpg.ok()) << jpg.error;
  EXPECT_EQ(jpg.texture->width(), 64);
}

TEST(PictureTest, CapsAndDamageAreRefusedBeforeOrWhileDecoding) {
  const std::vector<std::uint8_t> good = pngOf(30, 20);
  std::vector<std::uint8_t> huge = good;  // header claims 30000 x 20: refused before decoding
  // A PNG's width starts at byte 16, after the 8-byte signature and the length and type of the
  // first chunk. The chunk's checksum is not updated.
  putBe32(huge, 16, 30000);
  std::vector<std::uint8_t> damaged = good;  // header intact, image data broken
  // The signature and the whole header chunk take 33 bytes, so starting at 40 leaves them intact.
  // XOR with a value other than zero changes each byte it touches.
  for (std::size_t i = 40; i < damaged.size(); ++i) damaged[i] ^= 0x5a;
  // Twenty bytes end right after the width, so the height is missing.
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 20);
  std::vector<std::uint8_t> bigJpeg = jpegOf(16, 16);
  // The search starts after the two-byte start marker, and the bound keeps every byte touched
  // inside the vector. Only the high bytes of height and width are replaced: 16 is stored as 00 10
  // and becomes 7F 10, which is 32528.
  for (std::size_t i = 2; i + 8 < bigJpeg.size(); ++i)
    if (bigJpeg[i] == 0xFF && bigJpeg[i + 1] == 0xC0) {  // baseline frame header: height, width
      bigJpeg[i + 5] = 0x7f;
      bigJpeg[i + 7] = 0x7f;
      break;
    }
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  const std::vector<std::uint8_t> svg(std::begin("<svg xmlns='http://www.w3.org/2000/svg' width='9'/>"),
                                      std::end("<svg xmlns='http://www.w3.org/2000/svg' width='9'/>"));
  // A JPEG start and frame header (272 x 272, no zero byte) over SVG text of the same size:
  // SDL_image's own guess reads it as SVG.
  std::vector<std::uint8_t> jpegThatSaysSvg = {0xFF, 0xD8, 0xFF, 0xC0, 1, 0x11, 8, 1, 0x10, 1, 0x10, 3};
  const std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='272' height='272'/>";
  // The header reads as a JPEG of acceptable size, so the refusal has to come from decoding the
  // data as JPEG, not from the size cap or the format check.
  jpegThatSaysSvg.insert(jpegThatSaysSvg.end(), svgText.begin(), svgText.end());
  const struct {
    const char* name;
    // The table only refers to the vectors above, so they have to outlive it.
    const std::vector<std::uint8_t>& bytes;
    PictureLimits limits;
    PictureFailure failure;
  } cases[] = {
      {"empty", {}, {}, PictureFailure::Empty},
      {"over the byte cap", good, {.maxBytes = 100}, PictureFailure::TooManyBytes},
      {"gif", gif, {}, PictureFailure::UnknownFormat},
      {"svg", svg, {}, PictureFailure::UnknownFormat},
      {"truncated header", truncated, {}, PictureFailure::BadHeader},
      {"huge png", huge, {}, PictureFailure::TooLarge},
      {"huge jpeg", bigJpeg, {}, PictureFailure::TooLarge},
      {"over the size cap", good, {.maxWidth = 29}, PictureFailure::TooLarge},
      {"damaged data", damaged, {}, PictureFailure::Undecodable},
      {"jpeg header over svg text", jpegThatSaysSvg, {}, PictureFailure::Undecodable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caps are set just where they matter: a maximum width of 29 refuses a picture 30 wide.
    const DecodedPicture d = decodePicture(c.bytes, c.limits);
    EXPECT_EQ(d.failure, c.failure) << d.error;
    EXPECT_FALSE(d.texture);
    EXPECT_FALSE(d.error.empty());
  }
}

TEST(PictureTest, APictureIsKeptNoLargerThanItsBox) {
  const struct {
    PictureSize source;
    PictureFit fit;
    PictureSize kept;
  } cases[] = {
      {{1024, 1024}, {300, 300}, {300, 300}},
      {{1024, 1024}, {704, 389}, {389, 389}},  // aspect kept: the short side of the box rules
      {{1920, 1080}, {704, 389}, {692, 389}},
      {{480, 270}, {704, 389}, {480, 270}},           // never enlarged
      {{1024, 1024}, {232, 118, false}, {232, 118}},  // stretched over its box: each side on its own
      {{200, 100}, {232, 118, false}, {200, 100}},
      {{200, 300}, {232, 118, false}, {200, 118}},
      {{4000, 3}, {300, 300}, {300, 1}},  // never below one pixel
      {{1024, 512}, {}, {1024, 512}},     // a free fit
      {{1024, 512}, {0, 128}, {256, 128}},
  };
  // For 1920 x 1080 in 704 x 389 the height is the tighter limit, so the width becomes 1920 * 389
  // / 1080 = 691.6, kept as 692. For 4000 x 3 the height would be 0.2 and is raised to 1. A box
  // side of 0 sets no limit: with only the height held to 128, 1024 x 512 becomes 256 x 128.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height) + " in " +
                 std::to_string(c.fit.width) + "x" + std::to_string(c.fit.height));
    EXPECT_EQ(fittedPictureSize(c.source, c.fit), c.kept);
  }

  // The same rule through the whole decoder: the box's 200 is the shorter side, so a square source
  // ends up 200 x 200.
  const DecodedPicture d = decodePicture(pngOf(1024, 1024), {}, "big", {300, 200});
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.texture->width(), 200);
  EXPECT_EQ(d.texture->height(), 200);
  EXPECT_EQ(d.texture->pixels().size(), 200u * 200u * 4u);
}

TEST(PictureTest, AShrunkPictureAveragesThePixelsItCoversWeighingTheirAlpha) {
  // 4 x 2: the left half opaque red and transparent white; the right half blue and a
  // translucent green, shrunk to 2 x 1.
  auto t = Texture::create(4, 2);
  t->fill(Color::rgb8(255, 0, 0, 255));
  t->setPixel(1, 0, Color::rgb8(255, 255, 255, 0));
  t->setPixel(1, 1, Color::rgb8(255, 255, 255, 0));
  for (int y = 0; y < 2; ++y) t->setPixel(2, y, Color::rgb8(0, 0, 255, 255));
  for (int y = 0; y < 2; ++y) t->setPixel(3, y, Color::rgb8(0, 255, 0, 85));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(encodePng(*t, png));
  // Each output pixel covers a block of 2 x 2 source pixels.
  const DecodedPicture d = decodePicture(png, {}, "mixed", {2, 1, false});
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.texture->width(), 2);
  ASSERT_EQ(d.texture->height(), 1);
  const Color left = d.texture->getPixel(0, 0), right = d.texture->getPixel(1, 0);
  EXPECT_EQ(left.r8(), 255) << "the transparent white lends no colour";
  EXPECT_EQ(left.g8(), 0);
  // Alpha is a plain mean over all four pixels: (255 + 0 + 255 + 0) / 4 = 127.5, rounded up.
  EXPECT_EQ(left.a8(), 128);
  // Colours are weighted by alpha, so the opaque blue counts three times as much as the green with
  // alpha 85.
  EXPECT_EQ(right.b8(), 191);  // 255 * 255 / (255 + 85)
  EXPECT_EQ(right.g8(), 64);   // 255 * 85 / (255 + 85)
  EXPECT_EQ(right.a8(), 170);
}

}  // namespace
