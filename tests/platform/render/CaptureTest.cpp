/*
 * Reads rendered frames back into an RgbImage and turns RGB pixels into textures and sprites,
 * checking size, colour and clipping. The capture tests run a frame first, then use both forms of
 * captureScreen(): one finds what to capture by itself, the other is given a module and an image
 * to fill. The region test works on a picture whose colours spell out their own coordinates, so a
 * single pixel shows where a cut began.
 */
#include <gtest/gtest.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"

using namespace platform;

namespace {

// Red holds the column and green the row, so a pixel read back names its place. The casts to 8
// bits keep that unique only up to 256 x 256.
RgbImage numbered(int w, int h) {
  RgbImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(img.byteSize());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = const_cast<std::uint8_t*>(img.at(x, y));
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 7;
    }
  return img;
}

TEST(CaptureTest, ScreenCaptureHasTheOutputSizeAndTheFrame) {
  platform::EngineWithModules engine;
  auto& module = engine.module<RenderModule>();
  module.setBackend(SdlRenderBackend::offscreen(200, 120));
  auto& cam = engine.createObject("camera");
  cam.transform().setPosition({0, 10, 0});
  cam.transform().setRotation(Quaternion::euler(90, 0, 0));
  cam.addComponent<Camera>().backgroundColor = Color::rgb8(1, 2, 3);
  // With the floor hidden, nothing drawn by this test covers the camera's background, so the
  // sampled pixel must have that colour.
  FloorStyle noFloor;
  noFloor.visible = false;
  module.setFloorStyle(noFloor);
  engine.runFrames(1);

  const RgbImage shot = captureScreen();
  EXPECT_EQ(shot.width, module.outputWidth());
  EXPECT_EQ(shot.height, module.outputHeight());
  ASSERT_EQ(shot.pixels.size(), shot.byteSize());
  // The middle of the 200 x 120 frame. Red 1 and blue 3 differ, so swapped channels would fail
  // here.
  EXPECT_EQ(shot.at(100, 60)[0], 1);
  EXPECT_EQ(shot.at(100, 60)[2], 3);

  // Into a caller's image, replacing what it held.
  RgbImage mine = numbered(3, 3);
  // No frame runs between the two captures, so the pixels must match the first shot exactly.
  ASSERT_TRUE(captureScreen(module, mine));
  EXPECT_EQ(mine.width, 200);
  EXPECT_EQ(mine.pixels, shot.pixels);
}

TEST(CaptureTest, NothingToCaptureGivesAnEmptyImage) {
  {
    platform::EngineWithModules engine;  // null back end
    engine.module<RenderModule>();
    engine.runFrames(1);
    EXPECT_TRUE(captureScreen().empty());
    // A capture that fails must leave the caller's image as it was, both size and pixels.
    RgbImage kept = numbered(2, 2);
    EXPECT_FALSE(captureScreen(engine.module<RenderModule>(), kept));
    EXPECT_EQ(kept.width, 2);
    EXPECT_EQ(kept.pixels, numbered(2, 2).pixels);
  }
  Engine noModule;
  noModule.runFrames(1);
  EXPECT_TRUE(captureScreen().empty());
}

TEST(CaptureTest, RegionsBecomeTexturesAndSprites) {
  const RgbImage img = numbered(10, 8);
  auto whole = textureFromRgb(img);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width(), 10);
  EXPECT_EQ(whole->getPixel(9, 7), Color::rgb8(9, 7, 7, 255));

  struct Case {
    RectI region;
    RectI expected;  // after clipping; empty: null
  } cases[] = {
      {{2, 3, 4, 2}, {2, 3, 4, 2}}, {{-3, -2, 5, 4}, {0, 0, 2, 2}}, {{8, 6, 10, 10}, {8, 6, 2, 2}}, {{10, 0, 3, 3}, {}},
      {{0, 0, 0, 5}, {}},
  };
  // The region {-3, -2, 5, 4} loses three columns and two rows before the image starts, leaving 2
  // x 2 at the origin; {8, 6, 10, 10} is cut at the 10 x 8 edge to 2 x 2. A region starting at
  // column 10 has nothing left.
  for (const Case& c : cases) {
    auto t = textureFromRgbRegion(img, c.region);
    auto s = spriteFromRegion(whole, c.region, {0.0f, 1.0f}, 50.0f);
    if (c.expected.w == 0) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), c.expected.w);
    EXPECT_EQ(t->height(), c.expected.h);
    EXPECT_EQ(t->getPixel(0, 0),
              Color::rgb8(static_cast<std::uint8_t>(c.expected.x), static_cast<std::uint8_t>(c.expected.y), 7));
    ASSERT_NE(s, nullptr);
    // A sprite cut from a texture shares it and keeps only a rectangle; one cut from RGB pixels,
    // as further down, gets a new texture, so its rectangle starts at 0, 0.
    EXPECT_EQ(s->texture, whole);
    EXPECT_EQ(s->pixelRect(), c.expected);
    EXPECT_EQ(s->pivot, (Vector2{0.0f, 1.0f}));
    EXPECT_EQ(s->pixelsPerUnit, 50.0f);
  }
  auto cut = spriteFromRgbRegion(img, {4, 4, 3, 2});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->pixelRect(), (RectI{0, 0, 3, 2}));
  EXPECT_EQ(cut->texture->getPixel(0, 0), Color::rgb8(4, 4, 7));
  EXPECT_EQ(textureFromRgb(RgbImage{}), nullptr);
}

}  // namespace
