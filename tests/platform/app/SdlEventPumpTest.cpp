// SDL events as the pump turns them into pointers, input, text, pauses and quits.
#include "platform/app/EngineModules.h"
#include "platform/app/SdlEventPump.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pointer.h"
#include "support/UiTestScene.h"

using namespace platform;

namespace {

// Downs and ups go into separate lists in arrival order. A test can check which pointers arrived
// and how often, but not how downs and ups were interleaved.
struct Presses : Component {
  std::vector<int> downs, ups;
  void onPointerDown(const PointerEvent& e) override { downs.push_back(e.pointerId); }
  void onPointerUp(const PointerEvent& e) override { ups.push_back(e.pointerId); }
};

class SdlEventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL counts subsystem starts, so this call pairs with the quit in TearDown. A failed ASSERT
    // here skips the test body.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    pump = &engine.module<SdlEventPump>();
    canvas = &uitest::makeCanvas(engine, 1920, 1080);
    // The two widgets are 200 wide and placed 600 apart, which leaves a gap of 400. A press at the
    // centre of one cannot land on the other.
    left = &uitest::makeWidget(engine, "left", canvas->transform(), {.size = {200, 200}, .position = {-300, 0}});
    right = &uitest::makeWidget(engine, "right", canvas->transform(), {.size = {200, 200}, .position = {300, 0}});
    leftLog = &left->addComponent<Presses>();
    rightLog = &right->addComponent<Presses>();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // SDL gives finger positions as fractions of the window, so pixels are divided by the canvas
  // size from SetUp: x 960 becomes 0.5. The divisors must change together with that canvas.
  // touchId stays 1, so fingers differ only by fingerId.
  void finger(Uint32 type, SDL_FingerID id, Vector2 pixels) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = pixels.x / 1920.0f;
    e.tfinger.y = pixels.y / 1080.0f;
    pump->handle(e);
  }
  // Only the scancode is filled in and the keycode stays zero, so these tests drive keys by
  // physical position.
  void key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    pump->handle(e);
  }
  // Calls handle directly and bypasses the SDL queue, so the effect can be checked on the next
  // line without running a frame.
  void window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    pump->handle(e);
  }
  void type(Uint32 t) {
    SDL_Event e{};
    e.type = t;
    pump->handle(e);
  }
  Vector2 centre(const GameObject& o) { return uitest::screenAt(o, 0.5f, 0.5f); }
  UiModule& ui() { return engine.module<UiModule>(); }

  // Built with the fixture, before SetUp looks up its modules. gtest makes a new fixture for each
  // test, so the press logs start empty every time.
  platform::EngineWithModules engine{platform::EngineModuleSettings{.sdlEvents = true}};
  SdlEventPump* pump = nullptr;
  Canvas* canvas = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  Presses* leftLog = nullptr;
  Presses* rightLog = nullptr;
};

TEST_F(SdlEventPumpTest, EachFingerIsItsOwnPointerInOutputPixels) {
  finger(SDL_FINGERDOWN, 700, centre(*left));
  finger(SDL_FINGERDOWN, 900, centre(*right));
  // Pointer ids follow the order of pressing, starting at 1, and have nothing to do with the SDL
  // ids 700 and 900.
  EXPECT_EQ(ui().pressTarget(1), left);
  EXPECT_EQ(ui().pressTarget(2), right);
  finger(SDL_FINGERUP, 700, centre(*left));
  finger(SDL_FINGERDOWN, 42, centre(*left));  // a new finger takes the free pointer
  EXPECT_EQ(ui().pressTarget(1), left);
  finger(SDL_FINGERUP, 900, centre(*right));
  finger(SDL_FINGERUP, 42, centre(*left));
  finger(SDL_FINGERUP, 12345, centre(*left));  // never pressed: ignored
  // Fingers 700 and 42 both pressed left as pointer 1, because pointer 2 was still held by 900.
  // The unknown finger 12345 adds no third release.
  EXPECT_EQ(leftLog->downs, (std::vector<int>{1, 1}));
  EXPECT_EQ(leftLog->ups, (std::vector<int>{1, 1}));
  EXPECT_EQ(rightLog->downs, (std::vector<int>{2}));
  EXPECT_EQ(rightLog->ups, (std::vector<int>{2}));
}

