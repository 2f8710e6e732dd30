#pragma once
// The file a session is recorded in (--record) and played back from (--replay): format version 1.
//
// Why a format of our own: a recording must be small (a minute of play in a window, a step and a
// pointer move every frame, in well under 64 KiB), written in pieces as the run goes (appended
// at each checkpoint, nothing rewritten, so a run that dies leaves every piece written so far),
// readable up to a piece cut short, exact (floats by their bits) and the same on every CPU
// (little-endian throughout). Text (JSON lines) is several times larger and round-trips floats
// only with care; SQLite, which the game already links, cannot be written from a signal handler
// when the run crashes; a general serialisation library would be a dependency for five record
// types. So: a signature, a version, then checksummed chunks.
//
// Layout. Integers are little-endian; varint: unsigned LEB128 (7 bits a byte, low first);
// svarint: a signed value zigzag-mapped ((v << 1) ^ (v >> 63)) then as a varint; f32: the IEEE
// 754 single's bits as 4 bytes; str: varint byte count, then UTF-8 bytes.
//
//   file      = signature (8 bytes: 89 54 57 52 0D 0A 1A 0A, "\x89TWR\r\n\x1a\n": text-mode
//               transfers and 7-bit channels show as a bad signature), version (u16), chunks
//   chunk     = tag (1 byte), length (u32), payload (length bytes), CRC-32 (u32; ISO-HDLC, as
//               zlib and PNG, over tag, length and payload)
//
// Chunks, in the order a run writes them:
//   'H' header, first and once: pairs of str key, str value. Keys: "build" (the build's
//       version), "seed" (decimal), "output" ("WxH", the output's pixels at start), "window"
//       ("1" for a run in a window, "0" headless), "arg" (repeated, in order: the command line
//       words that affect play, such as --seed 42, --mode endless, --ads none, --scene Launch,
//       server addresses). Unknown keys are skipped.
//   'P' preferences at start, once, after 'H': varint count, then per entry str key, a type byte
//       (1 int32: svarint; 2 float: f32; 3 string: str). In key order.
//   'F' frames: varint index of its first frame (the frame after the previous 'F' chunk's last),
//       then operations (below). Written at each checkpoint and at the end.
//   'C' checkpoint: varint frame (frames run before it), u64 state hash, a reason byte (1 start,
//       2 every kCheckpointEvery frames, 3 a scene was loaded, 4 the end), str scene name.
//   'E' end, last: varint frames run, a byte for how the run ended (1 quit or done, 2 a scripted
//       expectation failed, 3 a fatal signal, 4 stopped by a signal), str message, then for a
//       failed script varint line number and str the line's text (0 and empty otherwise), which a
//       replay checks again.
// A file that ends inside a chunk is read up to the last whole chunk (a run killed while writing).
//
// Operations of an 'F' chunk; a frame is its inputs, then 0x00 or 0x02:
//   0x00               the frame ends (its step: the current one)
//   0x01 f32           the current step (seconds, the frame's real step as Engine::tick took it)
//                      is now this, for this frame and the ones after it
//   0x02 varint n      n frames (n >= 1) with no input, at the current step
//   0x03 svarint d     a reading of the wall clock (seconds since 1970): the previous one plus d
//                      (the first: 0 plus d); a replay answers the game's readings with these
//   0x40 | kind ...    an input (InputKind, InputEvent.h) handled before the frame's tick
//   0x80 | kind ...    an input handled in the tick's events step
//   Input payloads: WindowSize varint w, varint h; KeyDown, KeyRepeat, KeyUp varint scancode;
//   Text str (at most 31 bytes); MouseDown, MouseUp, MouseMove f32 x, f32 y; FingerDown,
//   FingerMove, FingerUp svarint touch, svarint finger, f32 x, f32 y; PadAxis byte axis, svarint
//   value; PadButtonDown, PadButtonUp byte button; Command byte which, svarint value; the others
//   none.
// Inputs after a chunk's last frame end are ones handled before a frame that never ran (the run
// stopped first); only an 'F' chunk written at the end holds them.
//
// Versions: the number changes whenever a reader of the old one would misread the new; a file
// of another version is refused with both numbers named.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/InputEvent.h"

