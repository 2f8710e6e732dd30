#pragma once
// Records a run as it goes (--record): the header and starting preferences when made, then per
// frame its step and every input the event pump acts on, clock readings and the game's commands,
// in a buffer that goes to the file at each checkpoint (every kCheckpointEvery frames and after
// each scene load), when the app goes to the background, and at the end. Format: ReplayFormat.h.
//
// Cost: appending a few bytes per input and per frame with a changed step; after warm-up (the
// buffer's capacity, reserved at creation) nothing is allocated, checkpoints included when the
// state hash allocates nothing either. A write that fails is logged once and the recording
// stops; the run goes on.
//
// A run that dies of a fatal signal (catchFatalSignals) writes what it buffered, the frame it
// died in and an end naming the signal from the signal handler, with nothing but write(2), then
// lets the signal take its course.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/InputEvent.h"
#include "platform/app/ReplayFormat.h"

namespace platform {

class Engine;
class PreferenceStore;

// Every value `store` holds, in key order.
[[nodiscard]] std::vector<replay::PreferenceEntry> savedPreferences(const PreferenceStore& store);

class SessionRecorder final : public InputObserver {
 public:
  // The checkpoint's fingerprint of the whole state (the game's sessionStateHash).
  using StateHash = std::function<std::uint64_t(Engine&)>;

  // Creates (or replaces) the file and writes the header and the preferences; null with `error`
  // when the file cannot be made.
  static std::unique_ptr<SessionRecorder> create(const std::string& path, const replay::RecordingHeader& header,
                                                 const std::vector<replay::PreferenceEntry>& preferences,
                                                 StateHash stateHash, std::string& error);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  void onInput(const InputEvent& event, InputPhase phase) override;
  // The game's own input (InputEvent's Command kind).
  void command(std::int32_t which, std::int32_t value);
  // The wall clock read by the game (seconds since 1970).
  void clockReading(std::int64_t seconds);

  // After the start scene is built: the first checkpoint.
  void start(Engine& engine);
  // Before a frame's tick, with the real step it gets (kept for a run that dies inside the tick).
  void frameStarting(double realDelta);
  // After the frame's tick: the frame's step (as the tick took it) and any checkpoint due.
  void frameEnded(Engine& engine);
  // The last checkpoint and the end; nothing is recorded after it. `end.frames` is set here.
  void finish(Engine& engine, replay::RecordingEnd end);

  // Until this recorder goes (debug and test builds): a fatal signal leaves its recording.
  void catchFatalSignals();

  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  [[nodiscard]] std::int64_t frames() const noexcept { return frames_; }
  // False once a write failed (the file then holds what was written before).
  [[nodiscard]] bool ok() const noexcept { return fd_ >= 0; }
  [[nodiscard]] std::size_t bytesWritten() const noexcept { return written_; }

 private:
  SessionRecorder(std::string path, int fd, StateHash stateHash);
  void checkpoint(Engine& engine, replay::CheckpointReason reason);
  // Writes the buffered whole frames (all buffered operations when `everything`) as a chunk.
  void writeFrames(bool everything);
  bool writeChunk(replay::ChunkTag tag, std::span<const unsigned char> payload);
  bool writeAll(const void* data, std::size_t n);
  void stop(const char* why);
  static void onFatalSignal(int sig);
  void writeAfterFatalSignal(int sig) noexcept;

  std::string path_;
  int fd_ = -1;
  StateHash stateHash_;
  std::vector<unsigned char> buffer_;   // the 'F' chunk being made: its first frame, then operations
  std::vector<unsigned char> scratch_;  // other chunks' payloads; the partial frame kept across a write
  replay::FrameWriter writer_{buffer_};
  std::int64_t frames_ = 0;
  int seenLoads_ = 0;
  float nextStep_ = 0.0f;  // the step of the frame being run
  std::size_t written_ = 0;
  bool finished_ = false;
  bool catching_ = false;
  std::string fatalNote_;  // "...the run up to it is recorded in PATH\n", made up front for the handler
};

}  // namespace platform
