/*
 * Drives the on-screen joystick and the booster button through simulated fingers, keys and gamepad
 * axes and checks the steering that comes out. The fixture's make() stores the layout, wires
 * manager, snake, arrow and widgets together and runs the first frame; a callback can alter the
 * scene just before it. Pointer events then change the vector, the knob and the arrow at once,
 * while keys, axes and the Jump button are read after a frame. Horizontal() and Vertical() join
 * the two sources. Screen y runs down, so an upward drag has a negative y and gives a positive z.
 */
#include "input/Virtualjoystick.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "camera/DirectionArrowController.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/ui/UiModule.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"
#include "support/MatchTestParts.h"
#include "support/UiTestScene.h"

using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kBackground = 1000.0f;  // background side in the tests: u, v steps of 0.001 per unit
constexpr float kEps = 1e-4f;

// A match screen at 1280 x 720 (one pixel per reference unit): the manager with the player's
// snake, its direction arrow and the joystick widgets in a chosen layout.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Random::seed(3);
    canvas = &uitest::makeCanvas(engine, 1280, 720);
  }

  // Builds the scene for a layout; `beforeStart` runs after building, before the first frame.
  void make(int layout, int sidecount = 0, const std::function<void()>& beforeStart = {}) {
    GameManagerWrendle::joyStickType = layout;
    engine.beginBuild();
    engine.createObject("Population").addComponent<Population>().isStopPopulation = true;
    gm = &engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(*gm);
    giveShippedNames(*gm);
    SnakeTemplateSettings s;
    s.player = true;
    player = &spawnSnake(engine, s);
    gm->playerSnake = &player->gameObject();
    arrow = &buildDirectionArrow(engine, *player).gameObject();
    widgets = buildJoystickWidgets(engine, canvas->transform(),
                                   {.sidecount = sidecount, .backgroundSize = kBackground});
    gm->BoosterBtn = widgets.BoosterBtn;
    gm->boosterFillBar = widgets.boosterFillBar;
    connectMatch(*gm, widgets.joystick.get());
    engine.endBuild();
    joy = widgets.joystick.get();
    // The layout is applied in the first frame, so what the callback changes is what that step
    // finds: a known layout overwrites the placement, an unknown one leaves it.
    if (beforeStart) beforeStart();
    engine.runFrames(1);
  }

  platform::UiModule& ui() { return engine.module<platform::UiModule>(); }
  platform::InputModule& input() { return engine.module<platform::InputModule>(); }
  RectTransform& rectOf(GameObject& o) { return *o.getComponent<RectTransform>(); }
  RectTransform& background() { return *joy->Bgimage->gameObject().getComponent<RectTransform>(); }
  RectTransform& group() { return rectOf(*widgets.group); }
  GameObject& booster() { return *widgets.BoosterBtn; }
  // Screen pixel of the point (u, v) of the background (its local point u*w, v*h).
  Vector2 at(float u, float v) {
    // Local points count from the pivot, so the middle of the background is (-0.5, 0.5) for
    // variant 0 and (0.5, 0.5) for variant 1, whose pivot is the lower left corner.
    const platform::RectF r = background().rect();
    return background().localToScreen().apply({u * r.w, v * r.h});
  }
  // Screen pixel of a widget's pivot.
  Vector2 pivotOnScreen(RectTransform& rt) { return rt.localToScreen().apply({0.0f, 0.0f}); }
  Vector2 groupCentre() { return pivotOnScreen(group()); }
  Vector2 knob() { return joy->Joystickimage->gameObject().getComponent<RectTransform>()->anchoredPosition(); }
  bool arrowShown() const { return arrow->activeSelf(); }
  Vector3 groupLocal() { return group().transform().localPosition(); }

  GameEngine engine;
  platform::Canvas* canvas = nullptr;
  GameManagerWrendle* gm = nullptr;
  Snake* player = nullptr;
  GameObject* arrow = nullptr;
  JoystickWidgets widgets;
  Virtualjoystick* joy = nullptr;
};

