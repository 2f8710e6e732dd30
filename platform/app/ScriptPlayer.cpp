/*
 * Runs a parsed script as one coroutine that beforeFrame resumes, one step per frame. parse builds
 * the script and leaves play suspended at its start; play then awaits one run overload per line,
 * and each of these gives up the frame through nextFrame, which stores in resumeAt_ where to go
 * on. Outcomes go through finish, which only records them in finished_, exitCode_ and message_, so
 * a routine has to return by itself after a failure. recheckExpectation shares the parser and the
 * condition checks but needs no player.
 */
#include "platform/app/ScriptPlayer.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "platform/app/ScriptConditions.h"
#include "platform/app/ScriptInput.h"
#include "platform/app/ScriptParser.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/FrameCapture.h"
#include "platform/time/Time.h"
#include "platform/ui/InputField.h"

namespace platform {
namespace {

constexpr double kTimeSlack = 1e-6;
constexpr double kTapGrace = 2.0;  // seconds a tap waits for its widget to become tappable and settle

double now() noexcept { return Time::unscaledTimeAsDouble(); }

// What an expectation that failed expected: the condition, and how long a wait-until waited.
std::string expected(const script::Condition& condition, const double* within) {
  // Stays empty without a timeout; with one of 2.0 it becomes " within 2 s".
  char after[48] = "";
  if (within) std::snprintf(after, sizeof after, " within %g s", *within);
  return describe(condition) + after;
}
// Has the clock reached `until`?
bool reached(double until) noexcept { return now() + kTimeSlack >= until; }

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

bool ScriptPlayer::parse(std::string_view text, ScriptHooks hooks, std::string& error) {
  // The old routine goes before script_ is parsed anew, because its commands are held by reference
  // into script_.lines. Clearing resumeAt_ as well leaves beforeFrame nothing to resume if the new
  // text is rejected.
  routine_ = {};
  resumeAt_ = {};
  finished_ = false;
  exitCode_ = kPassed;
  failedLine_ = 0;
  message_.clear();
  hooks_ = std::move(hooks);
  if (!parseScript(text, hooks_, script_, error)) return false;
  found_.reserve(16);
  // Suspended at its start: the first beforeFrame that runs commands starts it.
  Routine::Handle start = play().release();
  routine_ = Routine(start);
  resumeAt_ = start;
  return true;
}

// ---- running ---------------------------------------------------------------------------------

bool ScriptPlayer::beforeFrame(Engine& engine) {
  // A scene that has just been built gets its first frame (its pages' start steps) before
  // anything else happens, as a person only sees a screen once it is drawn.
  if (const int loads = engine.scenes().loadCount(); loads != seenLoads_) {
    // The count is compared for inequality, so several loads between two calls cost the script one
    // frame, not one each.
    seenLoads_ = loads;
    return !finished_;
  }
  if (finished_ || !resumeAt_) return !finished_;
  engine_ = &engine;
  // resumeAt_ is emptied before the resume, not after: the script writes its next suspension point
  // there while it runs. If it ends instead, the handle stays empty and the ended routine is not
  // resumed again.
  std::exchange(resumeAt_, {}).resume();
  engine_ = nullptr;
  return !finished_;
}

// Commands are passed on by reference and used across frames, so script_ must not change while
// this routine is alive.
Routine ScriptPlayer::play() {
  for (const script::Line& line : script_.lines) {
    // The visit picks the run overload by the command's type, and the await returns here only once
    // that command has ended, however many frames it took.
    co_await std::visit([&](const auto& command) { return run(line.number, command); }, line.command);
    if (finished_) co_return;
  }
  finish(kPassed, {});
}

Routine ScriptPlayer::run(int, const script::Wait& c) {
  // The clock is tested before the first suspension, so a wait of 0 passes no frame. At 1/60 s
  // steps a wait of 0.1 passes six.
  const double until = now() + c.seconds;
  while (!reached(until)) co_await nextFrame();
}

Routine ScriptPlayer::run(int line, const script::WaitUntil& c) {
  const double until = now() + c.timeout;
  // The condition is tested before the clock, so it gets one check even with a timeout of 0, and
  // one that comes true on the last frame still passes. The null arguments skip the details that
  // only a failure report needs.
  while (!conditionHolds(engine(), c.condition, found_, nullptr, nullptr)) {
    if (reached(until)) {
      // Evaluates the condition once more, now collecting what was seen for the message.
      expect(line, c.condition, &c.timeout);
      co_return;
    }
    co_await nextFrame();
  }
}

Routine ScriptPlayer::run(int line, const script::Expect& c) {
  expect(line, c.condition, nullptr);
  // Makes this function a coroutine although it never waits; the check costs no frame.
  co_return;
}

void ScriptPlayer::expect(int line, const script::Condition& condition, const double* within) {
  std::string seen;
  bool unknown = false;
  if (conditionHolds(engine(), condition, found_, &seen, &unknown)) return;
  // A name that matches nothing is a mistake in the script (kBroken), not a failed expectation
  // (kFailed).
  if (unknown) {
    broken(line, "unknown object '" + std::string(objectNamed(condition)) + "'");
    return;
  }
  fail(line, expected(condition, within), seen);
}

Routine ScriptPlayer::tap(int line, const std::string& name) {
  // As a person waits for a button to appear, a tap waits a moment for its widget to show, grow
  // in and come out from under anything covering it.
  const double until = now() + kTapGrace;
  TapAim aim;
  // Aims afresh each frame, so a moving widget is pressed where it is now. The last argument tells
  // aimTap that the grace time is over; a verdict other than the two handled below waits for
  // another frame.
  while ((aim = aimTap(engine(), name, found_, reached(until))).verdict != TapAim::Verdict::Ready) {
    if (aim.verdict == TapAim::Verdict::NoSuchObject) {
      broken(line, "unknown object '" + name + "'");
      co_return;
    }
    if (aim.verdict == TapAim::Verdict::Refused) {
      fail(line, "a tap on " + name, aim.got);
      co_return;
    }
    co_await nextFrame();
  }
  sendFinger(engine(), FingerAction::Down, kScriptTapFinger, aim.at);
  // A frame passes between press and release so that the game handles them as separate steps.
  co_await nextFrame();
  sendFinger(engine(), FingerAction::Up, kScriptTapFinger, aim.at);
  co_await nextFrame();
}

Routine ScriptPlayer::run(int line, const script::Tap& c) { co_await tap(line, c.name); }

Routine ScriptPlayer::run(int line, const script::Type& c) {
  co_await tap(line, c.name);
  // A failed tap ends only its own routine, so the outcome has to be checked here before going on.
  if (finished_) co_return;
  const InputField* field = focusedField(engine());
  findScriptObjects(engine(), c.name, found_);
  bool ours = false;
  // Several objects may carry the name; the focused field has to sit on one of them.
  for (const GameObject* o : found_) ours = ours || (field && &field->gameObject() == o);
  if (!ours) {
    fail(line, "input field " + c.name + " to take the text",
         field ? field->gameObject().name() + " focused" : "no field focused");
    co_return;
  }
  retype(engine(), *field, c.text);
  co_await nextFrame();
}

Routine ScriptPlayer::run(int line, const script::Key& c) {
  if (!sendKey(engine(), c.scancode, true)) {
    broken(line, "no keyboard path in this run");
    co_return;
  }
  const double until = now() + c.seconds;
  // Tests the clock after the frame, so even a hold of 0 seconds keeps the key down for one frame.
  do co_await nextFrame();
  while (!reached(until));
  sendKey(engine(), c.scancode, false);
  co_await nextFrame();
}

Routine ScriptPlayer::run(int line, const script::Steer& c) {
  Vector2 press{}, hold{};
  // The hook turns the wanted direction into two screen points: where the finger lands and where
  // it is dragged to. An unset hook counts as having no joystick.
  if (!hooks_.joystick || !hooks_.joystick(engine(), c.x, c.z, press, hold)) {
    fail(line, "a joystick to steer", "none in scene " + engine().scenes().activeSceneName());
    co_return;
  }
  sendFinger(engine(), FingerAction::Down, kScriptSteerFinger, press);
  co_await nextFrame();
  sendFinger(engine(), FingerAction::Move, kScriptSteerFinger, hold);
  // The time runs from the drag, so the frame spent on the press is not part of it.
  const double until = now() + c.seconds;
  do co_await nextFrame();
  while (!reached(until));
  sendFinger(engine(), FingerAction::Up, kScriptSteerFinger, hold);
  co_await nextFrame();
}

Routine ScriptPlayer::run(int line, const script::Autopilot& c) {
  if (!hooks_.autopilot || !hooks_.autopilot(engine(), c.on)) fail(line, "an autopilot", "none in this game");
  co_return;
}

Routine ScriptPlayer::run(int line, const script::Screenshot& c) {
  auto* capture = engine().findModule<FrameCapture>();
  if (!capture) {
    broken(line, "no frame capture in this run");
    co_return;
  }
  capture->captureNext(c.file);
  co_await nextFrame();
  // Looked up again instead of keeping the pointer across the frame that has just passed.
  capture = engine().findModule<FrameCapture>();
  if (!capture || !capture->lastRequestSaved())
    fail(line, "a picture saved to " + c.file, "no frame drawn or the file not written");
}

Routine ScriptPlayer::run(int, const script::Quit&) {
  finish(kPassed, {});
  co_return;
}

// ---- checking again --------------------------------------------------------------------------

bool recheckExpectation(Engine& engine, std::string_view line, int number, const ScriptHooks& hooks,
                        std::string& message) {
  message.clear();
  script::ParsedScript parsed;
  std::string error;
  // The text must give exactly one command; the parser's error is dropped, since the caller learns
  // only that this was no expectation.
  if (!parseScript(line, hooks, parsed, error) || parsed.lines.size() != 1) return false;
  const script::Command& command = parsed.lines.front().command;
  const script::Condition* condition = nullptr;
  const double* within = nullptr;
  if (const auto* e = std::get_if<script::Expect>(&command)) condition = &e->condition;
  if (const auto* w = std::get_if<script::WaitUntil>(&command)) {
    condition = &w->condition;
    // The timeout only words the message. The condition is checked once, now, without waiting.
    within = &w->timeout;
  }
  if (!condition) return false;
  std::vector<GameObject*> found;
  std::string seen;
  // True here means that the line could be checked; the empty message is what says that it holds.
  if (conditionHolds(engine, *condition, found, &seen, nullptr)) return true;
  message = "script line " + std::to_string(number) + ": expected " + expected(*condition, within) + ", got " + seen;
  return true;
}

// ---- outcome ---------------------------------------------------------------------------------

void ScriptPlayer::finish(int code, std::string message) {
  finished_ = true;
  exitCode_ = code;
  message_ = std::move(message);
}

void ScriptPlayer::fail(int line, const std::string& expected, const std::string& seen) {
  // Set only here, so a broken line leaves failedLine at 0 and names its line in the message
  // alone.
  failedLine_ = line;
  finish(kFailed, "script line " + std::to_string(line) + ": expected " + expected + ", got " + seen);
}

void ScriptPlayer::broken(int line, const std::string& what) {
  finish(kBroken, "script line " + std::to_string(line) + ": " + what);
}

}  // namespace platform
