// The screen's safe area: the canvas that scales the reference into it, the objects fitted to it
// (and the backdrops that reach past it to the screen's edges), and refits when the screen or
// its insets change.
#include "platform/ui/SafeArea.h"

#include <gtest/gtest.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "support/UiTestScene.h"

using namespace platform;

namespace {

// Compares plain numbers, so it serves both canvas rectangles, with y up, and pixel rectangles,
// with y down. Both arguments must be of the same kind.
void expectRect(const RectF& actual, const RectF& expected, float tol, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.w, expected.w, tol) << what;
  EXPECT_NEAR(actual.h, expected.h, tol) << what;
}

struct SafeAreaWorld {
  EngineWithModules engine;
  // Refers into the engine, which therefore has to be declared before it.
  UiModule& ui = engine.module<UiModule>();
  Canvas* canvas = nullptr;

  SafeAreaWorld(int w, int h, EdgeInsets insets) {
    ui.setSafeAreaInsets(insets);
    canvas = &uitest::makeCanvas(engine, w, h);
    // The canvas is made before its scaling is switched to Expand, so it needs the refresh below
    // to work out scale and safe area anew.
    canvas->scaling = CanvasScaling::Expand;
    ui.refreshCanvases();
  }
  // A bare object fitted to the safe area (or the screen) under `parent`.
  GameObject& fitted(const char* name, Transform& parent, SafeArea::Fit fit = SafeArea::Fit::Inside) {
    GameObject& o = uitest::makeWidget(engine, name, parent, {}, false);
    // The fit is set before the refresh, which applies it without a frame being run.
    o.addComponent<SafeArea>().fit = fit;
    ui.refreshCanvases();
    return o;
  }
  void resize(int w, int h, EdgeInsets insets) {
    // Screen and insets are both replaced before the one frame runs, so the refit sees them
    // together.
    engine.module<RenderModule>().setBackend(std::make_unique<NullRenderBackend>(w, h));
    ui.setSafeAreaInsets(insets);
    engine.runFrames(1);
  }
  static RectF onScreen(const GameObject& o) { return o.getComponent<RectTransform>()->screenRect(); }
};

// Expand takes the smaller of safe width/1280 and safe height/720 as the scale. For 1280 × 720
// with 80 pixels lost on either side that is min(1120/1280, 1) = 0.875, and the canvas covers the
// whole screen with 1280/0.875 = 1462.857 units.
TEST(SafeAreaTest, AnExpandingCanvasFitsTheReferenceInsideTheSafeArea) {
  struct Case {
    const char* shape;
    Vector2 screen;
    EdgeInsets insets;
    float scale;
    Vector2 size;
    RectF safe;  // canvas units, y up from the centre
  };
  // Insets are in pixels, in the order left, top, right, bottom. In the 4:3 row with bars, the 24
  // pixels at the bottom are 30 units at scale 0.8, which lifts the safe area from −480 to −450.
  const Case cases[] = {
      {"16:9", {1280, 720}, {}, 1.0f, {1280, 720}, {-640, -360, 1280, 720}},
      {"16:9 at 1.5", {1920, 1080}, {}, 1.5f, {1280, 720}, {-640, -360, 1280, 720}},
      {"20:9 with notches", {1600, 720}, {80, 0, 80, 0}, 1.0f, {1600, 720}, {-720, -360, 1440, 720}},
      {"21:9, a notch on the left", {1680, 720}, {80, 0, 0, 0}, 1.0f, {1680, 720}, {-760, -360, 1600, 720}},
      {"16:9 with notches",
       {1280, 720},
       {80, 0, 80, 0},
       0.875f,
       {1462.857f, 822.857f},
       {-640, -411.43f, 1280, 822.86f}},
      {"4:3", {1024, 768}, {}, 0.8f, {1280, 960}, {-640, -480, 1280, 960}},
      {"4:3, bars top and bottom", {1024, 768}, {0, 48, 0, 24}, 0.8f, {1280, 960}, {-640, -450, 1280, 870}},
      {"insets past the screen", {1280, 720}, {900, 0, 900, 0}, 1.0f / 1280.0f, {1280 * 1280, 720 * 1280}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    SafeAreaWorld w(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y), c.insets);
    const Canvas& canvas = *w.canvas;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas.size().x, c.size.x, 0.5f);
    EXPECT_NEAR(canvas.size().y, c.size.y, 0.5f);
    // The row whose insets exceed the screen gives an empty rectangle to choose the other branch.
    // Its width is held at one pixel, hence the scale of 1/1280.
    if (c.safe.w > 0.0f) {
      expectRect(canvas.safeArea(), c.safe, 0.05f, "safe area");
    } else {
      // One pixel is left each way, in the middle of the screen.
      EXPECT_NEAR(canvas.safeArea().w * canvas.scaleFactor(), 1.0f, 1e-3f);
      EXPECT_NEAR(canvas.safeArea().x + canvas.safeArea().w * 0.5f, 0.0f, 1.0f);
    }
  }
}

