// Pixels drawn by the interface on the offscreen software back end. The canvas uses the output's
// own size as its reference, so one reference unit is one pixel.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "platform/ui/Page.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/WidgetCache.h"
#include "support/UiTestScene.h"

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
  // Which pixels of [x0, x1) × [y0, y1) are brighter than the background, row by row.
  [[nodiscard]] std::vector<bool> ink(int x0, int y0, int x1, int y1) const {
    std::vector<bool> m;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) m.push_back(pixel(x, y).r > 0.5f || pixel(x, y).g > 0.5f);
    return m;
  }
  // The bounding box of inked pixels ({x0, y0, x1, y1}, ends exclusive), over the whole output.
  [[nodiscard]] std::array<int, 4> inkBox(bool (*inked)(Color) = [](Color c) {
    return c.r > 0.5f || c.g > 0.5f;
  }) const {
    std::array<int, 4> b{kSize, kSize, 0, 0};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (inked(pixel(x, y)))
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
    return b;
  }
  Label& textLabel(const char* text, int size, Vector2 box = {360, 120}) {
    GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = box}, false);
    auto& label = o.addComponent<Label>();
    label.setText(text);
    label.fontSize = size;
    label.wordWrap = false;
    label.setColor(Color(1, 1, 1));
    return label;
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
    for (int x = 0; x < 30; ++x)
      t->setPixel(x, y, (x >= 10 && x < 20 && y >= 10 && y < 20) ? Color(1, 0, 0) : Color(1, 1, 1));
  auto sprite = Sprite::fromTexture(t);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 10;
  sprite->pixelsPerUnit = 100.0f;  // one sprite pixel per reference unit
  Image& img = image({300, 100});  // pixels 50..350 × 150..250
  img.sprite = sprite;
  draw();
  EXPECT_TRUE(isWhite(55, 155));       // corner cell
  EXPECT_TRUE(isWhite(200, 155));      // top edge, 10 pixels deep
  EXPECT_TRUE(isWhite(55, 200));       // left edge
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
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 80}, .position = {0, 100}},
                                     false);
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

TEST_F(UiDrawTest, ALabelsTextRectHoldsWhatItDrawsAndItTellsWrapsAndBrokenWords) {
  struct Case {
    const char* text;
    Vector2 box;
    TextAnchor align;
    bool outline;
    int lines;
    bool broken;
  };
  const Case cases[] = {
      {"Drag to steer", {320, 80}, TextAnchor::MiddleCenter, false, 1, false},
      {"Drag to steer", {150, 90}, TextAnchor::MiddleLeft, true, 2, false},
      {"GO.!", {70, 160}, TextAnchor::UpperRight, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = c.box}, false);
    auto& label = o.addComponent<Label>();
    label.setText(c.text);
    label.fontSize = 32;
    label.alignment = c.align;
    label.outline = c.outline;
    label.setColor(Color(1, 1, 1));
    draw();
    ASSERT_TRUE(label.ensureRendered(canvas->scaleFactor()));
    EXPECT_EQ(label.lineCount(), c.lines);
    EXPECT_EQ(label.brokeWord(), c.broken);
    const RectF text = mappedBounds(o.getComponent<RectTransform>()->localToScreen(), label.textRect());
    const std::array<int, 4> ink = inkBox();
    ASSERT_LT(ink[0], ink[2]) << "something drawn";
    EXPECT_GE(static_cast<float>(ink[0]), text.x - 1.0f);
    EXPECT_GE(static_cast<float>(ink[1]), text.y - 1.0f);
    EXPECT_LE(static_cast<float>(ink[2]), text.x + text.w + 1.0f);
    EXPECT_LE(static_cast<float>(ink[3]), text.y + text.h + 1.0f);
    engine.destroyImmediate(o);
  }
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
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 60}, .position = {40, -110}},
                                     false);
  auto& label = o.addComponent<Label>();
  label.setText("Rank 3 of 50");
  label.fontSize = 30;
  label.outline = true;
  label.setColor(Color(1.0f, 0.9f, 0.4f));
  auto& backend = engine.module<RenderModule>().backend();

  draw();
  const std::vector<std::uint8_t> direct = rgb;
  const std::uint32_t directCalls = backend.drawCalls();
  for (int i = 0; i < WidgetCache::kStillFrames; ++i) draw();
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