namespace platform::replay {

inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr unsigned char kSignature[8] = {0x89, 'T', 'W', 'R', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kPreambleBytes = sizeof kSignature + 2;  // signature and version
inline constexpr std::size_t kChunkOverhead = 1 + 4 + 4;              // tag, length, CRC
inline constexpr std::int64_t kCheckpointEvery = 600;                 // frames between checkpoints
// The file name extension recordings get when the program names them.
inline constexpr const char* kExtension = ".twreplay";

enum class ChunkTag : std::uint8_t { Header = 'H', Preferences = 'P', Frames = 'F', Checkpoint = 'C', End = 'E' };
enum class CheckpointReason : std::uint8_t { Start = 1, Periodic = 2, SceneLoad = 3, End = 4 };
enum class EndReason : std::uint8_t { Done = 1, ScriptFailed = 2, FatalSignal = 3, Stopped = 4 };

namespace op {
inline constexpr std::uint8_t kFrameEnd = 0x00;
inline constexpr std::uint8_t kStep = 0x01;
inline constexpr std::uint8_t kIdle = 0x02;
inline constexpr std::uint8_t kClock = 0x03;
inline constexpr std::uint8_t kBeforeFrame = 0x40;
inline constexpr std::uint8_t kInFrame = 0x80;
}  // namespace op

// ---- bytes -----------------------------------------------------------------------------------

[[nodiscard]] std::uint32_t crc32(std::span<const unsigned char> bytes, std::uint32_t crc = 0) noexcept;

// Appends to a byte buffer; after warm-up (its capacity reached once) it allocates nothing.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<unsigned char>& out) noexcept : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void varint(std::uint64_t v);
  void svarint(std::int64_t v);
  void f32(float v);
  void str(std::string_view s);

 private:
  std::vector<unsigned char>& out_;
};

// Reads what ByteWriter wrote; any read past the end sets failed() and returns zeros.
class ByteReader {
 public:
  explicit ByteReader(std::span<const unsigned char> bytes) noexcept : bytes_(bytes) {}
  std::uint8_t u8() noexcept;
  std::uint16_t u16() noexcept;
  std::uint32_t u32() noexcept;
  std::uint64_t u64() noexcept;
  std::uint64_t varint() noexcept;
  std::int64_t svarint() noexcept;
  float f32() noexcept;
  std::string_view str() noexcept;
  [[nodiscard]] bool failed() const noexcept { return failed_; }
  [[nodiscard]] bool atEnd() const noexcept { return at_ >= bytes_.size(); }
  [[nodiscard]] std::size_t offset() const noexcept { return at_; }
  [[nodiscard]] std::span<const unsigned char> rest() const noexcept { return bytes_.subspan(at_); }

 private:
  std::span<const unsigned char> take(std::size_t n) noexcept;
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// ---- frames ----------------------------------------------------------------------------------

// Writes the operations of 'F' chunks. Frames without input at an unchanged step become one
// idle run, written when the next input or the chunk's end comes.
class FrameWriter {
 public:
  explicit FrameWriter(std::vector<unsigned char>& out) noexcept : out_(out) {}
  // Starts a chunk's operations for the frames from `firstFrame` on in the (emptied) buffer.
  void beginChunk(std::int64_t firstFrame);
  void input(const InputEvent& e, InputPhase phase);
  void clock(std::int64_t secondsSince1970);
  // The frame's inputs are all written; `step` is the frame's real step.
  void endFrame(float step);
  // Writes a pending idle run.
  void flushIdle();
  // Bytes of the buffer that hold whole frames (inputs of a frame under way come after them).
  [[nodiscard]] std::size_t wholeBytes() const noexcept { return whole_; }
  // Bytes of the chunk's start (its first frame's number) before any operation.
  [[nodiscard]] std::size_t headBytes() const noexcept { return head_; }
  // Frames without input ended since the last operation written, not yet in the buffer.
  [[nodiscard]] std::int64_t idleFrames() const noexcept { return idle_; }
  // The step written last (a frame whose step differs writes it).
  [[nodiscard]] float step() const noexcept { return step_; }
  [[nodiscard]] bool frameHasOperations() const noexcept { return frameOps_; }
  // Moves the inputs of the frame under way (after wholeBytes) into a new chunk starting at
  // `firstFrame`, using `scratch`; the whole frames before them are dropped from the buffer.
  void carryOver(std::int64_t firstFrame, std::vector<unsigned char>& scratch);

