#pragma once
// Plays the game from a script (the language: ScriptParser.h), as a person would: input goes
// through the event pump (ScriptInput.h), conditions are checked against the engine
// (ScriptConditions.h). Every input command lets one frame run after its last event, so the next
// line sees its effect.
//
// Outcome: exit code 0 when the script ends, 1 with "script line N: expected ..., got ..." when an
// expectation fails, 2 with "script line N: ..." for a malformed line, a line that is not text, an
// unknown command or an object that does not exist. Malformed lines are found before the first
// frame.
//
// The script runs as one routine that the player resumes itself from beforeFrame, before the
// frame's events are pumped, as SDL's own events come; it suspends until the next call wherever a
// frame has to pass. Time is the engine's unscaled time: fixed 1/60 s steps headless, the wall
// clock in a window. After every scene load one frame runs before the script goes on, so pages
// have started. Waiting allocates nothing; `type`, `screenshot` and failures may, and each
// command's routine frame comes from the engine's routine frame pool.
#include <coroutine>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ScriptCommands.h"
#include "platform/app/ScriptHooks.h"
#include "platform/time/Routine.h"

namespace platform {

class Engine;
class GameObject;

// Checks the expectation of one script line (`expect COND` or `wait-until COND [S]`, as line
// `number` of its script) against the engine now, as a run that stopped on it would: `message`
// gets "script line N: expected ..., got ..." when it fails, and is emptied when it holds. False
// when the line is no expectation (or not a line this build reads).
bool recheckExpectation(Engine& engine, std::string_view line, int number, const ScriptHooks& hooks,
                        std::string& message);

class ScriptPlayer {
 public:
  static constexpr int kPassed = 0;
  static constexpr int kFailed = 1;
  static constexpr int kBroken = 2;

  ScriptPlayer() = default;
  // The routine refers to the player: it stays where it was made.
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Reads a script and readies it to run from the start; false with `error` ("script line N:
  // ...") when a line is malformed, not text or names an unknown command.
  bool parse(std::string_view text, ScriptHooks hooks, std::string& error);
  // A screenshot command is in the script: the run needs a back end that draws.
  [[nodiscard]] bool drawsFrames() const noexcept { return script_.drawsFrames; }

  // Before every frame: runs the script until it needs frames to pass. False once the script has
  // ended (the run should stop): see exitCode() and message().
  bool beforeFrame(Engine& engine);
  [[nodiscard]] bool finished() const noexcept { return finished_; }
  [[nodiscard]] int exitCode() const noexcept { return exitCode_; }
  // Empty on success.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  // The line whose expectation failed (exit code kFailed); 0 otherwise.
  [[nodiscard]] int failedLine() const noexcept { return failedLine_; }

 private:
  // Suspends the script until the next beforeFrame.
  struct NextFrame {
    ScriptPlayer& player;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { player.resumeAt_ = h; }
    void await_resume() const noexcept {}
  };
  NextFrame nextFrame() noexcept { return {*this}; }
  [[nodiscard]] Engine& engine() const noexcept { return *engine_; }

  Routine play();
  Routine run(int line, const script::Wait& c);
  Routine run(int line, const script::WaitUntil& c);
  Routine run(int line, const script::Expect& c);
  Routine run(int line, const script::Tap& c);
  Routine run(int line, const script::Type& c);
  Routine run(int line, const script::Key& c);
  Routine run(int line, const script::Steer& c);
  Routine run(int line, const script::Autopilot& c);
  Routine run(int line, const script::Screenshot& c);
  Routine run(int line, const script::Quit& c);
  // Presses and releases NAME's widget, a frame apart, then lets a frame pass; ends the script
  // instead when the widget cannot be tapped.
  Routine tap(int line, const std::string& name);
  // Ends the script unless `condition` holds now; `within` is the timeout a wait-until had.
  void expect(int line, const script::Condition& condition, const double* within);

  void finish(int code, std::string message);
  void fail(int line, const std::string& expected, const std::string& seen);
  void broken(int line, const std::string& what);

  ScriptHooks hooks_;
  script::ParsedScript script_;
  Routine routine_;                   // the whole script; its frame holds the running command's
  std::coroutine_handle<> resumeAt_;  // where the script waits for the next frame
  Engine* engine_ = nullptr;          // set only while the script runs inside beforeFrame
  int seenLoads_ = 0;                 // scene loads seen: a new scene gets a frame before the script goes on
  bool finished_ = false;
  int exitCode_ = kPassed;
  int failedLine_ = 0;
  std::string message_;
  std::vector<GameObject*> found_;  // scratch for lookups
};

}  // namespace platform
