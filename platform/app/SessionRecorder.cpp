/*
 * Collects a run's operations in buffer_ through writer_ and cuts them into chunks on one file
 * descriptor, each closed by a CRC. create writes the header and preferences; then comes start,
 * per frame frameStarting, the inputs and frameEnded, and at last finish. A checkpoint sends the
 * buffered frames ahead of itself, so its hash follows the operations that led to it. fd_ is the
 * shared stop sign: a failed write sets it to -1 and later calls return early. A fatal signal
 * takes its own path, with fixed arrays and no change to the writer.
 */
#include "platform/app/SessionRecorder.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"

namespace platform {
namespace {

using replay::ChunkTag;

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;  // many checkpoints' worth of inputs
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The one recorder the signal handler may write for. Handler and destructor both take it out
// atomically, so it is written for at most once.
std::atomic<SessionRecorder*> g_catching{nullptr};
// Runs parallel to kFatalSignals: entry i holds what signal i had before catchFatalSignals.
struct sigaction g_previous[std::size(kFatalSignals)];
// Static because the system keeps the pointer after sigaltstack returns, longer than a recorder
// need live.
std::array<unsigned char, std::size_t{64} << 10> g_signalStack;

const char* signalName(int sig) noexcept {
  switch (sig) {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Floating point exception";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "Aborted";
    default: return "fatal signal";
  }
}

// Text built without allocating, for the signal handler.
struct FixedText {
  char* out;
  std::size_t capacity;
  std::size_t n = 0;
  // Text that does not fit is dropped, with one byte kept for the terminator: at capacity 4,
  // "signal" becomes "sig" and n is 3.
  void add(std::string_view s) noexcept {
    for (char c : s)
      if (n + 1 < capacity) out[n++] = c;
    out[n] = '\0';
  }
  // Digits come out lowest first and are added backwards: 305 is stored as 5, 0, 3. Negating in
  // unsigned arithmetic keeps the smallest int64 defined.
  void number(std::int64_t v) noexcept {
    char digits[24];
    int d = 0;
    std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do digits[d++] = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0 && d < 23);
    if (v < 0) add("-");
    while (d > 0) add(std::string_view(&digits[--d], 1));
  }
};

// A little-endian writer into a fixed array (the handler's small pieces).
struct FixedBytes {
  // Nothing here checks n against the array, so each user sizes its array for the longest content.
  unsigned char* out;
  std::size_t n = 0;
  void u8(std::uint8_t v) noexcept { out[n++] = v; }
  void u32(std::uint32_t v) noexcept {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest first, the top bit meaning more follow: 300 becomes AC 02.
  void varint(std::uint64_t v) noexcept {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  void f32(float v) noexcept {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
};

// Compares bits, not values: 0.0 and -0.0 differ, and a NaN equals its own copy.
bool sameBits(float a, float b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }

void writeQuietly(int fd, const void* data, std::size_t n) noexcept {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace

std::vector<replay::PreferenceEntry> savedPreferences(const PreferenceStore& store) {
  std::vector<replay::PreferenceEntry> out;
  store.forEachEntry([&out](const PreferenceStore::EntryView& e) {
    replay::PreferenceEntry entry;
    entry.key = e.key;
    switch (e.type) {
      case PreferenceStore::ValueType::Int:
        entry.type = replay::PreferenceEntry::Type::Int;
        entry.intValue = e.intValue;
        break;
      case PreferenceStore::ValueType::Float:
        entry.type = replay::PreferenceEntry::Type::Float;
        entry.floatValue = e.floatValue;
        break;
      // Any type other than Int and Float is saved as a string.
      default:
        entry.type = replay::PreferenceEntry::Type::String;
        entry.stringValue = e.stringValue;
        break;
    }
    out.push_back(std::move(entry));
  });
  return out;
}

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path, const replay::RecordingHeader& header,
                                                         const std::vector<replay::PreferenceEntry>& preferences,
                                                         StateHash stateHash, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
    return nullptr;
  }
  // From here the recorder owns fd, so its destructor or stop closes it on every way out.
  std::unique_ptr<SessionRecorder> r(new SessionRecorder(path, fd, std::move(stateHash)));
  std::vector<unsigned char> start;
  replay::appendPreamble(start);
  replay::appendChunk(start, ChunkTag::Header, replay::headerPayload(header));
  replay::appendChunk(start, ChunkTag::Preferences, replay::preferencesPayload(preferences));
  if (!r->writeAll(start.data(), start.size())) {
    error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return r;
}

SessionRecorder::SessionRecorder(std::string path, int fd, StateHash stateHash)
    : path_(std::move(path)), fd_(fd), stateHash_(std::move(stateHash)) {
  buffer_.reserve(kBufferBytes);
  scratch_.reserve(std::size_t{4} << 10);
  writer_.beginChunk(0);
  // Joined now because building a string allocates, which a signal handler must not do.
  fatalNote_ = "; the run up to it is recorded in " + path_ + " (twistrel --headless --replay " + path_ +
               " plays it back)\n";
}

SessionRecorder::~SessionRecorder() {
  if (catching_) {
    SessionRecorder* self = this;
    // Cleared before the old handlers return, so that a signal in between finds no recorder
    // instead of one being destroyed. The exchange fails harmlessly when the handler has already
    // taken it.
    g_catching.compare_exchange_strong(self, nullptr);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  }
  if (fd_ >= 0 && !finished_) writeFrames(true);  // readable up to here, with no end
  if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::onInput(const InputEvent& event, InputPhase phase) {
  if (fd_ < 0 || finished_) return;
  writer_.input(event, phase);
  // A phone may end an app in the background without a word: what is buffered goes out now.
  if (event.kind == InputKind::EnterBackground) writeFrames(false);
}

// Packed as an input so that it shares the order and the guards of onInput; the replay hands a and
// b back to its command handler in the same phase.
void SessionRecorder::command(std::int32_t which, std::int32_t value) {
  InputEvent c;
  c.kind = InputKind::Command;
  c.a = which;
  c.b = value;
  onInput(c, Time::inFrame() ? InputPhase::InFrame : InputPhase::BeforeFrame);
}

void SessionRecorder::clockReading(std::int64_t seconds) {
  if (fd_ < 0 || finished_) return;
  writer_.clock(seconds);
}

void SessionRecorder::start(Engine& engine) {
  // Taken first, so that the loads that built the start scene do not cause a SceneLoad checkpoint
  // after the first frame.
  seenLoads_ = engine.scenes().loadCount();
  checkpoint(engine, replay::CheckpointReason::Start);
}

void SessionRecorder::frameStarting(double realDelta) {
  // Negative steps become 0 and long ones the maximum: if that is 0.1, a stall of 2.5 seconds is
  // kept as 0.1. Only the fatal signal path reads this; frameEnded records the step Time reports.
  nextStep_ = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(Time::maximumDeltaTime())));
}

void SessionRecorder::frameEnded(Engine& engine) {
  if (fd_ < 0 || finished_) return;
  // The frame is closed and counted before any checkpoint, so the checkpoint covers it and frames_
  // is the number of finished frames.
  writer_.endFrame(Time::unscaledDeltaTime());
  ++frames_;
  // A load wins over the periodic checkpoint, so a frame that meets both conditions gets one, not
  // two.
  if (const int loads = engine.scenes().loadCount(); loads != seenLoads_) {
    seenLoads_ = loads;
    checkpoint(engine, replay::CheckpointReason::SceneLoad);
  } else if (frames_ % replay::kCheckpointEvery == 0) {
    checkpoint(engine, replay::CheckpointReason::Periodic);
  }
}

void SessionRecorder::finish(Engine& engine, replay::RecordingEnd end) {
  if (fd_ < 0 || finished_) return;
  // Inputs that came after the last finished frame go out here, ahead of the End checkpoint, whose
  // hash may depend on them. For that reason checkpoint skips its own writeFrames at the end.
  writeFrames(true);
  checkpoint(engine, replay::CheckpointReason::End);
  end.frames = frames_;
  writeChunk(ChunkTag::End, replay::endPayload(end));
  finished_ = true;
  // A failed write above may have closed the file through stop already; closing the number twice
  // could hit a file opened since.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void SessionRecorder::checkpoint(Engine& engine, replay::CheckpointReason reason) {
  // Must come before scratch_ is filled below, since writeFrames may use scratch_ to carry over an
  // open frame.
  if (reason != replay::CheckpointReason::End) writeFrames(false);
  if (fd_ < 0) return;
  // Without a hash function 0 is stored, and SessionReplay compares with 0 in the same case.
  const std::uint64_t hash = stateHash_ ? stateHash_(engine) : 0;
  scratch_.clear();
  replay::ByteWriter w(scratch_);
  w.varint(static_cast<std::uint64_t>(frames_));
  w.u64(hash);
  w.u8(static_cast<std::uint8_t>(reason));
  w.str(engine.scenes().activeSceneName());
  writeChunk(ChunkTag::Checkpoint, scratch_);
}

void SessionRecorder::writeFrames(bool everything) {
  if (fd_ < 0) return;
  // A pending idle run has to be flushed before the buffer's size is taken on the next line.
  if (!writer_.frameHasOperations()) writer_.flushIdle();
  const std::size_t end = everything ? buffer_.size() : writer_.wholeBytes();
  // A buffer with nothing past its head makes no chunk. After a failed write the buffer is left
  // alone, as fd_ is then -1 and nothing more goes out.
  if (end > writer_.headBytes() && !writeChunk(ChunkTag::Frames, std::span<const unsigned char>(buffer_.data(), end)))
    return;
  // With 120 bytes buffered and 100 of them whole frames, the first 100 are written and carryOver
  // keeps the other 20 for the next chunk.
  if (end == buffer_.size()) {
    writer_.beginChunk(frames_);
  } else {
    writer_.carryOver(frames_, scratch_);
  }
}

// On disk a chunk is the tag, a four-byte length, the payload and a four-byte CRC, so 3 bytes of
// payload take 12. The CRC of the head seeds that of the payload, so a damaged tag or length shows
// too.
bool SessionRecorder::writeChunk(ChunkTag tag, std::span<const unsigned char> payload) {
  if (fd_ < 0) return false;
  unsigned char head[5];
  FixedBytes h{head};
  h.u8(static_cast<std::uint8_t>(tag));
  h.u32(static_cast<std::uint32_t>(payload.size()));
  const std::uint32_t crc = replay::crc32(payload, replay::crc32(head));
  unsigned char tail[4];
  FixedBytes t{tail};
  t.u32(crc);
  return writeAll(head, sizeof head) && writeAll(payload.data(), payload.size()) && writeAll(tail, sizeof tail);
}

// write may take only part: if it takes 6 of 10 bytes, the loop goes on with the last 4. An empty
// payload succeeds without a call, and written_ also counts the bytes of a chunk that fails
// midway.
bool SessionRecorder::writeAll(const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      stop(std::strerror(errno));
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    written_ += static_cast<std::size_t>(w);
  }
  return true;
}

void SessionRecorder::stop(const char* why) {
  logError("replay: writing '%s' failed (%s); the recording stops at frame %lld", path_.c_str(), why,
           static_cast<long long>(frames_));
  ::close(fd_);
  fd_ = -1;
}

// ---- fatal signals ---------------------------------------------------------------------------

void SessionRecorder::catchFatalSignals() {
  SessionRecorder* none = nullptr;
  // One recorder at a time: a second one returns with catching_ still false, so its destructor
  // leaves the handlers alone.
  if (catching_ || !g_catching.compare_exchange_strong(none, this)) return;
  catching_ = true;
  // A stack of its own, so that a stack overflow can still be written down.
  stack_t current{};
  // A signal stack that is already set is kept. The setting belongs to the calling thread only.
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = g_signalStack.data();
    ours.ss_size = g_signalStack.size();
    (void)sigaltstack(&ours, nullptr);
  }
  struct sigaction action {};
  action.sa_handler = &SessionRecorder::onFatalSignal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

void SessionRecorder::onFatalSignal(int sig) {
  // Taking the recorder out means that a different fatal signal raised while writing goes straight
  // on to the previous handler.
  if (SessionRecorder* r = g_catching.exchange(nullptr)) r->writeAfterFatalSignal(sig);
  // The signal goes on to whoever had it before (the default: the process dies, with a core when
  // it would have had one), once this handler returns.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  // The signal is blocked while its own handler runs, as SA_NODEFER is not set, so this one waits
  // and reaches the restored handler on return.
  raise(sig);
}

void SessionRecorder::writeAfterFatalSignal(int sig) noexcept {
  if (fd_ < 0 || finished_) return;
  // The frame it died in: the whole frames buffered, any idle run, the inputs it had so far, and
  // its step, so that a replay runs it too.
  const std::size_t whole = writer_.wholeBytes();
  const std::size_t size = buffer_.size();
  // Room for the operation byte and a varint of at most 10 bytes. A run of 300 idle frames takes
  // 3.
  unsigned char idle[12];
  FixedBytes idleOps{idle};
  if (writer_.idleFrames() == 1) idleOps.u8(replay::op::kFrameEnd);
  if (writer_.idleFrames() > 1) {
    idleOps.u8(replay::op::kIdle);
    idleOps.varint(static_cast<std::uint64_t>(writer_.idleFrames()));
  }
  // Exactly the longest case: a step operation with its four bytes, then the frame end.
  unsigned char close[6];
  FixedBytes closeOps{close};
  if (!sameBits(nextStep_, writer_.step())) {
    closeOps.u8(replay::op::kStep);
    closeOps.f32(nextStep_);
  }
  closeOps.u8(replay::op::kFrameEnd);
  // The idle frames came before the open frame, so they go between the whole part and the rest.
  // With 100 whole bytes of 120, 3 idle bytes and an unchanged step the length is 100 + 3 + 20 + 1
  // = 124. It must be known first, as the head precedes the payload.
  const std::span<const unsigned char> pieces[] = {
      {buffer_.data(), whole}, {idle, idleOps.n}, {buffer_.data() + whole, size - whole}, {close, closeOps.n}};
  std::size_t length = 0;
  for (const auto& p : pieces) length += p.size();
  unsigned char head[5];
  FixedBytes h{head};
  h.u8(static_cast<std::uint8_t>(ChunkTag::Frames));
  h.u32(static_cast<std::uint32_t>(length));
  // Chaining the CRC over the pieces gives the value writeChunk would get from them joined.
  std::uint32_t crc = replay::crc32(head);
  for (const auto& p : pieces) crc = replay::crc32(p, crc);
  unsigned char tail[4];
  FixedBytes t{tail};
  t.u32(crc);
  writeQuietly(fd_, head, sizeof head);
  for (const auto& p : pieces) writeQuietly(fd_, p.data(), p.size());
  writeQuietly(fd_, tail, sizeof tail);

  // The end, naming the signal and the frame.
  char text[160];
  FixedText message{text, sizeof text};
  message.add("signal ");
  message.number(sig);
  message.add(" (");
  message.add(signalName(sig));
  message.add(")");
  // The longest end is 183 bytes: 5 of head, 10 of frame count, 1 of reason, 2 and 159 of message,
  // 2 zeros and 4 of CRC.
  unsigned char end[200];
  FixedBytes e{end};
  e.u8(static_cast<std::uint8_t>(ChunkTag::End));
  e.u32(0);  // the length, set below
  const std::size_t payloadAt = e.n;
  // The frame it died in was closed above and counts: with 41 finished frames this stores 42, and
  // SessionReplay::finish takes 1 off again to name frame 41.
  e.varint(static_cast<std::uint64_t>(frames_ + 1));
  e.u8(static_cast<std::uint8_t>(replay::EndReason::FatalSignal));
  e.varint(message.n);
  for (std::size_t i = 0; i < message.n; ++i) e.u8(static_cast<std::uint8_t>(text[i]));
  e.u8(0);  // no script line
  e.u8(0);
  const auto payloadBytes = static_cast<std::uint32_t>(e.n - payloadAt);
  // Fills bytes 1 to 4, lowest first. It has to precede the CRC, which covers the head as well.
  for (int i = 0; i < 4; ++i) end[1 + i] = static_cast<unsigned char>(payloadBytes >> (8 * i));
  e.u32(replay::crc32(std::span<const unsigned char>(end, e.n)));
  writeQuietly(fd_, end, e.n);
  ::fsync(fd_);

  // Printed only once the recording is out, and through write because stdio may not be used in a
  // signal handler.
  writeQuietly(STDERR_FILENO, "twistrel: ", 10);
  writeQuietly(STDERR_FILENO, text, message.n);
  char at[32];
  FixedText frame{at, sizeof at};
  frame.add(" in frame ");
  frame.number(frames_);
  writeQuietly(STDERR_FILENO, at, frame.n);
  writeQuietly(STDERR_FILENO, fatalNote_.data(), fatalNote_.size());
}

}  // namespace platform
