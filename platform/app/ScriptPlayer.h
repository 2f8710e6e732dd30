#pragma once
// Plays the game from a script, as a person would: taps, typing, keys and joystick drags are
// made into SDL events and handed to the event pump (SdlEventPump::handle), so they take the
// same pointer, keyboard and text-input routes as a finger or a keyboard. One command a line;
// blank lines and lines starting with '#' are ignored, as is a leading UTF-8 byte-order mark. NAME is one word: an object's name, or a
// `Parent/Child` path of direct parents that tells objects of one name apart.
//
//   wait S                 run frames for S simulated seconds
//   wait-until COND [S]    run frames until COND holds; fails after S seconds (default 30)
//   expect COND            fails unless COND holds now
//   tap NAME               a finger presses and releases the centre of the one active NAME;
//                          waits up to 2 s for it to show, settle (no tween on it or above it)
//                          and be uncovered
//   type NAME TEXT         tap the input field NAME, replace its text with TEXT, end the edit
//   key KEY [S]            press back, space, left, right, up, down or escape; hold S seconds
//                          (default one frame)
//   steer X Z [S]          hold the on-screen joystick toward (X, Z) for S seconds (one frame)
//   autopilot on|off       the game's autopilot takes or leaves the controls
//   screenshot FILE        PNG of the next finished frame
//   quit                   end with success
//
// COND: scene NAME | visible NAME | hidden NAME | text NAME TEXT | pref KEY VALUE, plus what the
// game adds through ScriptHooks (player alive | dead | skin N, match KIND, menu shows saved). TEXT, VALUE and FILE
// run to the end of the line, so the timeout of wait-until can only follow the other conditions. "visible" means
// active in the hierarchy. Every input command lets one frame run after its last event, so the
// next line sees its effect.
//
// Outcome: exit code 0 when the script ends, 1 with "script line N: expected ..., got ..." when an
// expectation fails, 2 with "script line N: ..." for a malformed line, a line that is not text
// (NUL bytes, invalid UTF-8, control characters but tab and CR), an unknown command or an object
// that does not exist. Malformed lines are found before the first frame.
//
// Time is the engine's unscaled time: fixed 1/60 s steps headless, the wall clock in a window.
// After every scene load one frame runs before the next command, so pages have started.
// Between commands the player allocates nothing; `type` and `screenshot` may.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

class Engine;
class GameObject;

// What the game adds to the scripted player.
struct ScriptHooks {
  // Screen pixels where a finger presses and then rests to hold the joystick toward (x, z);
  // false when the scene has no joystick.
  std::function<bool(Engine&, float x, float z, Vector2& press, Vector2& hold)> joystick;
  // Hands the controls to the autopilot or takes them back; false when there is none.
  std::function<bool(Engine&, bool on)> autopilot;
  // Conditions of the game, by their first word: whether `args` are valid (when the script is
  // read; empty `reason` rejects with a generic message) ...
  std::function<bool(std::string_view word, std::string_view args, std::string& reason)> knowsCondition;
  // ... and whether they hold now; `seen` (may be null) gets what was there instead.
  std::function<bool(Engine&, std::string_view word, std::string_view args, std::string* seen)> condition;
};

class ScriptPlayer {
 public:
  static constexpr int kPassed = 0;
  static constexpr int kFailed = 1;
  static constexpr int kBroken = 2;
  static constexpr double kDefaultTimeout = 30.0;

  // Reads a script; false with `error` ("script line N: ...") when a line is malformed, not text
  // or names an unknown command.
  bool parse(std::string_view text, ScriptHooks hooks, std::string& error);
  // A screenshot command is in the script: the run needs a back end that draws.
  [[nodiscard]] bool drawsFrames() const noexcept { return drawsFrames_; }

  // Before every frame: runs commands until one needs frames to pass. False once the script has
  // ended (the run should stop): see exitCode() and message().
  bool beforeFrame(Engine& engine);
  [[nodiscard]] bool finished() const noexcept { return finished_; }
  [[nodiscard]] int exitCode() const noexcept { return exitCode_; }
  // Empty on success.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }

  // The objects a NAME or Parent/Child path names, active or not, in creation order.
  static void findAll(const Engine& engine, std::string_view path, std::vector<GameObject*>& out);

 private:
  enum class Kind : std::uint8_t { Wait, WaitUntil, Expect, Tap, Type, Key, Steer, Autopilot, Screenshot, Quit };
  enum class CondKind : std::uint8_t { Scene, Visible, Hidden, Text, Pref, Game };
  struct Condition {
    CondKind kind = CondKind::Scene;
    std::string word;  // as written: the first word
    std::string name;  // object, scene or key
    std::string value; // text or value; a game condition's arguments
  };
  struct Command {
    Kind kind = Kind::Wait;
    int line = 0;
    std::string name;   // object, key, file
    std::string text;   // typed text
    double seconds = 0.0;
    float x = 0.0f, z = 0.0f;
    bool on = false;
    int scancode = 0;
    Condition cond;
  };

  bool parseLine(std::string_view line, int number, std::string& error);
  bool parseCondition(std::string_view text, Condition& out, std::string& reason) const;
  [[nodiscard]] bool holds(Engine& engine, const Condition& c, std::string* seen, bool* unknown);
  [[nodiscard]] static std::string describe(const Condition& c);
  // One step of the current command; true when the script may go on with the next line at once.
  bool step(Engine& engine, Command& c);
  void next() noexcept;
  void finish(int code, std::string message);
  void fail(const Command& c, const std::string& expected, const std::string& seen);
  void broken(const Command& c, const std::string& what);
  // The one active widget a tap or type goes to; null after reporting why not.
  // `report`: say why not (else the tap waits and tries again).
  GameObject* tapTarget(Engine& engine, const Command& c, bool report);
  bool finger(Engine& engine, std::uint32_t type, int fingerId, Vector2 pixels);
  bool key(Engine& engine, int scancode, bool down);
  void text(Engine& engine, std::string_view utf8);

  ScriptHooks hooks_;
  std::vector<Command> commands_;
  std::size_t pc_ = 0;
  int stepIndex_ = 0;
  double until_ = 0.0;
  Vector2 at_{};
  int seenLoads_ = 0;  // scene loads seen: a new scene gets a frame before the next command
  bool drawsFrames_ = false;
  bool finished_ = false;
  int exitCode_ = kPassed;
  std::string message_;
  std::vector<GameObject*> found_;  // scratch for lookups
};

}  // namespace platform
