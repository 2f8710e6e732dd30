// The plain joystick: both mapping variants, the bound of length 1 with the knob on the edge, a
// press that steers at once, the holding finger and the axes it falls back on.
#include "input/virtualjoystick2.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "scenes/GameModules.h"
#include "scenes/Widgets.h"
#include "support/UiTestScene.h"

using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kSide = 200.0f;
constexpr float kEps = 1e-4f;

class Joystick2Test : public ::testing::Test {
 protected:
  // The control at the canvas centre; variant 0 puts the background's pivot at its lower right
  // (u over -1..0), any other variant at its lower left (u over 0..1).
  void make(int sidecount) {
    canvas = &uitest::makeCanvas(engine, 1280, 720);
    engine.beginBuild();
    platform::GameObject& group = widgets::widget(engine, "Group", canvas->transform(), {.size = {kSide, kSide}});
    const Vector2 pivot = sidecount == 0 ? Vector2{1.0f, 0.0f} : Vector2{0.0f, 0.0f};
    const Vector2 offset = sidecount == 0 ? Vector2{kSide * 0.5f, -kSide * 0.5f}
                                          : Vector2{-kSide * 0.5f, -kSide * 0.5f};
    platform::Image& bg = widgets::image(engine, "Background", group.transform(),
                                         {.position = offset, .size = {kSide, kSide}, .pivot = pivot}, nullptr,
                                         platform::Color::white(), true);
    widgets::image(engine, "Knob", bg.transform(), {.size = {40, 40}}, nullptr);
    joy = &bg.gameObject().addComponent<virtualjoystick2>();
    joy->Sidecount = sidecount;
    engine.endBuild();
    engine.runFrames(1);
  }
  platform::UiModule& ui() { return engine.module<platform::UiModule>(); }
  RectTransform& background() { return *joy->gameObject().getComponent<RectTransform>(); }
  // Screen pixel of the background's local point (u w, v h).
  Vector2 at(float u, float v) {
    const platform::RectF r = background().rect();
    return background().localToScreen().apply({u * r.w, v * r.h});
  }
  Vector2 knob() { return joy->Joystickimage->gameObject().getComponent<RectTransform>()->anchoredPosition(); }

  GameEngine engine;
  platform::Canvas* canvas = nullptr;
  virtualjoystick2* joy = nullptr;
};

void expectVec(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
  EXPECT_NEAR(got.z, want.z, kEps);
}

TEST_F(Joystick2Test, BothVariantsMapTheFingerAndBoundTheVectorToLengthOne) {
  struct Case {
    int sidecount;
    float u, v;
    Vector3 vector;
  };
  const float d = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {0, -0.5f, 0.5f, {0, 0, 0}},  // the centre
      {0, -0.25f, 0.75f, {0.5f, 0, 0.5f}},
      {0, 0.0f, 1.0f, {d, 0, d}},          // the corner: normalised
      {0, 0.3f, -0.1f, {0.8f, 0, -0.6f}},  // dragged beyond the edge: (1.6, -1.2) down to length 1
      {1, 0.5f, 0.5f, {0, 0, 0}},
      {1, 0.25f, 0.75f, {0.5f, 0, 0.5f}},  // the horizontal axis reversed
      {1, 1.5f, 0.0f, {-2.0f / std::sqrt(5.0f), 0, -1.0f / std::sqrt(5.0f)}},
  };
  for (const Case& c : cases) {
    make(c.sidecount);
    // On the control the press alone steers; beyond it the finger gets there by dragging.
    const float lo = c.sidecount == 0 ? -1.0f : 0.0f;
    const bool on = c.u >= lo && c.u <= lo + 1.0f && c.v >= 0.0f && c.v <= 1.0f;
    ui().pointerDown(0, on ? at(c.u, c.v) : at(lo + 0.5f, 0.5f));
    if (!on) ui().pointerMove(0, at(c.u, c.v));
    SCOPED_TRACE(testing::Message() << "variant " << c.sidecount << " at " << c.u << ", " << c.v);
    expectVec(joy->inputvector, c.vector);
    const float sign = c.sidecount != 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(knob().x, sign * c.vector.x * kSide / 2.0f, 1e-2f);
    EXPECT_NEAR(knob().y, c.vector.z * kSide / 2.0f, 1e-2f);
    ui().pointerUp(0, at(c.u, c.v));
  }
}

TEST_F(Joystick2Test, ADragBeyondTheCornerHasLengthExactlyOneWithTheKnobOnTheEdge) {
  make(0);
  ui().pointerDown(0, at(-0.5f, 0.5f));
  ui().pointerMove(0, at(1.5f, 2.0f));
  EXPECT_NEAR(joy->inputvector.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(knob().magnitude(), kSide / 2.0f, 1e-3f);
  ui().pointerUp(0, at(1.5f, 2.0f));
  expectVec(joy->inputvector, {0, 0, 0});
  EXPECT_EQ(knob(), Vector2(0.0f, 0.0f));
}

TEST_F(Joystick2Test, OnlyTheFingerThatPressedSteersAndTheAxesFillIn) {
  make(0);
  ui().pointerDown(0, at(-0.25f, 0.75f));
  ui().pointerDown(1, at(-0.75f, 0.25f));  // a second finger: ignored
  expectVec(joy->inputvector, {0.5f, 0, 0.5f});
  ui().pointerUp(1, at(-0.75f, 0.25f));
  expectVec(joy->inputvector, {0.5f, 0, 0.5f});  // the first finger still holds it
  ui().pointerMove(0, at(-0.5f, 0.9f));          // straight up: no touch x
  engine.module<platform::InputModule>().setVirtualAxis("Horizontal", -0.7f);
  engine.runFrames(1);
  EXPECT_FLOAT_EQ(joy->Horizontal(), -0.7f) << "the axis, unclamped, where the touch has no x";
  EXPECT_NEAR(joy->Vertical(), 0.8f, kEps);
  ui().pointerUp(0, at(-0.5f, 0.9f));
  EXPECT_FLOAT_EQ(joy->Vertical(), platform::Input::getAxis("Vertical"));
}

}  // namespace
