/*
 * Drives a run from a loaded recording and checks that it goes the same way. After attach and
 * start, each frame is beforeFrame, the tick, during which the pump asks for the in-frame inputs,
 * and afterFrame; finish settles the result. cursor_ puts one frame's operations in frame_, feed
 * hands out those of one phase, and compare checks the state hash against the checkpoints due.
 * frames_ counts finished frames as the recorder does, which is what lines the checkpoints up.
 */
#include "platform/app/SessionReplay.h"

#include <cstdio>
#include <utility>

#include "platform/app/SdlEventPump.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

namespace platform {
namespace {

// Sixteen digits and a terminator, zero-padded so that two hashes line up: 255 gives
// 00000000000000ff.
std::string hex(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

// cursor_ is made from recording_.operations, so recording_ must stay declared before it: members
// are initialised in the order of declaration.
SessionReplay::SessionReplay(replay::Recording recording, StateHash stateHash, CommandHandler commands,
                             ExpectationCheck recheck)
    : recording_(std::move(recording)),
      stateHash_(std::move(stateHash)),
      commands_(std::move(commands)),
      recheck_(std::move(recheck)),
      cursor_(recording_.operations) {}

bool SessionReplay::restorePreferences(PreferenceStore& store) const {
  using Type = replay::PreferenceEntry::Type;
  auto batch = store.transaction();
  bool ok = true;
  for (const replay::PreferenceEntry& e : recording_.preferences) {
    // The setter stands left of ok so that it still runs after an earlier failure; the other way
    // round, one failure would skip the remaining entries.
    if (e.type == Type::Int) ok = store.setInt(e.key, e.intValue) && ok;
    if (e.type == Type::Float) ok = store.setFloat(e.key, e.floatValue) && ok;
    if (e.type == Type::String) ok = store.setString(e.key, e.stringValue) && ok;
  }
  // commit comes first for the same reason: it is tried even when a setter failed.
  return batch.commit() && ok;
}

// Readings 10 and 20 come back as 10, 20, 20 and so on; a recording without any gives 0.
std::int64_t SessionReplay::clockReading() noexcept {
  const auto& readings = recording_.clockReadings;
  if (readings.empty()) return 0;
  if (clockAt_ < readings.size()) return readings[clockAt_++];
  return readings.back();
}

void SessionReplay::attach(SdlEventPump& pump) {
  pump_ = &pump;
  pump.setLiveInput(false);
  // The callback holds this, so the replay must live as long as the pump may call it.
  pump.setFrameInputs([this](SdlEventPump&) { feed(InputPhase::InFrame); });
}

bool SessionReplay::start(Engine& engine) { return compare(engine, false); }

bool SessionReplay::beforeFrame(Engine& engine) {
  // Kept because the pump's callback passes no engine, and feed does nothing without one.
  engine_ = &engine;
  if (!cursor_.next(frame_)) {
    frame_ = {};
    return false;
  }
  // Operations after the last finished frame, with no tick to run. They stay in frame_ until
  // finish feeds them.
  if (!frame_.ran) {
    haveTail_ = true;
    return false;
  }
  feed(InputPhase::BeforeFrame);
  return true;
}

bool SessionReplay::afterFrame(Engine& engine) {
  // Counted before comparing, as a checkpoint's number is the count of frames finished when it was
  // made.
  ++frames_;
  return compare(engine, false);
}

bool SessionReplay::finish(Engine& engine, bool stoppedEarly) {
  engine_ = &engine;
  // The message compare left is kept, since the first divergence is the one to report.
  if (diverged_) return false;
  const std::int64_t recorded = recording_.frames;
  if (frames_ < recorded) {
    if (stoppedEarly) {
      message_ = "replay: stopped at frame " + std::to_string(frames_) + " of " + std::to_string(recorded) + "; " +
                 std::to_string(matched_) + " checkpoints matched before it";
      return true;
    }
    diverged_ = true;
    message_ = "replay: frame " + std::to_string(frames_) + ": the run ended; the recording goes on to frame " +
               std::to_string(recorded) + ", in scene " + engine.scenes().activeSceneName();
    return false;
  }
  // These inputs came before the recorder's End checkpoint, so they must be applied before it is
  // compared.
  if (haveTail_) feed(InputPhase::BeforeFrame);
  if (!compare(engine, true)) return false;
  message_ = "replay: every checkpoint matches (" + std::to_string(matched_) + " in " + std::to_string(frames_) +
             " frames)";
  const auto& end = recording_.end;
  std::string again;
  // The expectation is checked again only after all the hashes match. An empty text here means
  // that it now holds, which counts as a divergence as much as other words do.
  if (end && end->reason == replay::EndReason::ScriptFailed && !end->lineText.empty() && recheck_ &&
      recheck_(engine, end->lineText, end->line, again) && again != end->message) {
    diverged_ = true;
    message_ = "replay: frame " + std::to_string(frames_) + ": the recorded run failed with \"" + end->message +
               "\"; the replay " + (again.empty() ? "meets that expectation" : "fails with \"" + again + "\"");
    return false;
  }
  if (!again.empty()) {
    ending_ = "replay: frame " + std::to_string(end->frames) + ": the recorded failure again: " + again;
  } else if (end && end->reason == replay::EndReason::FatalSignal) {
    // The frame it died in is the last the file holds.
    ending_ = "replay: frame " + std::to_string(end->frames - 1) + ": the recorded run " + endReasonText(end->reason) +
              " in this frame: " + end->message + "; this replay came through it";
  } else if (end && end->reason != replay::EndReason::Done) {
    ending_ = "replay: frame " + std::to_string(end->frames) + ": the recorded run " + endReasonText(end->reason) +
              " here" + (end->message.empty() ? "" : ": " + end->message);
  } else if (!end) {
    ending_ = "replay: frame " + std::to_string(recorded) + ": the recording ends here without its end" +
              std::string(recording_.cutShort ? " (the file is cut short)" : "");
  }
  return true;
}

void SessionReplay::feed(InputPhase phase) {
  if (!pump_ || !engine_) return;
  replay::OperationReader ops(frame_.operations);
  replay::FrameOperation o;
  // Each call reads the frame from its first operation and picks out one phase, so order within a
  // phase is kept. Operations other than inputs are passed over.
  while (ops.next(o)) {
    if (o.kind != replay::FrameOperation::Kind::Input || o.phase != phase) continue;
    if (o.input.kind == InputKind::Command) {
      if (commands_) commands_(*engine_, o.input.a, o.input.b);
    } else {
      pump_->apply(o.input);
    }
  }
}

bool SessionReplay::compare(Engine& engine, bool atEnd) {
  const auto& checkpoints = recording_.checkpoints;
  while (checkpointAt_ < checkpoints.size() && checkpoints[checkpointAt_].frame <= frames_) {
    const replay::Checkpoint& c = checkpoints[checkpointAt_];
    // Left in place, not skipped: it can carry the same frame number as a periodic checkpoint, but
    // finish may first have to feed the last inputs.
    if (c.reason == replay::CheckpointReason::End && !atEnd) break;
    // Moved on before the comparison, so each checkpoint is compared at most once.
    ++checkpointAt_;
    if (c.frame < frames_) continue;  // cannot happen in a file that parsed
    const std::uint64_t now = stateHash_ ? stateHash_(engine) : 0;
    if (now == c.hash) {
      ++matched_;
      continue;
    }
    diverged_ = true;
    const std::string& scene = engine.scenes().activeSceneName();
    message_ = "replay: frame " + std::to_string(frames_) + ": stateHash " + hex(now) + ", recorded " + hex(c.hash) +
               ", in scene " + scene + (scene == c.scene ? "" : " (recorded in scene " + c.scene + ")");
    return false;
  }
  return true;
}

}  // namespace platform