TEST_F(UiDrawTest, AWidgetAnimatingInStepsIsPicturedOnlyOnceItHoldsStill) {
  Image& panel = image({200, 100});
  panel.sprite = SpriteFactory::roundedRect(64, 64, 16);
  panel.setColor(Color(1, 0, 0));
  auto& backend = engine.module<RenderModule>().backend();
  draw();
  const std::uint32_t direct = backend.drawCalls();
  // A slow pulse: each size held for two frames, as a tween a pixel a step draws it.
  for (int step = 0; step < 12; ++step) {
    panel.rectTransform().setSize({200.0f + 6.0f * static_cast<float>(step % 4), 100.0f});
    for (int f = 0; f < 2; ++f) {
      draw();
      EXPECT_EQ(backend.drawCalls(), direct) << "step " << step << ": pictured while animating";
    }
  }
  for (int i = 0; i < WidgetCache::kStillFrames; ++i) draw();
  EXPECT_EQ(backend.drawCalls(), direct - 8);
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
  GameObject& o = uitest::makeWidget(engine, "label", canvas->transform(), {.size = {300, 60}, .position = {0, 120}},
                                     false);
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

// ---- text in other scripts ------------------------------------------------------------

TEST_F(UiDrawTest, CharactersTheMainFontLacksAreDrawnByAFallbackNotAsBoxes) {
  Label& label = textLabel("\u540D", 64);  // 名
  draw();
  const std::vector<bool> han = ink(0, 0, kSize, kSize);
  label.setText("\u0915");  // क: no face has it, so the main font's box
  draw();
  const std::vector<bool> box = ink(0, 0, kSize, kSize);
  std::size_t differ = 0, inked = 0;
  for (std::size_t i = 0; i < han.size(); ++i) {
    differ += han[i] != box[i];
    inked += han[i] || box[i];
  }
  EXPECT_GT(inked, 200u);
  EXPECT_GT(differ, inked / 3) << "the Han character looks like the box";

  // Without the fallbacks the same character is the box again.
  ASSERT_TRUE(FontLibrary::init(FontLibrary::kDefaultPath, {}));
  label.setText("\u540D");
  draw();
  const std::vector<bool> alone = ink(0, 0, kSize, kSize);
  ASSERT_TRUE(FontLibrary::init());
  EXPECT_EQ(alone, box);
}

TEST_F(UiDrawTest, EmojiAreDrawnAndASkinToneNoFaceJoinsIsLeftOut) {
  Label& label = textLabel("\U0001F44D", 64);  // 👍
  draw();
  const std::vector<bool> plain = ink(0, 0, kSize, kSize);
  EXPECT_GT(std::count(plain.begin(), plain.end(), true), 150);
  label.setText("\u0915");  // the box a character no face has gets
  draw();
  EXPECT_NE(ink(0, 0, kSize, kSize), plain);
  label.setText("\U0001F44D\U0001F3FD");  // with a medium skin tone
  draw();
  EXPECT_EQ(ink(0, 0, kSize, kSize), plain);
  label.setText("\U0001F3FD");  // a tone alone shows its swatch
  draw();
  const std::vector<bool> swatch = ink(0, 0, kSize, kSize);
  EXPECT_GT(std::count(swatch.begin(), swatch.end(), true), 150);
}

TEST_F(UiDrawTest, ArabicIsDrawnJoinedAndRightToLeft) {
  // Beh four times: joined, the letters are short teeth on one stroke; a zero-width non-joiner
  // between them keeps each in its wide isolated form.
  Label& label = textLabel("\u0628\u0628\u0628\u0628", 48);
  ASSERT_TRUE(label.ensureRendered(1.0f));
  const float joined = label.renderedSize().x;
  label.setText("\u0628\u200C\u0628\u200C\u0628\u200C\u0628");
  ASSERT_TRUE(label.ensureRendered(1.0f));
  const float isolated = label.renderedSize().x;
  EXPECT_LT(joined, isolated * 0.8f) << joined << " vs " << isolated;

  // Alef (a tall stroke), spaces, beh (low): read right to left, the alef comes out on the right.
  label.setText("\u0627   \u0628");
  draw();
  const auto b = inkBox();
  ASSERT_LT(b[0], b[2]);
  int tallest = -1;
  for (int x = b[0]; x < b[2] && tallest < 0; ++x)
    if (pixel(x, b[1]).r > 0.5f) tallest = x;
  EXPECT_GT(tallest, (b[0] + b[2]) / 2) << "the first letter is on the left";
}

TEST_F(UiDrawTest, FallbackRunsSitOnTheMainBaselineWithTheirOutline) {
  Label& label = textLabel("H\u540D", 64);  // H名
  label.alignment = TextAnchor::MiddleLeft;
  label.outline = true;
  label.outlineThickness = 3;
  label.outlineColor = Color(1, 0, 0, 1);
  const std::uint64_t before = Label::textRenderCount();
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(Label::textRenderCount() - before, 1u) << "drawn again without a change";
  auto white = [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
  auto red = [](Color c) { return c.r > 0.6f && c.g < 0.3f; };
  const auto all = inkBox(white);
  ASSERT_LT(all[0], all[2]);
  // The H's columns: from the left edge of the ink to the first empty column.
  int hEnd = all[0];
  for (bool any = true; any && hEnd < all[2]; ++hEnd) {
    any = false;
    for (int y = all[1]; y < all[3]; ++y) any = any || white(pixel(hEnd, y));
  }
  auto rows = [&](int x0, int x1, auto&& pred) {
    int top = kSize, bottom = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(pixel(x, y))) top = std::min(top, y), bottom = std::max(bottom, y + 1);
    return std::array<int, 2>{top, bottom};
  };
  const auto h = rows(all[0], hEnd, white);
  const auto han = rows(hEnd + 4, all[2], white);
  // The H stands on the baseline; the Han character reaches below it by its own glyph's depth.
  TTF_Font* fallback = FontLibrary::font(64, 0, FontLibrary::faceFor(U'\u540D'));
  ASSERT_NE(fallback, nullptr);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  ASSERT_EQ(TTF_GlyphMetrics32(fallback, 0x540D, &minx, &maxx, &miny, &maxy, &advance), 0);
  EXPECT_NEAR(han[1] - h[1], -miny, 1) << "the Han character's bottom below the baseline";
  EXPECT_NEAR(han[1] - han[0], maxy - miny, 2) << "its height";
  EXPECT_GT(rows(hEnd + 4, all[2], red)[1], han[1]) << "the fallback run has its outline";
}

}  // namespace

