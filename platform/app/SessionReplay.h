#pragma once
// Plays a recording back (--replay): the recorded inputs go to the event pump (SdlEventPump::
// apply) at the frames and the places in the frame where they came, each frame gets its recorded
// step, the game's wall-clock readings get the recorded values, and at every recorded checkpoint
// the state hash is compared. The first that differs ends the replay:
//   replay: frame N: stateHash X, recorded Y, in scene S
// Live input is off meanwhile: a window shows the replay, and closing it stops the replay.
// A recorded run that failed a scripted expectation ends with that line: the replay checks it
// again at the end, and it must fail in the same words.
//
// Per frame it decodes the frame's operations in place; nothing is allocated after loading.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/app/ReplayFormat.h"

namespace platform {

class Engine;
class PreferenceStore;
class SdlEventPump;

class SessionReplay {
 public:
  using StateHash = std::function<std::uint64_t(Engine&)>;
  // The game's own inputs (InputKind::Command).
  using CommandHandler = std::function<void(Engine&, std::int32_t which, std::int32_t value)>;

  // Checks a script line's expectation now (recheckExpectation, ScriptPlayer.h).
  using ExpectationCheck = std::function<bool(Engine&, std::string_view line, int number, std::string& message)>;

  SessionReplay(replay::Recording recording, StateHash stateHash, CommandHandler commands,
                ExpectationCheck recheck = {});
  SessionReplay(const SessionReplay&) = delete;
  SessionReplay& operator=(const SessionReplay&) = delete;

  [[nodiscard]] const replay::Recording& recording() const noexcept { return recording_; }
  // Writes the recorded starting preferences into `store` (which should hold none); false
  // (logged) when a write failed.
  bool restorePreferences(PreferenceStore& store) const;
  // The wall clock as the recorded run read it: its readings in turn (the last again once they
  // have run out, which only a replay that went elsewhere asks for).
  [[nodiscard]] std::int64_t clockReading() noexcept;

  // The pump takes its inputs from here from now on (its live input off).
  void attach(SdlEventPump& pump);
  // After the start scene is built: the checkpoints of frame 0. False on a divergence.
  bool start(Engine& engine);
  // Before each frame: its before-frame inputs. False when the recording has no more frames.
  bool beforeFrame(Engine& engine);
  // The real step of the frame beforeFrame readied.
  [[nodiscard]] float step() const noexcept { return frame_.step; }
  // After the frame's tick: its checkpoints. False on a divergence.
  bool afterFrame(Engine& engine);
  // After the last frame the replay ran: the inputs of a frame the recorded run stopped before,
  // then the end's checkpoints. `stoppedEarly`: the viewer or a signal ended the replay before
  // the recording's end. False on a divergence.
  bool finish(Engine& engine, bool stoppedEarly);

  [[nodiscard]] bool diverged() const noexcept { return diverged_; }
  // The divergence, or how the replay ended: one line, without a newline.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  // How the recorded run ended, when it did not simply end (a failed expectation, a fatal
  // signal): one line, or empty.
  [[nodiscard]] const std::string& recordedEnding() const noexcept { return ending_; }
  [[nodiscard]] std::int64_t framesRun() const noexcept { return frames_; }
  [[nodiscard]] int checkpointsMatched() const noexcept { return matched_; }

 private:
  void feed(InputPhase phase);
  // Compares the checkpoints at the frames run so far (the end's ones too when `atEnd`).
  bool compare(Engine& engine, bool atEnd);

  replay::Recording recording_;
  StateHash stateHash_;
  CommandHandler commands_;
  ExpectationCheck recheck_;
  replay::FrameCursor cursor_;
  replay::FrameView frame_;
  bool haveTail_ = false;
  SdlEventPump* pump_ = nullptr;
  Engine* engine_ = nullptr;
  std::size_t clockAt_ = 0;
  std::size_t checkpointAt_ = 0;
  std::int64_t frames_ = 0;
  int matched_ = 0;
  bool diverged_ = false;
  std::string message_;
  std::string ending_;
};

}  // namespace platform