void expectVec(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, kEps);
  EXPECT_NEAR(got.y, want.y, kEps);
  EXPECT_NEAR(got.z, want.z, kEps);
}
void expectVec(Vector2 got, Vector2 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
}

TEST_F(JoystickTest, LayoutPlacesTheControlAndTheBoosterButtonOnOppositeSides) {
  struct Row {
    int layout;
    Vector3 group;
    float boosterX;
  };
  // Differs from both presets, so a control left alone can be told from one that was moved. The
  // booster's x of 33 serves the same end.
  const Vector3 scenePlace{11.0f, 22.0f, 0.0f};
  const Row rows[] = {
      {0, {-430.0f, -170.0f, 0.0f}, 500.0f},
      {1, {430.0f, -170.0f, 0.0f}, -500.0f},
      {2, {430.0f, -170.0f, 0.0f}, -500.0f},
      {3, scenePlace, 33.0f},  // unknown layouts leave the scene's placement
      {-1, scenePlace, 33.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    TearDown();
    SetUp();
    make(row.layout, 0, [&] {
      group().transform().setLocalPosition(scenePlace);
      booster().transform().setLocalPosition({33.0f, -200.0f, 0.0f});
    });
    expectVec(groupLocal(), row.group);
    EXPECT_FLOAT_EQ(booster().transform().localPosition().x, row.boosterX);
    EXPECT_FLOAT_EQ(booster().transform().localPosition().y, -200.0f);  // the scene's height stays
  }
}

TEST_F(JoystickTest, MappingVariantsAtCornersAndCentre) {
  struct Row {
    int sidecount;
    float u, v;
    Vector3 vector;
    Vector2 knob;
  };
  constexpr float d = 0.0707107f;  // 0.1 along a diagonal
  constexpr float n = 0.7071068f;  // 1 along a diagonal
  // Variant 0 rows follow 2(u + 0.5) and 2(v - 0.5), with the length limited to 0.1: (-0.48, 0.51)
  // gives (0.04, 0.02), and the knob goes to 0.04 x 1000 / 5 = 8 and 4. Variant 1 rows follow 1 -
  // 2u and 2v - 1, with the length limited to 1: (0.6, 0.3) gives (-0.2, -0.4), with the knob at
  // 0.2 x 500 = 100 and -200.
  const Row rows[] = {
      // Variant 0: u over -1..0; the vector is scaled to 0.1; knob at vector x w/5, z h/5.
      {0, -0.5f, 0.5f, {0, 0, 0}, {0, 0}},
      {0, -1.0f, 0.0f, {-d, 0, -d}, {-d * 200, -d * 200}},
      {0, 0.0f, 1.0f, {d, 0, d}, {d * 200, d * 200}},
      {0, -1.0f, 1.0f, {-d, 0, d}, {-d * 200, d * 200}},
      {0, 0.0f, 0.0f, {d, 0, -d}, {d * 200, -d * 200}},
      {0, -0.48f, 0.51f, {0.04f, 0, 0.02f}, {8, 4}},  // within the bound: unscaled
      // Variant 1: u over 0..1 with x reversed; normalised past 1; knob at -x w/2, z h/2.
      {1, 0.5f, 0.5f, {0, 0, 0}, {0, 0}},
      {1, 0.0f, 0.0f, {n, 0, -n}, {-n * 500, -n * 500}},
      {1, 1.0f, 1.0f, {-n, 0, n}, {n * 500, n * 500}},
      {1, 0.0f, 1.0f, {n, 0, n}, {-n * 500, n * 500}},
      {1, 0.6f, 0.3f, {-0.2f, 0, -0.4f}, {100, -200}},  // within length 1: unscaled
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "variant " << row.sidecount << " u " << row.u << " v " << row.v);
    TearDown();
    SetUp();
    make(1, row.sidecount, [&] {
      // Variant 1 reads u over 0..1: its background has the pivot at the lower left.
      if (row.sidecount != 0) {
        background().pivot = {0.0f, 0.0f};
        // With the pivot at the lower left, moving by half a side to the left and down keeps the
        // square centred on the group.
        background().setAnchoredPosition({-kBackground * 0.5f, -kBackground * 0.5f});
      }
    });
    ui().pointerDown(1, groupCentre());
    // Without this detour the rows expecting a zero vector would pass even if the last move were
    // ignored.
    ui().pointerMove(1, groupCentre() + Vector2(37.0f, -21.0f));  // somewhere else first
    // The corners lie 500 pixels from the centre on each axis, beyond the base and partly off the
    // screen; once held, the stick follows the finger anywhere.
    ui().pointerMove(1, at(row.u, row.v));
    expectVec(joy->inputvector, row.vector);
    expectVec(knob(), row.knob);
    ui().pointerUp(1, at(row.u, row.v));
  }
}