namespace {

TEST_F(UiDrawTest, AnOpenModalPageIsDrawnAndHitAboveWidgetsBuiltAfterItTheNewestOnTop) {
  // Two modal pages built first, each a coloured card over a backdrop; then an overlay on top of
  // them in build order.
  auto modal = [&](const char* name, Color card) -> Page& {
    GameObject& root = uitest::makeWidget(engine, name, canvas->transform(), {.size = {kSize, kSize}}, false);
    Page& page = root.addComponent<Page>();
    GameObject& dim = uitest::makeWidget(engine, "Backdrop", root.transform(), {.size = {kSize, kSize}});
    dim.getComponent<Image>()->setColor(Color(0, 0, 0, 0.5f));
    page.setBackdrop(dim, 0.0f);
    uitest::makeWidget(engine, "Card", root.transform(), {.size = {100, 100}}).getComponent<Image>()->setColor(card);
    return page;
  };
  engine.beginBuild();
  Page& red = modal("Red", Color(1, 0, 0));
  Page& blue = modal("Blue", Color(0, 0, 1));
  engine.endBuild();
  Image& overlay = image({60, 60});
  overlay.setColor(Color(0, 1, 0));
  UiModule& ui = engine.module<UiModule>();
  auto cardOf = [](Page& p) { return p.transform().child(1) ? &p.transform().child(1)->gameObject() : nullptr; };

  draw();
  EXPECT_GT(pixel(200, 200).g, 0.9f) << "no page open: the overlay shows";
  red.open();
  draw();
  EXPECT_GT(pixel(200, 200).r, 0.9f) << "the open modal page covers what was built after it";
  EXPECT_LT(pixel(200, 200).g, 0.1f);
  EXPECT_EQ(ui.raycast({200, 200}), cardOf(red));
  EXPECT_EQ(ui.raycast({10, 10}), &red.transform().child(0)->gameObject()) << "its backdrop blocks the rest";
  blue.open();
  draw();
  EXPECT_GT(pixel(200, 200).b, 0.9f) << "the newest modal page is on top";
  EXPECT_EQ(ui.raycast({200, 200}), cardOf(blue));
  red.open();
  draw();
  EXPECT_GT(pixel(200, 200).r, 0.9f) << "opened again, it comes to the top again";
  red.hide();
  blue.hide();
  draw();
  EXPECT_GT(pixel(200, 200).g, 0.9f);
  EXPECT_EQ(ui.raycast({200, 200}), &overlay.gameObject());
}

}  // namespace

namespace {

TEST_F(UiDrawTest, ASlicedSpriteScaledAnyAmountLeavesNoSeamBetweenItsCells) {
  // A white card with a 12-pixel frame, as the widget kit's rounded cards are sliced.
  auto t = Texture::create(36, 36, "card");
  t->fill(Color(1, 1, 1));
  auto sprite = Sprite::fromTexture(t);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 12;
  sprite->pixelsPerUnit = 100.0f;
  Image& img = image({300, 120}, {0.3f, -0.4f});
  img.sprite = sprite;
  for (const float scale : {0.37f, 0.5f, 0.61f, 0.73f, 0.9f, 1.0f, 1.13f, 1.27f}) {
    SCOPED_TRACE(scale);
    img.transform().setLocalScale({scale, scale, 1.0f});
    for (const char* drawn : {"drawn", "pictured"}) {  // a widget unchanged for two frames is pictured
      SCOPED_TRACE(drawn);
      draw();
      // Well inside the card: every pixel white, none darker along a cell's edge.
      const int halfW = static_cast<int>(150.0f * scale) - 2, halfH = static_cast<int>(60.0f * scale) - 2;
      int dark = 0;
      for (int y = 200 - halfH; y < 200 + halfH; ++y)
        for (int x = 200 - halfW; x < 200 + halfW; ++x)
          if (!isWhite(x, y)) ++dark;
      EXPECT_EQ(dark, 0);
    }
  }
}

}  // namespace
