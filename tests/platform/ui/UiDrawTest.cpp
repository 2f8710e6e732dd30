// Pixels drawn by the interface on the offscreen software back end. The canvas uses the output's
// own size as its reference, so one reference unit is one pixel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "UiTestScene.h"

using namespace platform;

namespace {

constexpr int kSize = 400;

std::shared_ptr<Sprite> solidSprite(Color c, int w = 8, int h = 8) {
  auto t = Texture::create(w, h, "solid");
  t->fill(c);
  t->smooth = false;
  return Sprite::fromTexture(t);
}

class UiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FontLibrary::init());
    auto backend = SdlRenderBackend::offscreen(kSize, kSize);
    ASSERT_TRUE(backend);
    engine.module<RenderModule>().setBackend(std::move(backend));
    canvas = &uitest::makeCanvas(engine, kSize, kSize, 0.5f, {kSize, kSize});
  }
  // Draws one frame and reads it back.
  void draw() {
    engine.runFrames(1);
    int w = 0, h = 0;
    ASSERT_TRUE(engine.module<RenderModule>().backend().capture(rgb, w, h));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
  }
  [[nodiscard]] Color pixel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 3;
    return Color::rgb8(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  [[nodiscard]] bool isWhite(int x, int y) const {
    const Color c = pixel(x, y);
    return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
  }
  // Pixels brighter than the dark background inside [x0, x1) × [y0, y1).
  [[nodiscard]] int brightPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pixel(x, y).r > 0.5f) ++n;
    return n;
  }
  Image& image(Vector2 size, Vector2 position = {}) {
    GameObject& o = uitest::makeWidget(engine, "image", canvas->transform(), {.size = size, .position = position});
    return *o.getComponent<Image>();
  }

  platform::EngineWithModules engine;
  Canvas* canvas = nullptr;
  std::vector<std::uint8_t> rgb;
};

TEST_F(UiDrawTest, RadialFillStartsAtTheBottomAndRunsClockwise) {
  Image& img = image({200, 200});  // covers pixels 100..300 on both axes
  img.fillMethod = FillMethod::Radial;
  img.setFillAmount(0.25f);
  draw();
  // A quarter, clockwise from six o'clock, is the bottom-left quadrant.
  EXPECT_TRUE(isWhite(150, 250));   // bottom-left
  EXPECT_FALSE(isWhite(150, 150));  // top-left
  EXPECT_FALSE(isWhite(250, 150));  // top-right
  EXPECT_FALSE(isWhite(250, 250));  // bottom-right
  EXPECT_TRUE(isWhite(195, 290));   // just left of the start line
  EXPECT_FALSE(isWhite(205, 290));  // just right of it
  const int quarter = brightPixels(100, 100, 300, 300);
  EXPECT_NEAR(quarter, 100 * 100, 400);

  img.setFillAmount(0.6f);  // past twelve o'clock: top-right partly filled, bottom-right empty
  draw();
  EXPECT_TRUE(isWhite(150, 150));
  EXPECT_TRUE(isWhite(205, 110));
  EXPECT_FALSE(isWhite(250, 250));

  img.setFillAmount(0.0005f);  // below the threshold nothing is drawn
  draw();
  EXPECT_EQ(brightPixels(100, 100, 300, 300), 0);
  img.setFillAmount(7.0f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  draw();
  EXPECT_NEAR(brightPixels(100, 100, 300, 300), 200 * 200, 200);
}

TEST_F(UiDrawTest, HorizontalFillCropsGeometryAndTextureTogether) {
  // Left half red, right half blue.
  auto t = Texture::create(16, 4, "halves");
  t->smooth = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) t->setPixel(x, y, x < 8 ? Color(1, 0, 0) : Color(0, 0, 1));
  Image& img = image({200, 100});
  img.sprite = Sprite::fromTexture(t);
  img.fillMethod = FillMethod::Horizontal;
  img.setFillAmount(0.5f);
  draw();
  // Drawn: pixels 100..200, and only the red half of the texture (a scaled texture would show blue).
  for (int x : {102, 150, 197}) {
    EXPECT_GT(pixel(x, 200).r, 0.9f) << x;
    EXPECT_LT(pixel(x, 200).b, 0.1f) << x;
  }
  EXPECT_LT(pixel(250, 200).r, 0.2f);
  EXPECT_LT(pixel(250, 200).b, 0.3f);
}

