/*
 * Checks how key, gamepad and on-screen events become named buttons and axes. Tests feed events to
 * the InputModule and advance time with frame(); a Probe component reads the button in each
 * update, as a game would, and its list is compared with the expected one. Held state changes as
 * soon as an event arrives, while down and up edges show on a later frame. Several sources can
 * hold one button or push one axis, and many tests are about how they combine.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

constexpr double kStep = 0.125;  // keyboard axes move 3 x 0.125 = 0.375 per frame

// What one frame saw of a button. The defaulted comparison is what lets EXPECT_EQ compare whole
// rows.
struct Edges {
  bool held, down, up;
  bool operator==(const Edges&) const = default;
};

// Short form for failure messages: held with a down edge reads "HD-", and nothing at all reads
// "---".
std::string show(const Edges& e) { return std::string(e.held ? "H" : "-") + (e.down ? "D" : "-") + (e.up ? "U" : "-"); }

// Reads a button from inside the frame, as game code does.
struct Probe : Component {
  std::string name = "Jump";
  std::vector<Edges> seen;
  // Runs before the button is read, so an event sent from here can already change the held value
  // seen in the same update.
  std::function<void()> duringUpdate;
  void update() override {
    if (duringUpdate) duringUpdate();
    seen.push_back({Input::getButton(name), Input::getButtonDown(name), Input::getButtonUp(name)});
  }
};

class InputTest : public ::testing::Test {
 protected:
  // Must stay ahead of the two references below, which are initialised from it in declaration
  // order.
  platform::EngineWithModules engine;
  InputModule& input = engine.module<InputModule>();
  Probe& probe = engine.createObject("probe").addComponent<Probe>();
  // Adds exactly one entry to probe.seen, so an index into that list is also a frame number.
  void frame() { engine.tick(kStep); }
};

TEST_F(InputTest, EdgesAreReportedTheFrameAfterTheEvent) {
  struct Row {
    std::function<void(InputModule&)> before;  // fed between frames
    Edges expected;
  };
  const auto none = [](InputModule&) {};
  const Row rows[] = {
      {[](InputModule& in) { in.keyDown(SDL_SCANCODE_SPACE); }, {true, false, false}},  // frame 0: held at once
      {none, {true, true, false}},                                                      // frame 1: down edge
      {[](InputModule& in) { in.keyDown(SDL_SCANCODE_SPACE); }, {true, false, false}},  // key repeat: nothing new
      {[](InputModule& in) { in.keyUp(SDL_SCANCODE_SPACE); }, {false, false, false}},
      {none, {false, false, true}},
      {none, {false, false, false}},
      // A tap between two frames is not lost: both edges on the frame after.
      {[](InputModule& in) {
         in.keyDown(SDL_SCANCODE_SPACE);
         // The key is up again before the frame runs, so held reads false on both frames; only the
         // edges on the second one tell of the tap.
         in.keyUp(SDL_SCANCODE_SPACE);
       },
       {false, false, false}},
      {none, {false, true, true}},
      {none, {false, false, false}},
  };
  std::size_t i = 0;
  for (const Row& row : rows) {
    row.before(input);
    frame();
    // Stops the test if the probe missed a frame, since the next line indexes the list.
    ASSERT_EQ(probe.seen.size(), i + 1);
    EXPECT_EQ(probe.seen[i], row.expected)
        << "frame " << i << ": saw " << show(probe.seen[i]) << ", wanted " << show(row.expected);
    ++i;
  }
}

TEST_F(InputTest, PressDuringAFrameShowsItsEdgeOnTheNextFrame) {
  probe.duringUpdate = [&] {
    // Frame 2 already reads as held, because the probe looks after this call, but the down edge
    // waits for frame 3. The release in frame 4 works the same way, with its up edge in frame 5.
    if (Time::frameCount() == 2) input.setVirtualButton("Jump", true);
    if (Time::frameCount() == 4) input.setVirtualButton("Jump", false);
  };
  for (int i = 0; i < 6; ++i) frame();
  const std::vector<Edges> expected = {{false, false, false}, {false, false, false}, {true, false, false},
                                       {true, true, false},   {false, false, false}, {false, false, true}};
  ASSERT_EQ(probe.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(probe.seen[i], expected[i]) << "frame " << i << " " << show(probe.seen[i]);
}

TEST_F(InputTest, RepeatedPressesFromOneSourceNeedOneRelease) {
  input.gamepadButton(SDL_CONTROLLER_BUTTON_A, true);
  frame();
  frame();
  // A repeat, and a second source joining a held button: neither is a new press.
  input.gamepadButton(SDL_CONTROLLER_BUTTON_A, true);
  // Space is bound to Jump as well, so the button now has two holders. Each was pressed twice, yet
  // one release from each has to be enough.
  input.keyDown(SDL_SCANCODE_SPACE);
  input.keyDown(SDL_SCANCODE_SPACE);
  frame();
  frame();
  input.gamepadButton(SDL_CONTROLLER_BUTTON_A, false);
  input.keyUp(SDL_SCANCODE_SPACE);
  frame();
  frame();
  int downs = 0;
  int ups = 0;
  // Adds up the edges over all six frames: a repeat taken for a press would give a second down,
  // and a hold left over would give no up.
  for (const Edges& e : probe.seen) {
    downs += e.down;
    ups += e.up;
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputTest, TwoSourcesHoldingOneButtonDoNotReleaseEachOther) {
  input.keyDown(SDL_SCANCODE_SPACE);
  input.setVirtualButton("Jump", true);
  frame();
  input.keyUp(SDL_SCANCODE_SPACE);
  frame();
  EXPECT_TRUE(Input::getButton("Jump"));
  input.setVirtualButton("Jump", false);
  // The last holder has let go, so held turns false at once, without a frame in between.
  EXPECT_FALSE(Input::getButton("Jump"));
  frame();
  frame();
  // The key's release before frame 1 changes nothing, since the on-screen button still holds. Only
  // the second release, before frame 2, leads to an up edge, on frame 3.
  const std::vector<Edges> expected = {
      {true, false, false}, {true, true, false}, {false, false, false}, {false, false, true}};
  ASSERT_EQ(probe.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(probe.seen[i], expected[i]) << "frame " << i << " " << show(probe.seen[i]);

  // Two fingers on one on-screen button, and a stray release that must not go below zero.
  input.setVirtualButton("Boost", false);
  input.setVirtualButton("Boost", true);
  // On-screen presses are counted, unlike key repeats: two presses and one release leave one hold,
  // and the second release ends it.
  input.setVirtualButton("Boost", true);
  input.setVirtualButton("Boost", false);
  EXPECT_TRUE(Input::getButton("Boost"));
  input.setVirtualButton("Boost", false);
  EXPECT_FALSE(Input::getButton("Boost"));
  // The count is zero here and has to stay there. If it fell to -1, the press after it would only
  // bring it back to 0 and the button would read as not held.
  input.setVirtualButton("Boost", false);
  input.setVirtualButton("Boost", true);
  EXPECT_TRUE(Input::getButton("Boost"));
}

TEST_F(InputTest, KeyboardAxisRampsAtThreePerSecondAndSnapsOnReversal) {
  enum Keys { None, Right, Left, Both, D };
  struct Row {
    Keys keys;
    float axis;
    float raw;
  };
  // Each row is one frame of 0.375. The third would reach 1.125 and is held at 1; letting go gives
  // 0.625 and then 0.25, and pressing Right again climbs from there. Left at 0.625 does not pass
  // through 0.25 but starts from 0 and gives -0.375.
  const Row rows[] = {
      {Right, 0.375f, 1},  {Right, 0.75f, 1},  {Right, 1.0f, 1},    // clamps at 1
      {None, 0.625f, 0},   {None, 0.25f, 0},   {Right, 0.625f, 1},  // back up from where it was
      {Left, -0.375f, -1},                                          // snaps to 0, then moves on
      {Left, -0.75f, -1},  {Both, -0.375f, 0},                      // both held: raw 0, axis falls back
      {None, 0.0f, 0},     {None, 0.0f, 0},    {D, 0.375f, 1},
  };
  int row = 0;
  for (const Row& r : rows) {
    // Every row sets all three keys afresh, so a key that stays held gets a repeated keyDown,
    // which must not change the ramp.
    const bool right = r.keys == Right || r.keys == Both;
    const bool left = r.keys == Left || r.keys == Both;
    right ? input.keyDown(SDL_SCANCODE_RIGHT) : input.keyUp(SDL_SCANCODE_RIGHT);
    left ? input.keyDown(SDL_SCANCODE_LEFT) : input.keyUp(SDL_SCANCODE_LEFT);
    // D pushes the same axis as the right arrow, which the last row shows by starting a new ramp
    // from 0.
    r.keys == D ? input.keyDown(SDL_SCANCODE_D) : input.keyUp(SDL_SCANCODE_D);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), r.axis) << "row " << row;
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), r.raw) << "row " << row;
    ++row;
  }
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, KeyboardAxisRunsOnRealTimeWhilePaused) {
  // With a time scale of 0 scaled time stands still, yet one frame still moves the axis by the
  // full 0.375.
  Time::setTimeScale(0.0f);
  input.keyDown(SDL_SCANCODE_W);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.375f);
  // W is still down, so the two keys cancel out; releasing W leaves S alone and gives -1.
  input.keyDown(SDL_SCANCODE_S);
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);  // raw reads the keys at once
  input.keyUp(SDL_SCANCODE_W);
  EXPECT_EQ(Input::getAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputTest, GamepadStickHasADeadZoneAndNoSmoothing) {
  struct Row {
    int axis;
    float value;
    float horizontal, vertical;
  };
  // Past a dead zone of 0.19 the rest of the range is stretched back to 0..1: 0.595 gives (0.595 -
  // 0.19) / 0.81 = 0.5. Values beyond 1 are clamped. Rows build on each other, so the last one
  // still shows the 0.5 left by the row before it.
  const Row rows[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 0.1f, 0, 0},       {SDL_CONTROLLER_AXIS_LEFTX, 0.19f, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 0.595f, 0.5f, 0},  {SDL_CONTROLLER_AXIS_LEFTX, -1.0f, -1, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 3.0f, 1, 0},       {SDL_CONTROLLER_AXIS_LEFTX, 0.0f, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, 1.0f, 0, -1},  // SDL's stick y points down
      {SDL_CONTROLLER_AXIS_LEFTY, -0.595f, 0, 0.5f}, {SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, 0, 0.5f},  // unbound
  };
  for (const Row& r : rows) {
    input.gamepadAxis(r.axis, r.value);
    // No frame runs between the event and the reads: a stick value counts at once, and the
    // smoothed and raw queries agree.
    EXPECT_NEAR(Input::getAxis("Horizontal"), r.horizontal, 1e-6f) << r.axis << " " << r.value;
    EXPECT_NEAR(Input::getAxisRaw("Horizontal"), r.horizontal, 1e-6f) << r.axis << " " << r.value;
    EXPECT_NEAR(Input::getAxis("Vertical"), r.vertical, 1e-6f) << r.axis << " " << r.value;
  }
  // With the wider zone 0.4 falls inside it and reads 0, while 0.75 gives (0.75 - 0.5) / 0.5 =
  // 0.5.
  input.setDeadZone(0.5f);
  input.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  input.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.75f);
  EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-6f);
}

TEST_F(InputTest, StrongestSourceOfAnAxisWins) {
  input.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.595f);  // -0.5 after the dead zone
  input.keyDown(SDL_SCANCODE_RIGHT);
  frame();
  // The size of a value decides, not its sign. After one frame the key has reached 0.375, less
  // than the stick's 0.5; after two it is at 0.75 and wins. Raw gives the key its full 1 from the
  // start.
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.75f);
  // Read without a frame, so an on-screen axis takes effect at once, and 0.9 outweighs the key's
  // 0.75.
  input.setVirtualAxis("Horizontal", -0.9f);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.9f);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverySource) {
  input.keyDown(SDL_SCANCODE_SPACE);
  input.setVirtualButton("Jump", true);
  input.keyDown(SDL_SCANCODE_RIGHT);
  input.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
  frame();
  frame();
  // Makes sure there is something to let go of; otherwise the zeros below would prove nothing.
  ASSERT_TRUE(Input::getButton("Jump"));
  ASSERT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.75f);

  // The axis drops from 0.75 to 0 at once instead of falling by 0.375 per frame, and the next
  // frame still reports the up edge of the button.
  input.releaseAll();
  EXPECT_FALSE(Input::getButton("Jump"));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
  frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

  // Late releases from the sources find nothing to release; a new press works as usual.
  input.keyUp(SDL_SCANCODE_SPACE);
  // This must not take the hold count below zero, or the key press that follows would fail to hold
  // Jump.
  input.setVirtualButton("Jump", false);
  input.keyDown(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Input::getButton("Jump"));
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  input.keyUp(SDL_SCANCODE_SPACE);
  EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputTest, BindingsMoveHoldsWithThem) {
  input.bindKey(SDL_SCANCODE_LSHIFT, "Boost");
  input.keyDown(SDL_SCANCODE_LSHIFT);
  EXPECT_TRUE(Input::getButton("Boost"));
  input.keyDown(SDL_SCANCODE_SPACE);
  // The key is down while its binding changes, so its hold leaves Jump and joins Boost, which
  // shift is holding too. That is why Boost survives the release of shift.
  input.bindKey(SDL_SCANCODE_SPACE, "Boost");  // rebinding a held key
  EXPECT_FALSE(Input::getButton("Jump"));
  input.keyUp(SDL_SCANCODE_LSHIFT);
  EXPECT_TRUE(Input::getButton("Boost"));
  // Removing the binding ends the hold it gave, though the key is still down. Pressing the key
  // again then reaches neither button.
  input.unbindKey(SDL_SCANCODE_SPACE);
  EXPECT_FALSE(Input::getButton("Boost"));
  input.keyUp(SDL_SCANCODE_SPACE);
  input.keyDown(SDL_SCANCODE_SPACE);
  EXPECT_FALSE(Input::getButton("Boost"));
  EXPECT_FALSE(Input::getButton("Jump"));

  // Brings back the default binding of space to Jump. The key was still down before the reset, yet
  // the next press counts as a new one.
  input.reset();
  input.keyDown(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Input::getButton("Jump"));
}

TEST_F(InputTest, BadCodesAndUnknownNamesDoNothing) {
  // One below the first scancode and one past the last, the two nearest values outside the range.
  input.keyDown(-1);
  input.keyDown(InputModule::kScancodeCount);
  input.gamepadButton(99, true);
  input.gamepadAxis(-3, 1.0f);
  // Not a number has to be dropped like a bad code; the axis stays at 0.
  input.gamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, std::nanf(""));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::getButton("Nope"));
  EXPECT_EQ(Input::getAxis("Nope"), 0.0f);

  // The table is small and fixed: names past its end are refused, the ones before keep working.
  for (int i = 0; i < InputModule::kMaxButtons + 4; ++i) input.setVirtualButton("b" + std::to_string(i), true);
  EXPECT_TRUE(Input::getButton("b0"));
  // Jump already has a slot, so only kMaxButtons - 1 new names fit, b0 being the first and this
  // one the last. Asking for "Nope" above used up no slot.
  EXPECT_TRUE(Input::getButton("b" + std::to_string(InputModule::kMaxButtons - 2)));
  EXPECT_FALSE(Input::getButton("b" + std::to_string(InputModule::kMaxButtons - 1)));
  input.keyDown(SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Input::getButton("Jump"));
}

TEST(InputWithoutModuleTest, QueriesReadFalseAndZero) {
  {
    platform::EngineWithModules engine;
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    // The same query that read false above turns true once the module gets a key.
    engine.module<InputModule>().keyDown(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(Input::getButton("Jump"));
  }
  // No engine at all.
  EXPECT_FALSE(Input::getButton("Jump"));
  // The engine went away at the end of the block, so these static queries have to cope with there
  // being no current engine, and the key held earlier leaves no trace.
  EXPECT_FALSE(Input::getButtonUp("Jump"));
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
}

}  // namespace
