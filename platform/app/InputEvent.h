#pragma once
// One input as it reaches the game, after the event pump has read it from SDL: what a recording
// keeps and a replay hands back to the pump (SdlEventPump::apply). Positions are as the pump uses
// them: the mouse in output pixels (already scaled from window points), fingers normalised to
// 0..1 of the output, so a replay on an output of the recorded size lands on the same pixels.
// Events that only touch SDL's own state (a gamepad plugged in, a render device reset) are not
// inputs; what they do to the game (a pad's sticks and buttons let go) comes as inputs of its own.
#include <cstdint>

namespace platform {

enum class InputKind : std::uint8_t {
  Quit = 1,
  EnterBackground,  // the app goes to the background (phones); pauses
  EnterForeground,
  WindowSize,  // the output changed size: `a` x `b` pixels
  FocusLost,
  FocusGained,
  Minimised,  // minimised or hidden
  Restored,   // restored, maximised or shown
  KeyDown,    // `a`: SDL scancode
  KeyRepeat,  // a held key's repeat
  KeyUp,
  Text,  // `text`: at most 31 bytes of UTF-8, `length` of them
  MouseDown,
  MouseUp,
  MouseMove,  // `x`, `y`: output pixels
  FingerDown,
  FingerMove,
  FingerUp,  // `touch`, `finger`: SDL's ids; `x`, `y`: 0..1 of the output
  PadAxis,   // `a`: SDL controller axis; `b`: its raw value, -32768..32767
  PadButtonDown,
  PadButtonUp,  // `a`: SDL controller button
  Command,      // the game's own input that is not an event (`a`: which, kAutopilotCommand; `b`: value)
};
inline constexpr int kInputKindCount = static_cast<int>(InputKind::Command) + 1;

// The scripted player's `autopilot on|off`, recorded as a command (value 1 or 0).
inline constexpr std::int32_t kAutopilotCommand = 1;

struct InputEvent {
  static constexpr int kTextBytes = 31;  // as SDL's text event holds

  InputKind kind = InputKind::Quit;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int64_t touch = 0;
  std::int64_t finger = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t length = 0;
  char text[kTextBytes + 1] = {};
};

// Whether an event came before the frame's tick (the scripted player, between frames) or inside
// it (SDL's queue, polled at the frame's first step): timestamps the game takes differ.
enum class InputPhase : std::uint8_t { BeforeFrame, InFrame };

// Sees every input the pump acts on, as it acts.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void onInput(const InputEvent& event, InputPhase phase) = 0;
};

}  // namespace platform