 private:
  void beforeOperation();
  std::vector<unsigned char>& out_;
  float step_ = 0.0f;  // as a reader starts
  std::int64_t idle_ = 0;
  std::int64_t clock_ = 0;
  bool frameOps_ = false;
  std::size_t whole_ = 0;
  std::size_t head_ = 0;
};

// Encodes an input's operation (without the phase) into `out`, which holds at least
// kMaxInputBytes; returns the bytes used. Used where a buffer must not grow (a signal handler).
inline constexpr std::size_t kMaxInputBytes = 48;
std::size_t encodeInput(const InputEvent& e, InputPhase phase, unsigned char* out) noexcept;

// One frame as read back.
struct FrameView {
  float step = 0.0f;
  std::span<const unsigned char> operations;  // its inputs and clock readings, in order
  bool ran = true;                            // false: inputs before a frame that never ran
};

// Walks the frames of the concatenated operations of a recording's 'F' chunks. Allocates nothing.
class FrameCursor {
 public:
  explicit FrameCursor(std::span<const unsigned char> operations) noexcept : ops_(operations) {}
  // The next frame; false at the end (or on bad bytes: see failed()).
  bool next(FrameView& frame) noexcept;
  [[nodiscard]] bool failed() const noexcept { return failed_; }

 private:
  std::span<const unsigned char> ops_;
  std::size_t at_ = 0;
  float step_ = 0.0f;
  std::int64_t idleLeft_ = 0;
  bool failed_ = false;
};

// One operation of a frame's list.
struct FrameOperation {
  enum class Kind : std::uint8_t { Input, Clock } kind = Kind::Input;
  InputEvent input;
  InputPhase phase = InputPhase::BeforeFrame;
  std::int64_t clockDelta = 0;
};
// Decodes the operations of one frame in order: false at their end or on bad bytes.
class OperationReader {
 public:
  explicit OperationReader(std::span<const unsigned char> operations) noexcept : reader_(operations) {}
  bool next(FrameOperation& op) noexcept;
  [[nodiscard]] bool failed() const noexcept { return reader_.failed(); }

 private:
  ByteReader reader_;
};

// ---- files -----------------------------------------------------------------------------------

struct PreferenceEntry {
  enum class Type : std::uint8_t { Int = 1, Float = 2, String = 3 };
  std::string key;
  Type type = Type::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

struct RecordingHeader {
  std::string build;
  std::uint64_t seed = 0;
  int outputWidth = 1280;
  int outputHeight = 720;
  bool window = false;
  std::vector<std::string> arguments;  // command line words that affect play
};

struct Checkpoint {
  std::int64_t frame = 0;
  std::uint64_t hash = 0;
  CheckpointReason reason = CheckpointReason::Periodic;
  std::string scene;
};

struct RecordingEnd {
  std::int64_t frames = 0;
  EndReason reason = EndReason::Done;
  std::string message;
  int line = 0;          // the script line that failed; 0: none
  std::string lineText;  // its text
};

// A whole recording, read and checked.
struct Recording {
  RecordingHeader header;
  std::vector<PreferenceEntry> preferences;
  std::vector<unsigned char> operations;  // every 'F' chunk's operations, in order
  std::vector<Checkpoint> checkpoints;    // in frame order
  std::vector<std::int64_t> clockReadings;
  std::int64_t frames = 0;  // frames that ran
  std::optional<RecordingEnd> end;
  bool cutShort = false;  // the file ended inside a chunk
};

// Reads and checks `bytes` (a whole file). False with `error` saying why, naming the versions
// when the file is of another one.
[[nodiscard]] bool parseRecording(std::span<const unsigned char> bytes, Recording& out, std::string& error);
// Reads the file at `path`; errors start with the path.
[[nodiscard]] bool readRecording(const std::string& path, Recording& out, std::string& error);

// Chunk bytes, for writers.
void appendChunk(std::vector<unsigned char>& file, ChunkTag tag, std::span<const unsigned char> payload);
void appendPreamble(std::vector<unsigned char>& file, std::uint16_t version = kFormatVersion);
[[nodiscard]] std::vector<unsigned char> headerPayload(const RecordingHeader& header);
[[nodiscard]] std::vector<unsigned char> preferencesPayload(std::span<const PreferenceEntry> entries);
[[nodiscard]] std::vector<unsigned char> checkpointPayload(const Checkpoint& checkpoint);
[[nodiscard]] std::vector<unsigned char> endPayload(const RecordingEnd& end);
// The whole file of `recording` as one 'F' chunk among its checkpoints (tools and tests rewrite
// recordings with it).
[[nodiscard]] std::vector<unsigned char> encodeRecording(const Recording& recording,
                                                         std::uint16_t version = kFormatVersion);

[[nodiscard]] const char* endReasonText(EndReason reason) noexcept;

}  // namespace platform::replay