TEST_F(UiDrawTest, OverrideSpriteIsDrawnInsteadAndColourTints) {
  Image& img = image({100, 100});
  img.sprite = solidSprite(Color(1, 0, 0));
  img.overrideSprite = solidSprite(Color(0, 1, 0));
  draw();
  EXPECT_GT(pixel(200, 200).g, 0.9f);
  EXPECT_LT(pixel(200, 200).r, 0.1f);
  img.overrideSprite.reset();
  img.setColor(Color(1, 1, 1, 0.5f));
  draw();
  const Color c = pixel(200, 200);
  EXPECT_GT(c.r, 0.4f);
  EXPECT_LT(c.r, 0.65f);  // half red over the dark background
}

TEST_F(UiDrawTest, SlicedSpriteKeepsItsBordersAtTheirSize) {
  // 30 × 30 pixels: a 10-pixel white frame around a red centre.
  auto t = Texture::create(30, 30, "frame");
  t->smooth = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) t->setPixel(x, y, (x >= 10 && x < 20 && y >= 10 && y < 20) ? Color(1, 0, 0) : Color(1, 1, 1));
  auto sprite = Sprite::fromTexture(t);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 10;
  sprite->pixelsPerUnit = 100.0f;  // one sprite pixel per reference unit
  Image& img = image({300, 100});  // pixels 50..350 × 150..250
  img.sprite = sprite;
  draw();
  EXPECT_TRUE(isWhite(55, 155));   // corner cell
  EXPECT_TRUE(isWhite(200, 155));  // top edge, 10 pixels deep
  EXPECT_TRUE(isWhite(55, 200));   // left edge
  const Color inner = pixel(65, 200);  // 15 pixels in: already the centre
  EXPECT_GT(inner.r, 0.9f);
  EXPECT_LT(inner.g, 0.1f);
  EXPECT_LT(pixel(200, 170).g, 0.1f);
}

TEST_F(UiDrawTest, CanvasGroupAlphaFadesTheSubtree) {
  GameObject& panel = uitest::makeWidget(engine, "panel", canvas->transform(), {.size = {200, 200}}, false);
  auto& group = panel.addComponent<CanvasGroup>();
  uitest::makeWidget(engine, "child", panel.transform(), {.size = {100, 100}});
  group.alpha = 0.0f;
  draw();
  EXPECT_EQ(brightPixels(150, 150, 250, 250), 0);
  group.alpha = 1.0f;
  draw();
  EXPECT_TRUE(isWhite(200, 200));
}

TEST_F(UiDrawTest, RectMaskClipsItsSubtreeAndItsPresses) {
  GameObject& area = uitest::makeWidget(engine, "area", canvas->transform(), {.size = {100, 100}}, false);
  area.addComponent<RectMask>();
  GameObject& content = uitest::makeWidget(engine, "content", area.transform(), {.size = {300, 40}});
  draw();
  EXPECT_TRUE(isWhite(160, 200));   // inside the mask (150..250)
  EXPECT_FALSE(isWhite(120, 200));  // the content sticks out here, clipped
  EXPECT_FALSE(isWhite(280, 200));
  UiModule& ui = engine.module<UiModule>();
  EXPECT_EQ(ui.raycast({160, 200}), &content);
  EXPECT_EQ(ui.raycast({120, 200}), nullptr);
}

TEST_F(UiDrawTest, LabelTextPixelsAppearInsideItsRectangle) {
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 80}, .position = {0, 100}}, false);
  auto& label = o.addComponent<Label>();
  label.setText("HELLO");
  label.fontSize = 48;
  label.setColor(Color(1, 1, 1));
  draw();
  // The rectangle spans pixels 50..350 × 60..140.
  const int inside = brightPixels(50, 60, 350, 140);
  EXPECT_GT(inside, 800);
  EXPECT_EQ(brightPixels(0, 200, kSize, kSize), 0);
  EXPECT_EQ(label.renderedFontSize(), 48);
  const Vector2 size = label.renderedSize();
  EXPECT_GT(size.x, 100.0f);
  EXPECT_LT(size.x, 300.0f);
  // Left-aligned text starts at the rectangle's left edge.
  label.alignment = TextAnchor::MiddleLeft;
  draw();
  EXPECT_GT(brightPixels(50, 60, 110, 140), 100);
  EXPECT_EQ(brightPixels(300, 60, 350, 140), 0);
}

TEST_F(UiDrawTest, UnchangedLabelRastersItsTextOnce) {
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 80}}, false);
  auto& label = o.addComponent<Label>();
  label.setText("Score 1200");
  label.outline = true;
  const std::uint64_t before = Label::textRenderCount();
  engine.runFrames(100);
  EXPECT_EQ(Label::textRenderCount() - before, 1u);
  // Colour, alpha, position and scale changes are drawing-time only.
  label.setColor(Color(1, 0.8f, 0, 0.5f));
  o.transform().setLocalPosition({40, 10, 0});
  o.transform().setLocalScale({1.5f, 1.5f, 1});
  label.setText("Score 1200");
  engine.runFrames(10);
  EXPECT_EQ(Label::textRenderCount() - before, 1u);
  label.setText("Score 1300");
  engine.runFrames(10);
  EXPECT_EQ(Label::textRenderCount() - before, 2u);
  label.fontSize = 20;
  engine.runFrames(10);
  EXPECT_EQ(Label::textRenderCount() - before, 3u);
}