// With a match the insets leave the scale alone, 1080/720 = 1.5, and only shift and shrink the
// reported safe area.
TEST(SafeAreaTest, HeightMatchedCanvasesKnowTheirSafeAreaToo) {
  EngineWithModules engine;
  engine.module<UiModule>().setSafeAreaInsets({80, 0, 40, 30});
  const Canvas& canvas = uitest::makeCanvas(engine, 2400, 1080, 1.0f);  // s = 1.5, 1600 x 720
  expectRect(canvas.safeArea(), {-800 + 80 / 1.5f, -360 + 30 / 1.5f, (2400 - 120) / 1.5f, (1080 - 30) / 1.5f}, 0.01f,
             "safe area");
}

TEST(SafeAreaTest, FittedObjectsHoldTheSafeAreaAndBackdropsTheWholeScreen) {
  SafeAreaWorld w(1600, 720, {80, 0, 80, 0});
  GameObject& page = w.fitted("Page", w.canvas->transform());
  GameObject& corner = uitest::makeWidget(
      w.engine, "Corner", page.transform(),
      {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .size = {100, 50}, .position = {10, -10}});
  GameObject& backdrop = w.fitted("Backdrop", page.transform(), SafeArea::Fit::Screen);
  // Fitted inside an object that is already fitted: the insets must not be taken off twice.
  GameObject& inner = w.fitted("Inner", page.transform());

  expectRect(SafeAreaWorld::onScreen(page), {80, 0, 1440, 720}, 0.01f, "page");
  // The widget is anchored to the page's top-left, so its 10 unit offset counts from the safe
  // corner at (80, 0).
  expectRect(SafeAreaWorld::onScreen(corner), {90, 10, 100, 50}, 0.01f, "widget at the safe corner");
  expectRect(SafeAreaWorld::onScreen(backdrop), {-1, -1, 1602, 722}, 0.01f, "backdrop, a pixel past each edge");
  expectRect(SafeAreaWorld::onScreen(inner), {80, 0, 1440, 720}, 0.01f, "fitted inside a fitted parent");

  // A new screen and new insets refit everything, parents first.
  w.resize(1024, 768, {0, 40, 0, 20});  // s = min(1024/1280, 708/720) = 0.8
  expectRect(SafeAreaWorld::onScreen(page), {0, 40, 1024, 708}, 0.01f, "page after");
  // At scale 0.8 the 10 unit offset is 8 pixels, added to the new top inset of 40, and the size
  // shrinks to 80 × 40.
  expectRect(SafeAreaWorld::onScreen(corner), {8, 48, 80, 40}, 0.01f, "widget after");
  expectRect(SafeAreaWorld::onScreen(backdrop), {-1, -1, 1026, 770}, 0.01f, "backdrop after");
  expectRect(SafeAreaWorld::onScreen(inner), {0, 40, 1024, 708}, 0.01f, "inner after");
}

TEST(SafeAreaTest, AHiddenObjectRefitsWhenItShowsAndAnOpenedPageKeepsItsFit) {
  SafeAreaWorld w(1280, 720, {});
  GameObject& root = w.fitted("Popup", w.canvas->transform());
  auto& page = root.addComponent<Page>();
  // Hidden during the resize, so the frame that refits the others comes while this object is
  // inactive.
  root.setActive(false);
  w.resize(1680, 720, {80, 0, 80, 0});
  page.open();
  // Checked straight after open() with no frame between, so showing the object has to refit it at
  // once: 1680 − 160 = 1520 pixels wide.
  expectRect(SafeAreaWorld::onScreen(root), {80, 0, 1520, 720}, 0.01f, "shown after the change");
  // Later frames must not move the page off its fit again.
  w.engine.runFrames(3);
  expectRect(SafeAreaWorld::onScreen(root), {80, 0, 1520, 720}, 0.01f, "open");
}

}  // namespace