TEST_F(SdlEventPumpTest, MouseIsPointerZeroAndTouchSynthesisedMouseIsIgnored) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // SDL marks mouse events it makes from touches with this id. Accepting them would press twice
  // for one finger. The same event passes below once only this field has changed.
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.x = static_cast<Sint32>(centre(*right).x);
  e.button.y = static_cast<Sint32>(centre(*right).y);
  pump->handle(e);
  EXPECT_FALSE(ui().isPointerDown(0));
  e.button.which = 0;
  pump->handle(e);
  e.type = SDL_MOUSEBUTTONUP;
  pump->handle(e);
  EXPECT_EQ(rightLog->downs, (std::vector<int>{0}));
  EXPECT_EQ(rightLog->ups, (std::vector<int>{0}));
}

TEST_F(SdlEventPumpTest, PauseRestoresTheTimeScaleOnlyWhenEveryReasonHasGone) {
  std::vector<bool> heard;
  pump->addPauseListener([&](bool p) { heard.push_back(p); });
  // A scale other than 1 tells restoring the earlier value apart from resetting to the default.
  Time::setTimeScale(0.5f);
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  finger(SDL_FINGERDOWN, 1, centre(*left));
  EXPECT_TRUE(Input::getButton("Jump"));
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(pump->paused());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(Input::getButton("Jump"));          // every source let go
  EXPECT_EQ(leftLog->ups, (std::vector<int>{1}));  // the finger too
  // Two reasons now overlap. Regaining focus clears one of them, so the pause holds until the
  // window is restored as well.
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(pump->paused());
  EXPECT_TRUE(pump->hidden());
  window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(pump->paused());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  type(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  type(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // Listeners hear changes only. Minimising while already paused and regaining focus while
  // minimised add nothing, which leaves one true and false pair for the window and one for the
  // background.
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlEventPumpTest, GoingToTheBackgroundRunsTheListenersAsTheEventIsRaised) {
  int flushed = 0;
  pump->addBeforeBackgroundListener([&] { ++flushed; });
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  // SDL calls event watches inside SDL_PushEvent, so work can be done before the push returns. The
  // pause itself waits for the frame that polls the queue.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  EXPECT_EQ(flushed, 1);  // before any frame polled the queue
  EXPECT_FALSE(pump->paused());
  engine.runFrames(1);
  EXPECT_TRUE(pump->paused());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  engine.runFrames(1);
  EXPECT_FALSE(pump->paused());
  // Polling the queued event did not run the listener a second time.
  EXPECT_EQ(flushed, 1);
}

TEST_F(SdlEventPumpTest, KeysReachInputUnlessAFieldIsEditingAndBackAndQuitArrive) {
  GameObject& fieldObject = uitest::makeWidget(engine, "field", canvas->transform(),
                                               {.size = {300, 60}, .position = {0, 300}});
  auto& field = fieldObject.addComponent<InputField>();
  int fullscreen = 0;
  pump->setFullscreenHook([&] { ++fullscreen; });

  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(ui().backPressed());
  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  // A back press lasts until a frame has run, so it has to be read before this call.
  engine.runFrames(1);
  EXPECT_FALSE(ui().backPressed());

  ASSERT_TRUE(field.activate());
  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  EXPECT_FALSE(Input::getButton("Jump"));  // typing a space does not sprint
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "ab", sizeof text.text.text);
  pump->handle(text);
  key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true);  // held backspace repeats
  // The first backspace takes the b and the repeat takes the a. If repeats were dropped, "a" would
  // remain.
  EXPECT_EQ(field.text(), "");
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  EXPECT_FALSE(field.isFocused());
  // Ends the press made while the field was editing, so the next space is a fresh key down that
  // reaches Input.
  key(SDL_KEYUP, SDL_SCANCODE_SPACE);

  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Input::getButton("Jump"));
  key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  EXPECT_EQ(fullscreen, 1);
  EXPECT_FALSE(engine.quitRequested());
  type(SDL_QUIT);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