// The software renderer draws widgets that stay the same from pictures of them: one plain copy
// for a 9-sliced panel or a tinted text instead of a stretched, tinted copy per piece.
TEST_F(UiDrawTest, UnchangedWidgetsArePicturedAndLookTheSame) {
  Image& panel = image({260, 140}, {0, 60});
  panel.sprite = SpriteFactory::roundedRect(64, 64, 16);
  panel.setColor(Color(0.2f, 0.5f, 0.9f, 0.8f));
  Image& disc = image({90, 90}, {-100, -110});
  disc.sprite = SpriteFactory::circle(32);
  disc.setColor(Color(1.0f, 0.6f, 0.2f));
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 60}, .position = {40, -110}}, false);
  auto& label = o.addComponent<Label>();
  label.setText("Rank 3 of 50");
  label.fontSize = 30;
  label.outline = true;
  label.setColor(Color(1.0f, 0.9f, 0.4f));
  auto& backend = engine.module<RenderModule>().backend();

  draw();
  const std::vector<std::uint8_t> direct = rgb;
  const std::uint32_t directCalls = backend.drawCalls();
  draw();
  draw();
  EXPECT_EQ(backend.drawCalls(), directCalls - 8);  // the panel's nine pieces became one
  long total = 0, far = 0;
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const int d = std::abs(static_cast<int>(rgb[i]) - static_cast<int>(direct[i]));
    total += d;
    far += d > 40 ? 1 : 0;
  }
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(rgb.size()), 1.0);
  EXPECT_LT(static_cast<double>(far) / static_cast<double>(rgb.size()), 0.01);
}

TEST_F(UiDrawTest, PicturedWidgetsShowEveryChangeAtOnce) {
  Image& panel = image({200, 100});
  panel.sprite = SpriteFactory::roundedRect(64, 64, 16);
  panel.setColor(Color(1, 0, 0));
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_GT(pixel(200, 200).r, 0.9f);
  panel.setColor(Color(0, 1, 0));  // colour
  draw();
  EXPECT_GT(pixel(200, 200).g, 0.9f);
  EXPECT_LT(pixel(200, 200).r, 0.1f);
  panel.gameObject().transform().setLocalPosition({100, 0, 0});  // place
  draw();
  EXPECT_LT(pixel(110, 200).g, 0.1f);
  EXPECT_GT(pixel(290, 200).g, 0.9f);
  panel.fillMethod = FillMethod::Horizontal;  // fill
  panel.setFillAmount(0.5f);
  draw();
  EXPECT_GT(pixel(220, 200).g, 0.9f);
  EXPECT_LT(pixel(380, 200).g, 0.1f);
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 60}, .position = {0, 120}}, false);
  auto& label = o.addComponent<Label>();
  label.setText("I");
  label.fontSize = 40;
  for (int i = 0; i < 3; ++i) draw();
  const int narrow = brightPixels(50, 50, 350, 110);
  label.setText("WWWW");  // text
  draw();
  EXPECT_GT(brightPixels(50, 50, 350, 110), narrow * 4);
}

TEST_F(UiDrawTest, WrappingAndBestFitKeepTextInsideTheRectangle) {
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {200, 100}}, false);
  auto& label = o.addComponent<Label>();
  label.setText("a few words that cannot fit on one line");
  label.fontSize = 30;
  label.wordWrap = true;
  ASSERT_TRUE(label.ensureRendered(1.0f));
  const Vector2 wrapped = label.renderedSize();
  EXPECT_LE(wrapped.x, 200.0f);
  EXPECT_GT(wrapped.y, 100.0f);  // several lines overflow the height
  label.bestFit = true;
  label.bestFitMinSize = 8;
  ASSERT_TRUE(label.ensureRendered(1.0f));
  EXPECT_LT(label.renderedFontSize(), 30);
  EXPECT_LE(label.renderedSize().y, 100.0f);
  EXPECT_LE(label.renderedSize().x, 200.0f);
  label.wordWrap = false;
  label.bestFit = false;
  ASSERT_TRUE(label.ensureRendered(1.0f));
  EXPECT_GT(label.renderedSize().x, 200.0f);  // one long line
}

}  // namespace
