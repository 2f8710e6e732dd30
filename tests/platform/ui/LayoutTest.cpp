/*
 * Checks how a canvas scales with its output and how points convert between screen pixels and a
 * widget's own units, against numbers worked out by hand. A test makes a canvas for a given output
 * size, hangs widgets from it by anchors, pivot, size and position, and then reads back scale,
 * rectangles or converted points. Screen points count y down from the top-left, while canvas and
 * world coordinates count y up, so many expected values contain a flip. A changed output size
 * reaches the canvas only after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/time/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/UiTestScene.h"

using namespace platform;
using uitest::WidgetLayout;

namespace {

// The tolerance applies to each axis separately, and a tolerance of 0 demands exact equality.
void expectNear(Vector2 actual, Vector2 expected, float tol, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

TEST(CanvasScaleTest, FollowsTheMatchFormulaOnCommonScreens) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
    Vector2 size;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f, {1280, 720}},
      {{1920, 1080}, 0.0f, 1.5f, {1280, 720}},
      {{1920, 1080}, 1.0f, 1.5f, {1280, 720}},
      {{1000, 1000}, 0.0f, 0.78125f, {1280, 1280}},
      {{1000, 1000}, 1.0f, 1.3888889f, {720, 720}},
      {{1000, 1000}, 0.5f, 1.0416667f, {960, 960}},  // sqrt(0.78125 · 1.3889)
      {{2400, 1080}, 1.0f, 1.5f, {1600, 720}},       // 20:9 phone, height matched
      {{2400, 1080}, 0.0f, 1.875f, {1280, 576}},
      {{640, 360}, 0.5f, 0.5f, {1280, 720}},
  };
  platform::EngineWithModules engine;
  for (const Case& c : cases) {
    // The bare formula is checked before a live canvas, so a failure tells wrong arithmetic from a
    // canvas that doesn't apply it.
    const float s = Canvas::scaleFor(c.screen, {1280, 720}, c.match);
    EXPECT_NEAR(s, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    Canvas& canvas = uitest::makeCanvas(engine, static_cast<int>(c.screen.x), static_cast<int>(c.screen.y), c.match);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
    expectNear(canvas.size(), c.size, 0.01f, "canvas size");
    // The canvas's own rectangle is the screen in reference units and its Transform sits at the centre.
    expectNear(canvas.gameObject().getComponent<RectTransform>()->size(), c.size, 0.01f, "canvas rect");
    // The root Transform works in pixels, not reference units: a 1920 × 1080 screen puts it at
    // (960, 540, 0).
    EXPECT_EQ(canvas.transform().position(), Vector3(c.screen.x / 2, c.screen.y / 2, 0));
    // One engine serves all cases, so each canvas has to go before the next one is made.
    engine.destroyImmediate(canvas.gameObject());
  }
}

TEST(CanvasScaleTest, FollowsAResizeOfTheOutput) {
  platform::EngineWithModules engine;
  Canvas& canvas = uitest::makeCanvas(engine, 1280, 720, 1.0f);
  // Anchors and pivot at (1, 1) pin the widget's top-right corner to the canvas's, which is pixel
  // (width, 0) at any scale.
  GameObject& corner = uitest::makeWidget(
      engine, "corner", canvas.transform(),
      {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {100, 100}});
  expectNear(uitest::screenAt(corner, 1, 1), {1280, 0}, 1e-3f, "before");
  // Swapping the backend stands for a window resize; the frame after it lets the canvas pick up
  // the new size. Height is matched, so the scale becomes 1080/720 = 1.5.
  engine.module<RenderModule>().setBackend(std::make_unique<NullRenderBackend>(2400, 1080));
  engine.runFrames(1);
  EXPECT_NEAR(canvas.scaleFactor(), 1.5f, 1e-5f);
  expectNear(uitest::screenAt(corner, 1, 1), {2400, 0}, 1e-3f, "after");
  // 100 units at scale 1.5 are 150 pixels: 2400 − 150 = 2250 across and 150 down from the top.
  expectNear(uitest::screenAt(corner, 0, 0), {2250, 150}, 1e-3f, "after, far corner");
}

// Expected screen points are worked out by hand from the canvas scale s, y flipped: a canvas point
// (x, y) measured from the canvas's bottom-left lands on pixel (x·s, H − y·s).
class ScreenToRectangleTest : public ::testing::Test {
 protected:
  platform::EngineWithModules engine;
};

TEST_F(ScreenToRectangleTest, CornerAnchoredWidgetOnAFullHdScreen) {
  Canvas& canvas = uitest::makeCanvas(engine, 1920, 1080);  // s = 1.5
  GameObject& w = uitest::makeWidget(
      engine, "w", canvas.transform(),
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .size = {200, 100}, .position = {10, 20}});
  const auto& rt = *w.getComponent<RectTransform>();
  struct Case {
    Vector2 screen;
    Vector2 local;
  };
  // The pivot sits at pixel (10 · 1.5, 1080 − 20 · 1.5) = (15, 1050). Converting back undoes the
  // flip, the scale and the position: pixel (0, 0) gives x = 0 − 10 and y = 1080/1.5 − 20 = 700.
  const Case cases[] = {
      {{15, 1050}, {0, 0}},                                                        // bottom-left corner = the pivot
      {{315, 900}, {200, 100}},                                                    // top-right corner
      {{15, 900}, {0, 100}},    {{315, 1050}, {200, 0}}, {{165, 975}, {100, 50}},  // centre
      {{0, 0}, {-10, 700}},  // the screen's top-left corner, far outside: still converts
  };
  for (const Case& c : cases) {
    Vector2 local;
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, c.screen, local));
    expectNear(local, c.local, 1e-3f, "local point");
  }
  EXPECT_TRUE(rt.containsScreenPoint({165, 975}));
  // The right edge lies at pixel 315, so 320 is just outside.
  EXPECT_FALSE(rt.containsScreenPoint({320, 975}));
  // The box is in pixels with its origin at the top-left, hence y = 900, the widget's upper edge,
  // and not 1050.
  const RectF box = rt.screenRect();
  EXPECT_NEAR(box.x, 15, 1e-3f);
  EXPECT_NEAR(box.y, 900, 1e-3f);
  EXPECT_NEAR(box.w, 300, 1e-3f);
  EXPECT_NEAR(box.h, 150, 1e-3f);
}

TEST_F(ScreenToRectangleTest, SquareWindowWithScaledParentAndStretchedWidget) {
  Canvas& canvas = uitest::makeCanvas(engine, 1000, 1000);  // s = 1.0416667, canvas 960 × 960
  const float s = canvas.scaleFactor();
  // Lets the table below state points in canvas units from the bottom-left, as the scale here
  // gives no round pixel values.
  auto screen = [s](float x, float y) { return Vector2{x * s, 1000.0f - y * s}; };

  // The pivot lands on canvas point (960 − 10, 960 − 20) = (950, 940), and the opposite corner 200
  // × 100 units away on (750, 840).
  GameObject& topRight = uitest::makeWidget(
      engine, "tr", canvas.transform(),
      {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {200, 100}, .position = {-10, -20}});
  // A centred panel at half scale; its child is anchored to the panel's bottom-left corner.
  GameObject& panel = uitest::makeWidget(engine, "panel", canvas.transform(),
                                         {.size = {400, 400}, .position = {100, 0}});
  panel.transform().setLocalScale({0.5f, 0.5f, 1});
  GameObject& child = uitest::makeWidget(engine, "child", panel.transform(),
                                         {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .size = {100, 50}});
  // With the anchors spread over the whole parent, the size is added to the anchored span: 960 −
  // 40 = 920 each way. The centred pivot then puts the corners at ±460.
  GameObject& stretched = uitest::makeWidget(engine, "stretched", canvas.transform(),
                                             {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}});
  struct Case {
    GameObject* widget;
    Vector2 screen;
    Vector2 local;
  };
  // The panel's half scale counts twice for the child: it halves the offset of the anchor, and it
  // makes 25 canvas units beside the child's centre read as 50 local ones.
  const Case cases[] = {
      {&topRight, screen(950, 940), {0, 0}},
      {&topRight, screen(750, 840), {-200, -100}},
      {&topRight, screen(850, 890), {-100, -50}},
      // child centre: canvas centre + (100, 0) + 0.5 · (−200, −200) = (0, −100) → (480, 380)
      {&child, screen(480, 380), {0, 0}},
      {&child, screen(505, 392.5f), {50, 25}},
      {&child, screen(455, 367.5f), {-50, -25}},
      {&stretched, screen(20, 20), {-460, -460}},
      {&stretched, screen(940, 940), {460, 460}},
      {&stretched, screen(480, 480), {0, 0}},
  };
  for (const Case& c : cases) {
    Vector2 local;
    ASSERT_TRUE(
        RectTransform::screenPointToLocalPointInRectangle(*c.widget->getComponent<RectTransform>(), c.screen, local));
    expectNear(local, c.local, 2e-3f, c.widget->name().c_str());
  }
  expectNear(stretched.getComponent<RectTransform>()->size(), {920, 920}, 1e-3f, "stretched size");
}

TEST_F(ScreenToRectangleTest, RotationIsCounterClockwiseOnScreenAndZeroScaleFails) {
  Canvas& canvas = uitest::makeCanvas(engine, 1280, 720);
  GameObject& w = uitest::makeWidget(engine, "w", canvas.transform(), {.size = {200, 100}});
  w.transform().setLocalEulerAngles({0, 0, 90});
  const auto& rt = *w.getComponent<RectTransform>();
  Vector2 local;
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {640, 310}, local));  // 50 px above the centre
  expectNear(local, {50, 0}, 1e-3f, "local +x points up");
  w.transform().setLocalEulerAngles({0, 0, 0});
  // A zero scale flattens the rectangle to a point, so no inverse exists and the conversion has to
  // report failure.
  w.transform().setLocalScale({0, 0, 1});
  // A value the conversion would not produce by itself, to show that a failed call leaves the
  // output alone.
  local = {7, 7};
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, {640, 360}, local));
  expectNear(local, {7, 7}, 0.0f, "untouched on failure");
}

TEST_F(ScreenToRectangleTest, ScreenPositionPlacesThePivotWhateverTheAnchors) {
  Canvas& canvas = uitest::makeCanvas(engine, 1000, 1000);
  GameObject& panel = uitest::makeWidget(engine, "panel", canvas.transform(),
                                         {.size = {400, 400}, .position = {100, 0}});
  panel.transform().setLocalScale({0.5f, 0.5f, 1});
  GameObject& child = uitest::makeWidget(
      engine, "child", panel.transform(),
      {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {0, 1}, .size = {100, 50}});
  auto& rt = *child.getComponent<RectTransform>();
  // The target is given in pixels, so the position has to be found through the canvas scale, the
  // panel's half scale and an anchor in another corner than the pivot.
  rt.setScreenPosition({123, 456});
  // Local coordinates start at the pivot, so mapping (0, 0) to the screen yields the pivot's
  // pixel.
  expectNear(rt.localToScreen().apply({0, 0}), {123, 456}, 1e-3f, "pivot on the point");
  // World positions count y up, so pixel row 456 of 1000 becomes 544.
  EXPECT_NEAR(rt.worldPosition().x, 123, 1e-3f);
  EXPECT_NEAR(rt.worldPosition().y, 1000 - 456, 1e-3f);
  // A centred widget under the canvas: the canvas world position is the Transform's.
  auto& prt = *panel.getComponent<RectTransform>();
  EXPECT_EQ(prt.worldPosition(), panel.transform().position());
}

TEST_F(ScreenToRectangleTest, TransformTweensAnimateWidgets) {
  Canvas& canvas = uitest::makeCanvas(engine, 1920, 1080);
  GameObject& w = uitest::makeWidget(engine, "w", canvas.transform(),
                                     {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .size = {100, 100}});
  Tween::moveLocal(w, {300, 40, 0}, 0.5f);
  Tween::scale(w, {2, 2, 1}, 0.5f);
  // 40 frames at 60 a second last 0.67 s, past the end of both half-second tweens.
  engine.runFrames(40);
  // Pivot at canvas (300, 40) → pixel (450, 1080 − 60); the far corner at 200 units out.
  expectNear(uitest::screenAt(w, 0, 0), {450, 1020}, 1e-2f, "moved");
  // The 100 unit side at scale 2 and canvas scale 1.5 spans 300 pixels: 450 + 300 = 750 and 1020 −
  // 300 = 720.
  expectNear(uitest::screenAt(w, 1, 1), {750, 720}, 1e-2f, "scaled");
  // The tween writes the Transform's local position, which for this widget is measured from its
  // anchor, so both views must agree exactly.
  EXPECT_EQ(w.getComponent<RectTransform>()->anchoredPosition(), Vector2(300, 40));
}

}  // namespace