TEST_F(JoystickTest, VariantZeroPointsAtTheFingerAndNeverExceedsTheKeyboardBound) {
  make(1);
  const Vector2 c = groupCentre();
  ui().pointerDown(1, c);
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * platform::kPi / 8.0f;
    for (float r : {10.0f, 30.0f, 49.0f, 51.0f, 80.0f, 400.0f, 900.0f}) {
      SCOPED_TRACE(testing::Message() << "angle " << k << "/16 radius " << r);
      // Screen y runs down; the steering z axis is the screen's up.
      ui().pointerMove(1, c + Vector2(std::cos(a) * r, -std::sin(a) * r));
      const Vector3 v = joy->inputvector;
      // Saturates at 5% of the background's side: 50 units.
      EXPECT_NEAR(v.magnitude(), std::min(r, 50.0f) / 500.0f, kEps);
      // The cross product with the finger's direction is zero for a parallel vector; the dot
      // product below excludes the opposite one.
      EXPECT_NEAR(v.x * std::sin(a) - v.z * std::cos(a), 0.0f, kEps);  // along the finger's direction
      EXPECT_GE(v.x * std::cos(a) + v.z * std::sin(a), 0.0f);
      // A zero component hands the axis to the keyboard, which reads 0 here as no key is held.
      EXPECT_FLOAT_EQ(joy->Horizontal(), v.x != 0.0f ? v.x : 0.0f);
      EXPECT_LE(std::hypot(joy->Horizontal(), joy->Vertical()), 0.1f + kEps);
    }
  }
}

TEST_F(JoystickTest, FixedLayoutsIgnorePressesOutsideTheBase) {
  for (int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    TearDown();
    SetUp();
    make(layout);
    const Vector3 preset = layout == 0 ? joy->leftJoyStickPos : joy->rightJoyStickPos;
    // On the control's touch area, but outside the base ring's rectangle.
    const Vector2 outside = groupCentre() + Vector2(0.0f, -160.0f);
    ui().pointerDown(1, outside);
    // The control does receive this press and turns it down itself, so the test covers its own
    // check of the base and not a miss of the pointer routing.
    EXPECT_EQ(ui().pressTarget(1), &joy->gameObject());
    // The decision falls at the press: a refused finger stays refused until it lifts, even when it
    // slides onto the base.
    ui().pointerMove(1, outside + Vector2(60.0f, 0.0f));
    ui().pointerMove(1, groupCentre() + Vector2(40.0f, 0.0f));  // even over the base
    EXPECT_FALSE(joy->IsClickOnJoyStick);
    EXPECT_FALSE(arrowShown());
    expectVec(joy->inputvector, {0, 0, 0});
    expectVec(knob(), {0, 0});
    expectVec(groupLocal(), preset);
    ui().pointerUp(1, outside);

    // Inside the base: held, arrow shown, steering.
    ui().pointerDown(2, groupCentre() + Vector2(100.0f, 0.0f));
    EXPECT_TRUE(joy->IsClickOnJoyStick);
    EXPECT_TRUE(arrowShown());
    // The press alone steers, without a move: 100 units would be 0.2 and are cut to 0.1.
    expectVec(joy->inputvector, {0.1f, 0, 0});
    expectVec(groupLocal(), preset);  // fixed layouts never move
    ui().pointerUp(2, groupCentre());
    EXPECT_FALSE(arrowShown());
    expectVec(joy->inputvector, {0, 0, 0});
  }
}

