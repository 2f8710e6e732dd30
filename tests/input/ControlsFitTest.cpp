// The match controls under the thumbs on every screen shape: the joystick and the booster keep
// the distances from their side of the safe area and from its bottom that they have on the
// 1280x720 reference, in each layout; a frame too narrow for them scales them down.
#include "input/ControlsFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "scenes/JoystickWidgets.h"
#include "support/UiTestScene.h"

using platform::GameObject;
using platform::RectF;
using platform::Vector2;

namespace {

struct Controls {
  platform::EngineWithModules engine;
  platform::Canvas* canvas = nullptr;
  JoystickWidgets widgets;

  // Order matters: the insets are set before anything is laid out, and joyStickType, a static that
  // outlives each test, before the widgets are built for it. The two frames let the layout and the
  // fitting settle before a test measures.
  Controls(int w, int h, platform::EdgeInsets insets, int layout,
           platform::CanvasScaling scaling = platform::CanvasScaling::Expand) {
    engine.module<platform::UiModule>().setSafeAreaInsets(insets);
    canvas = &uitest::makeCanvas(engine, w, h, 1.0f);
    canvas->scaling = scaling;
    GameManagerWrendle::joyStickType = layout;
    widgets = buildJoystickWidgets(engine, canvas->transform());
    engine.runFrames(2);
  }
  // Screen pixels -> reference units.
  [[nodiscard]] float units(float px) const { return px / canvas->scaleFactor(); }
  // The centre of `o` as distances (reference units) from the safe area's left and right edges
  // and its bottom.
  struct Place {
    float left, right, bottom;
  };
  // Screen y runs down, so the bottom distance is taken from the screen height. With a width of
  // 1600, insets of 80 and a scale of 1, a centre at x = 280 gives left = 200 and right = 1240.
  [[nodiscard]] Place place(const GameObject& o) const {
    const RectF r = o.getComponent<platform::RectTransform>()->screenRect();
    const platform::EdgeInsets in = engine.module<platform::UiModule>().safeAreaInsets();
    const Vector2 screen = engine.module<platform::UiModule>().screenSize();
    const float x = r.x + r.w * 0.5f, y = r.y + r.h * 0.5f;
    return {units(x - in.left), units(screen.x - in.right - x), units(screen.y - in.bottom - y)};
  }
  [[nodiscard]] GameObject& base() const { return *widgets.joystick->ControlsBackImg; }
  [[nodiscard]] GameObject& booster() const { return *widgets.BoosterBtn; }
};

TEST(ControlsFitTest, TheControlsKeepTheirDistanceFromTheirSideAndTheBottomOnEveryShape) {
  struct Shape {
    const char* name;
    int w, h;
    platform::EdgeInsets insets;
  };
  const Shape shapes[] = {
      {"20:9 with notches", 1600, 720, {80, 0, 80, 0}},         {"21:9", 1680, 720, {}},
      {"21:9, a notch on the right", 1680, 720, {0, 0, 80, 0}}, {"4:3", 1024, 768, {}},
      {"16:9 with notches", 1280, 720, {80, 0, 80, 0}},
  };
  for (int layout : {0, 1, 2}) {
    Controls::Place stick{}, boost{};
    {
      // Lives in a scope of its own so that the reference engine is gone before the next one is
      // built; only the measured numbers are kept.
      const Controls reference(1280, 720, {}, layout);
      stick = reference.place(reference.base());
      boost = reference.place(reference.booster());
    }
    const bool stickLeft = layout == 0;
    EXPECT_EQ(stick.left < stick.right, stickLeft) << "layout " << layout;
    EXPECT_EQ(boost.left < boost.right, !stickLeft) << "layout " << layout;
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(s.name) + ", layout " + std::to_string(layout));
      const Controls c(s.w, s.h, s.insets, layout);
      const Controls::Place st = c.place(c.base());
      const Controls::Place bo = c.place(c.booster());
      // Only the distance to the control's own side is compared: on a wider screen the one to the
      // far side grows. Layout 0 measures the stick from the left and the booster from the right,
      // layouts 1 and 2 the other way round.
      EXPECT_NEAR(stickLeft ? st.left : st.right, stickLeft ? stick.left : stick.right, 0.5f);
      EXPECT_NEAR(st.bottom, stick.bottom, 0.5f);
      EXPECT_NEAR(stickLeft ? bo.right : bo.left, stickLeft ? boost.right : boost.left, 0.5f);
      EXPECT_NEAR(bo.bottom, boost.bottom, 0.5f);
    }
  }
}

TEST(ControlsFitTest, TheFloatingStickFollowsTheFingerAndComesBackToItsSide) {
  Controls c(1680, 720, {80, 0, 80, 0}, 2);
  const Controls::Place rest = c.place(c.base());
  auto& ui = c.engine.module<platform::UiModule>();
  // The press lands in the left half although layout 2 rests the stick on the right, so the base
  // has to cross the screen to reach it. The checks are in raw pixels, as the finger is.
  ui.pointerDown(1, {400, 500});
  c.engine.runFrames(1);
  const RectF held = c.base().getComponent<platform::RectTransform>()->screenRect();
  EXPECT_NEAR(held.x + held.w * 0.5f, 400.0f, 0.5f);
  EXPECT_NEAR(held.y + held.h * 0.5f, 500.0f, 0.5f);
  ui.pointerUp(1, {400, 500});
  c.engine.runFrames(1);
  const Controls::Place back = c.place(c.base());
  EXPECT_NEAR(back.right, rest.right, 0.5f);
  EXPECT_NEAR(back.bottom, rest.bottom, 0.5f);
}

TEST(ControlsFitTest, AFrameTooNarrowScalesTheControlsDownClearOfItsEdges) {
  // A height-matched canvas in a window narrower than 16:9: 960 x 720 units.
  Controls c(960, 720, {}, 1, platform::CanvasScaling::MatchWidthOrHeight);
  std::vector<ControlsFit*> fits;
  // One ControlsFit scales both controls together, so exactly one is expected and its scale speaks
  // for the booster too.
  c.engine.findObjectsOfType(fits);
  ASSERT_EQ(fits.size(), 1u);
  const ControlsFit* fit = fits.front();
  EXPECT_LT(fit->transform().localScale().x, 1.0f);
  // Layout 1 puts the booster on the left, and without insets the safe area starts at x = 0, so
  // the rectangle's left edge is already its distance from that side.
  const RectF booster = c.booster().getComponent<platform::RectTransform>()->screenRect();
  EXPECT_GE(c.units(booster.x), fit->margin - 0.5f);
}

}  // namespace