TEST_F(JoystickTest, FloatingLayoutFollowsTheFirstTouchAndSnapsBack) {
  make(2);
  const Vector2 first{300.0f, 500.0f};
  ui().pointerDown(1, first);
  EXPECT_TRUE(joy->IsClickOnJoyStick);
  EXPECT_TRUE(arrowShown());
  // The group centre moves under the finger, from its rest at x = 640 + 430 = 1070, so the offset
  // and with it the vector begin at zero.
  expectVec(groupCentre(), first);
  expectVec(joy->inputvector, {0, 0, 0});  // the press is the centre
  // A second finger on the control neither moves it nor steers.
  ui().pointerDown(2, {900.0f, 200.0f});
  ui().pointerMove(2, {950.0f, 150.0f});
  expectVec(groupCentre(), first);
  expectVec(joy->inputvector, {0, 0, 0});
  ui().pointerMove(1, first + Vector2(0.0f, -30.0f));  // up on screen
  expectVec(joy->inputvector, {0, 0, 0.06f});
  expectVec(knob(), {0, 12});
  ui().pointerUp(2, {950.0f, 150.0f});
  EXPECT_TRUE(joy->IsClickOnJoyStick);
  expectVec(joy->inputvector, {0, 0, 0.06f});

  ui().pointerUp(1, first);
  EXPECT_FALSE(joy->IsClickOnJoyStick);
  EXPECT_FALSE(arrowShown());
  expectVec(groupLocal(), joy->rightJoyStickPos);
  expectVec(joy->inputvector, {0, 0, 0});
  expectVec(knob(), {0, 0});

  // The next press starts from wherever it lands.
  const Vector2 second{1000.0f, 300.0f};
  ui().pointerDown(3, second);
  expectVec(groupCentre(), second);
  ui().pointerUp(3, second);
}

TEST_F(JoystickTest, KeyboardAndGamepadAxesSteerClampedWhenNotTouched) {
  using In = platform::InputModule;
  struct Row {
    const char* what;
    std::function<void(In&)> hold;
    float horizontal, vertical;
  };
  // Keys and sticks are limited per axis, not by length, so down and right gives 0.1 on both and a
  // combined 0.141, more than a finger reaches in variant 0.
  const Row rows[] = {
      {"nothing", [](In&) {}, 0.0f, 0.0f},
      {"right", [](In& in) { in.keyDown(SDL_SCANCODE_RIGHT); }, 0.1f, 0.0f},
      {"left", [](In& in) { in.keyDown(SDL_SCANCODE_A); }, -0.1f, 0.0f},
      {"up", [](In& in) { in.keyDown(SDL_SCANCODE_UP); }, 0.0f, 0.1f},
      {"down and right",
       [](In& in) {
         in.keyDown(SDL_SCANCODE_S);
         in.keyDown(SDL_SCANCODE_D);
       },
       0.1f, -0.1f},
      {"stick half left", [](In& in) { in.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.6f); }, -0.1f, 0.0f},
  };
  make(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    input().reset();
    row.hold(input());
    engine.runFrames(30);  // keyboard axes reach full travel in 1/3 s
    EXPECT_FLOAT_EQ(joy->Horizontal(), row.horizontal);
    EXPECT_FLOAT_EQ(joy->Vertical(), row.vertical);
    EXPECT_FALSE(arrowShown());
  }
  // Below the bound an axis passes unchanged: a stick just past its dead zone.
  input().reset();
  input().gamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.2f);
  engine.runFrames(1);
  // SDL counts a stick pushed up as negative, so the axis comes out positive. The two assertions
  // make sure the value lies inside the bound, where passing it on unchanged can be told from
  // clamping.
  const float raw = platform::Input::getAxis("Vertical");
  ASSERT_GT(raw, 0.0f);
  ASSERT_LT(raw, 0.1f);
  EXPECT_FLOAT_EQ(joy->Vertical(), raw);
}

TEST_F(JoystickTest, EachAxisTakesTheKeyboardWhereTheTouchHasNoComponent) {
  struct Row {
    const char* what;
    Vector2 drag;  // from the centre, screen pixels
    int key;
    float horizontal, vertical;
  };
  // Only a zero component goes to the keyboard: 20 pixels straight up give 0.04 vertically, while
  // the right key fills the horizontal with its limit of 0.1. In the diagonal row both components
  // are 0.02, so the left key's -0.1 does not come in.
  const Row rows[] = {
      {"touch straight up, right key", {0.0f, -20.0f}, SDL_SCANCODE_RIGHT, 0.1f, 0.04f},
      {"touch straight right, down key", {35.0f, 0.0f}, SDL_SCANCODE_DOWN, 0.07f, -0.1f},
      {"touch diagonal, keys ignored", {10.0f, -10.0f}, SDL_SCANCODE_LEFT, 0.02f, 0.02f},
  };
  make(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    input().reset();
    input().keyDown(row.key);
    engine.runFrames(30);
    ui().pointerDown(1, groupCentre());
    ui().pointerMove(1, groupCentre() + row.drag);
    EXPECT_EQ(joy->inputvector.x == 0.0f, row.drag.x == 0.0f);  // exactly zero, not merely small
    EXPECT_EQ(joy->inputvector.z == 0.0f, row.drag.y == 0.0f);
    EXPECT_NEAR(joy->Horizontal(), row.horizontal, kEps);
    EXPECT_NEAR(joy->Vertical(), row.vertical, kEps);
    ui().pointerUp(1, groupCentre());
  }
}

TEST_F(JoystickTest, OneFingerSteersWhileAnotherBoosts) {
  make(2);
  const Vector2 boost = pivotOnScreen(rectOf(booster()));
  const Vector2 steer{1000.0f, 450.0f};
  ui().pointerDown(1, steer);
  ui().pointerMove(1, steer + Vector2(-80.0f, 0.0f));
  ui().pointerDown(2, boost);
  engine.runFrames(1);
  // The booster reaches the game as the Jump button, read here after a frame; the joystick's
  // vector has already changed with the pointer event itself.
  EXPECT_TRUE(platform::Input::getButton("Jump"));
  EXPECT_EQ(ui().pressTarget(2), &booster());
  expectVec(joy->inputvector, {-0.1f, 0, 0});
  expectVec(groupCentre(), steer);  // the booster press did not move the floating control

  ui().pointerMove(1, steer + Vector2(0.0f, 80.0f));
  expectVec(joy->inputvector, {0, 0, -0.1f});
  ui().pointerUp(2, boost);
  engine.runFrames(1);
  EXPECT_FALSE(platform::Input::getButton("Jump"));
  EXPECT_TRUE(joy->IsClickOnJoyStick);

  // Boost held across the steering finger's release; a finger sliding off keeps holding.
  ui().pointerDown(3, boost);
  // Finger 3 holds the button alone from here: neither the steering finger's release nor its own
  // slide of 300 pixels may end the boost, only its own release.
  ui().pointerUp(1, steer);
  ui().pointerMove(3, boost + Vector2(300.0f, 0.0f));
  engine.runFrames(1);
  EXPECT_TRUE(platform::Input::getButton("Jump"));
  EXPECT_FALSE(joy->IsClickOnJoyStick);
  ui().pointerUp(3, boost + Vector2(300.0f, 0.0f));
  engine.runFrames(1);
  EXPECT_FALSE(platform::Input::getButton("Jump"));
}

TEST_F(JoystickTest, ControlsKeepClearOfTheEdgesOnEveryScreenShape) {
  struct Row {
    int width, height;
    bool fullSize;  // wide enough for the layout as placed
  };
  // At a height of 720 one unit is one pixel, and 1152 or 960 units are too few for the controls
  // as placed. 2400 x 1080 has a scale of 1.5, which makes it 1600 units wide and the margin of 20
  // units 30 pixels.
  const Row rows[] = {{1280, 720, true}, {2400, 1080, true}, {1152, 720, false}, {960, 720, false}};
  for (const Row& row : rows) {
    for (int layout : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " layout " << layout);
      TearDown();
      SetUp();
      engine.destroyImmediate(canvas->gameObject());
      canvas = &uitest::makeCanvas(engine, row.width, row.height, 1.0f);  // the game's canvas matches height
      make(layout);
      const float margin = 20.0f * canvas->scaleFactor();
      for (const char* name : {"boosterFillBar", "ControlsBackImg"}) {
        const platform::RectF r = rectOf(*engine.find(name)).screenRect();
        EXPECT_GE(r.x, margin) << name;
        EXPECT_GE(r.y, margin) << name;
        EXPECT_LE(r.x + r.w, static_cast<float>(row.width) - margin) << name;
        EXPECT_LE(r.y + r.h, static_cast<float>(row.height) - margin) << name;
      }
      // The fitting scale sits on the group's parent and not on the group: it is exactly 1 when
      // there is room, so equality is the right test.
      EXPECT_EQ(widgets.group->transform().parent()->localScale().x == 1.0f, row.fullSize);
      // Presses still land where the finger is.
      const Vector2 finger = layout == 2
                                 ? Vector2(static_cast<float>(row.width) * 0.7f, static_cast<float>(row.height) * 0.5f)
                                 : groupCentre();
      ui().pointerDown(1, finger);
      EXPECT_TRUE(joy->IsClickOnJoyStick);
      // For the floating layout this shows that the finger's position is converted through the
      // fitting scale; unconverted, the group would land beside it.
      expectVec(groupCentre(), finger);
      ui().pointerMove(1, finger + Vector2(0.0f, -200.0f));
      expectVec(joy->inputvector, {0, 0, 0.1f});
      ui().pointerUp(1, finger);
    }
  }
}

TEST_F(JoystickTest, HiddenControlsLetGoAndWorkAgainWhenShown) {
  make(1);
  const Vector2 boost = pivotOnScreen(rectOf(booster()));
  ui().pointerDown(1, groupCentre() + Vector2(60.0f, 0.0f));
  ui().pointerDown(2, boost);
  engine.runFrames(1);
  ASSERT_TRUE(joy->IsClickOnJoyStick);
  ASSERT_TRUE(platform::Input::getButton("Jump"));

  // Both are hidden while the fingers are still down, so no release event has come: the controls
  // themselves have to clear the vector, the arrow and the Jump button.
  widgets.group->setActive(false);
  booster().setActive(false);
  engine.runFrames(1);
  EXPECT_FALSE(joy->IsClickOnJoyStick);
  EXPECT_FALSE(arrowShown());
  expectVec(joy->inputvector, {0, 0, 0});
  EXPECT_FALSE(platform::Input::getButton("Jump"));
  // The releases arrive late, for controls that have already let go. The new finger numbers below
  // show that nothing of the old hold is left.
  ui().pointerUp(1, groupCentre());
  ui().pointerUp(2, boost);

  widgets.group->setActive(true);
  booster().setActive(true);
  ui().pointerDown(3, groupCentre() + Vector2(0.0f, 60.0f));
  ui().pointerDown(4, boost);
  engine.runFrames(1);
  EXPECT_TRUE(joy->IsClickOnJoyStick);
  expectVec(joy->inputvector, {0, 0, -0.1f});
  EXPECT_TRUE(platform::Input::getButton("Jump"));
}

}  // namespace
