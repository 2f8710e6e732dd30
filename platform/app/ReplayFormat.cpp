/*
 * Turns a recorded session into bytes and back. A file is a signature and version followed by
 * chunks, each with a tag, a length, a payload and a checksum. FrameWriter packs inputs, clock
 * readings and step lengths into the operations of a Frames chunk; on the way back FrameCursor
 * cuts them into frames and OperationReader decodes what one frame holds. ByteWriter and
 * ByteReader supply the little-endian and variable-length numbers beneath, and a reader that has
 * failed stays failed, so callers can read several values and check once. Each writer has a reader
 * here that must follow the same field order, so the two change together.
 */
#include "platform/app/ReplayFormat.h"

#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform::replay {
namespace {

// Entry n is the CRC-32 remainder of the single byte n, using the bit-reversed polynomial. It is
// worked out at compile time and lets crc32 go a byte at a time instead of a bit at a time.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Copies the float's bits unchanged, so a value comes back exactly as it was, including a NaN or a
// negative zero.
std::uint32_t floatBits(float v) noexcept {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Kinds run from 1 to 22 and 0 is none. An operation byte keeps the kind in its low six bits, so
// values above 63 would not fit.
constexpr bool validKind(std::uint8_t k) noexcept { return k >= 1 && k < kInputKindCount; }

// The payload of an input of `kind` (the operation byte already read).
bool readInput(ByteReader& r, InputKind kind, InputEvent& e) noexcept {
  // OperationReader reuses one event for many operations, so whatever this kind does not carry
  // must be cleared first. The cases below mirror encodeInput, field for field.
  e = {};
  e.kind = kind;
  switch (kind) {
    case InputKind::WindowSize:
      e.a = static_cast<std::int32_t>(r.varint());
      e.b = static_cast<std::int32_t>(r.varint());
      break;
    case InputKind::KeyDown:
    case InputKind::KeyRepeat:
    case InputKind::KeyUp: e.a = static_cast<std::int32_t>(r.varint()); break;
    case InputKind::Text: {
      const std::string_view text = r.str();
      // Checked before the copy, since the length comes from the file. At most 31 of the 32 bytes
      // are filled, so the cleared last byte still ends the text.
      if (text.size() > static_cast<std::size_t>(InputEvent::kTextBytes)) return false;
      std::memcpy(e.text, text.data(), text.size());
      e.length = static_cast<std::uint8_t>(text.size());
      break;
    }
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove:
      e.x = r.f32();
      e.y = r.f32();
      break;
    case InputKind::FingerDown:
    case InputKind::FingerMove:
    case InputKind::FingerUp:
      e.touch = r.svarint();
      e.finger = r.svarint();
      e.x = r.f32();
      e.y = r.f32();
      break;
    case InputKind::PadAxis:
      e.a = r.u8();
      e.b = static_cast<std::int32_t>(r.svarint());
      break;
    case InputKind::PadButtonDown:
    case InputKind::PadButtonUp: e.a = r.u8(); break;
    case InputKind::Command:
      e.a = r.u8();
      e.b = static_cast<std::int32_t>(r.svarint());
      break;
    // The remaining kinds, such as Quit or FocusLost, are complete with their operation byte.
    default: break;
  }
  return !r.failed();
}

// Writes into a fixed array (for encodeInput, which must not allocate).
struct FixedBytes {
  // There is no bounds check: whoever supplies the array must make it large enough for the longest
  // input.
  unsigned char* out;
  std::size_t n = 0;
  void u8(std::uint8_t v) noexcept { out[n++] = v; }
  // Seven bits per byte, lowest first, with the high bit set while more follow. 300 becomes AC 02:
  // its low seven bits are 2C, plus 80 for "more", then 300 >> 7 = 2. The encoding must stay the
  // same as ByteWriter's, since ByteReader reads both.
  void varint(std::uint64_t v) noexcept {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without this, -1 would take ten bytes.
  void svarint(std::int64_t v) noexcept {
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void f32(float v) noexcept {
    const std::uint32_t bits = floatBits(v);
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
};

bool parseUnsigned(std::string_view text, std::uint64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parseSize(std::string_view text, int& w, int& h) {
  const std::size_t x = text.find('x');
  std::uint64_t a = 0, b = 0;
  if (x == std::string_view::npos || !parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b))
    return false;
  // w and h are set only when both sides are within 1 to 65535; otherwise they keep their values.
  if (a < 1 || b < 1 || a > 65535 || b > 65535) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

// ---- bytes -----------------------------------------------------------------------------------

std::uint32_t crc32(std::span<const unsigned char> bytes, std::uint32_t crc) noexcept {
  // The inversion here and at the return cancel out between calls, so passing an earlier result as
  // crc continues it: crc32(b, crc32(a)) equals the checksum of a followed by b. Empty input
  // returns crc unchanged.
  crc = ~crc;
  for (unsigned char b : bytes) crc = kCrcTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void ByteWriter::u16(std::uint16_t v) {
  u8(static_cast<std::uint8_t>(v));
  u8(static_cast<std::uint8_t>(v >> 8));
}
void ByteWriter::u32(std::uint32_t v) {
  // Lowest byte first whatever the machine's own order, so a recording can move between machines.
  for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}
void ByteWriter::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}
// A 64-bit value takes at most ten bytes, the limit ByteReader::varint enforces.
void ByteWriter::varint(std::uint64_t v) {
  while (v >= 0x80) {
    u8(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  u8(static_cast<std::uint8_t>(v));
}
void ByteWriter::svarint(std::int64_t v) {
  varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}
void ByteWriter::f32(float v) { u32(floatBits(v)); }
// Length first, then the raw bytes with no terminator, so a string may contain zero bytes.
void ByteWriter::str(std::string_view s) {
  varint(s.size());
  out_.insert(out_.end(), s.begin(), s.end());
}

// All or nothing: too few bytes left gives an empty span and marks the reader failed, after which
// every later take fails too. The test subtracts from the size because at_ + n could wrap for a
// huge n.
std::span<const unsigned char> ByteReader::take(std::size_t n) noexcept {
  if (failed_ || bytes_.size() - at_ < n) {
    failed_ = true;
    at_ = bytes_.size();
    return {};
  }
  const auto out = bytes_.subspan(at_, n);
  at_ += n;
  return out;
}
std::uint8_t ByteReader::u8() noexcept {
  const auto b = take(1);
  // A failed read yields 0, as do the wider reads below, so a 0 means something only once failed()
  // has been checked.
  return b.empty() ? 0 : b[0];
}
std::uint16_t ByteReader::u16() noexcept {
  const auto b = take(2);
  return b.empty() ? 0 : static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
std::uint32_t ByteReader::u32() noexcept {
  const auto b = take(4);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < b.size(); ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
  return v;
}
std::uint64_t ByteReader::u64() noexcept {
  const auto b = take(8);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < b.size(); ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  return v;
}
std::uint64_t ByteReader::varint() noexcept {
  std::uint64_t v = 0;
  // Shifts 0 to 63 in steps of 7 allow ten bytes. If the tenth still says that more follow, the
  // number is refused.
  for (int shift = 0; shift < 64; shift += 7) {
    const auto b = take(1);
    if (b.empty()) return 0;
    v |= static_cast<std::uint64_t>(b[0] & 0x7F) << shift;
    if ((b[0] & 0x80) == 0) return v;
  }
  failed_ = true;  // more than ten bytes: not a varint we wrote
  return 0;
}
std::int64_t ByteReader::svarint() noexcept {
  const std::uint64_t z = varint();
  // Undoes the sign folding: for z = 3, 1 ^ -1 gives -2; for z = 2, 1 ^ 0 gives 1.
  return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
}
float ByteReader::f32() noexcept {
  const std::uint32_t bits = u32();
  float v = 0.0f;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
std::string_view ByteReader::str() noexcept {
  const std::uint64_t n = varint();
  // Compared as 64 bits before the cast below. Where size_t has 32 bits, a huge length would
  // otherwise be cut to a small one and pass.
  if (n > bytes_.size()) {
    failed_ = true;
    return {};
  }
  const auto b = take(static_cast<std::size_t>(n));
  // The view points into the reader's bytes, so it must be copied if it is to outlive them.
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// ---- frames ----------------------------------------------------------------------------------

std::size_t encodeInput(const InputEvent& e, InputPhase phase, unsigned char* out) noexcept {
  // `out` must hold the longest encoding, which is a full Text: 1 operation byte + 1 length byte +
  // 31 bytes = 33. A finger event needs at most 1 + 10 + 10 + 4 + 4 = 29.
  FixedBytes w{out};
  w.u8(static_cast<std::uint8_t>((phase == InputPhase::InFrame ? op::kInFrame : op::kBeforeFrame) |
                                 static_cast<std::uint8_t>(e.kind)));
  switch (e.kind) {
    case InputKind::WindowSize:
      // Going through uint32_t keeps a negative value to five bytes instead of ten; the reader's
      // cast to int32_t restores it.
      w.varint(static_cast<std::uint32_t>(e.a));
      w.varint(static_cast<std::uint32_t>(e.b));
      break;
    case InputKind::KeyDown:
    case InputKind::KeyRepeat:
    case InputKind::KeyUp: w.varint(static_cast<std::uint32_t>(e.a)); break;
    case InputKind::Text: {
      // Clamps the length so that a wrong one can neither read past e.text nor overrun `out`.
      const std::size_t n = e.length <= InputEvent::kTextBytes ? e.length : InputEvent::kTextBytes;
      w.varint(n);
      for (std::size_t i = 0; i < n; ++i) w.u8(static_cast<std::uint8_t>(e.text[i]));
      break;
    }
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove:
      w.f32(e.x);
      w.f32(e.y);
      break;
    case InputKind::FingerDown:
    case InputKind::FingerMove:
    case InputKind::FingerUp:
      w.svarint(e.touch);
      w.svarint(e.finger);
      w.f32(e.x);
      w.f32(e.y);
      break;
    case InputKind::PadAxis:
      // One byte holds the axis, so only 0 to 255 come back unchanged.
      w.u8(static_cast<std::uint8_t>(e.a));
      w.svarint(e.b);
      break;
    case InputKind::PadButtonDown:
    case InputKind::PadButtonUp: w.u8(static_cast<std::uint8_t>(e.a)); break;
    case InputKind::Command:
      w.u8(static_cast<std::uint8_t>(e.a));
      w.svarint(e.b);
      break;
    default: break;
  }
  return w.n;
}

// whole_ marks the end of the last finished frame and head_ the end of this leading frame number.
// Both are equal while the chunk has no frames.
void FrameWriter::beginChunk(std::int64_t firstFrame) {
  out_.clear();
  ByteWriter(out_).varint(static_cast<std::uint64_t>(firstFrame));
  whole_ = head_ = out_.size();
}

void FrameWriter::carryOver(std::int64_t firstFrame, std::vector<unsigned char>& scratch) {
  // Bytes after whole_ belong to a frame that has not ended. They move into the next chunk because
  // parseRecording reads each chunk with a fresh cursor and would not join a split frame. The
  // finished part must have been taken already, as beginChunk clears the buffer.
  scratch.assign(out_.begin() + static_cast<std::ptrdiff_t>(whole_), out_.end());
  beginChunk(firstFrame);
  out_.insert(out_.end(), scratch.begin(), scratch.end());
}

void FrameWriter::beforeOperation() {
  // Quiet frames counted so far came before this operation, so they have to be written first. From
  // here to the end of the frame idle_ stays 0, which keeps flushIdle from moving whole_ into an
  // unfinished frame.
  if (!frameOps_) flushIdle();
  frameOps_ = true;
}

void FrameWriter::input(const InputEvent& e, InputPhase phase) {
  beforeOperation();
  unsigned char bytes[kMaxInputBytes];
  const std::size_t n = encodeInput(e, phase, bytes);
  out_.insert(out_.end(), bytes, bytes + n);
}

void FrameWriter::clock(std::int64_t secondsSince1970) {
  beforeOperation();
  ByteWriter w(out_);
  w.u8(op::kClock);
  // Stores the difference from the previous reading: 1000 then 1003 writes 3 for the second.
  // clock_ runs on across chunks, and parseRecording likewise carries on from its last reading.
  w.svarint(secondsSince1970 - clock_);
  clock_ = secondsSince1970;
}

// A frame without operations and with an unchanged step is only counted. Five such frames whose
// step is new at the first, then one with an input, come out as: step, frame end, idle 4, input,
// frame end.
void FrameWriter::endFrame(float step) {
  const bool sameStep = floatBits(step) == floatBits(step_);
  if (!frameOps_ && sameStep) {
    ++idle_;
    return;
  }
  // A frame with operations had its idle run written by beforeOperation, before its first one.
  if (!frameOps_) flushIdle();
  ByteWriter w(out_);
  // The step follows the frame's inputs but precedes its end mark, so the cursor applies it to
  // this same frame.
  if (!sameStep) {
    w.u8(op::kStep);
    w.f32(step);
    step_ = step;
  }
  w.u8(op::kFrameEnd);
  frameOps_ = false;
  whole_ = out_.size();
}

// Has to run before a chunk's bytes are taken, or the frames still being counted would be missing
// from it. A single idle frame is written as a plain frame end, one byte instead of two.
void FrameWriter::flushIdle() {
  if (idle_ == 0) return;
  ByteWriter w(out_);
  if (idle_ == 1) {
    w.u8(op::kFrameEnd);
  } else {
    w.u8(op::kIdle);
    w.varint(static_cast<std::uint64_t>(idle_));
  }
  idle_ = 0;
  whole_ = out_.size();
}

// False means either the end of the operations or damage; failed() tells which. The view's
// operations point into ops_ and are not copied.
bool FrameCursor::next(FrameView& frame) noexcept {
  if (failed_) return false;
  // An idle run is handed out one frame per call: a run of 4 returns the first when it is read and
  // leaves 3 for here.
  if (idleLeft_ > 0) {
    --idleLeft_;
    frame = {step_, {}, true};
    return true;
  }
  if (at_ >= ops_.size()) return false;
  // The reader starts at this frame, so its offsets count from `start` and must have it added to
  // give a position in ops_.
  ByteReader r(ops_.subspan(at_));
  const std::size_t start = at_;
  auto fail = [this] {
    failed_ = true;
    return false;
  };
  while (!r.atEnd()) {
    const std::size_t opAt = r.offset();
    const std::uint8_t b = r.u8();
    if (b == op::kFrameEnd) {
      at_ = start + r.offset();
      frame = {step_, ops_.subspan(start, opAt), true};
      return true;
    }
    if (b == op::kStep) {
      // Kept in the cursor, so the step lasts for later frames until another one is read.
      step_ = r.f32();
    } else if (b == op::kIdle) {
      if (opAt != 0) return fail();  // an idle run starts a frame
      const std::uint64_t n = r.varint();
      if (r.failed() || n < 1) return fail();
      at_ = start + r.offset();
      idleLeft_ = static_cast<std::int64_t>(n) - 1;
      frame = {step_, {}, true};
      return true;
    } else if (b == op::kClock) {
      (void)r.svarint();
    } else if ((b & (op::kBeforeFrame | op::kInFrame)) != 0 && (b & 0xC0) != 0xC0 && validKind(b & 0x3F)) {
      // Decoded here only to check it and step over it, since its length depends on its kind.
      // OperationReader decodes it again for use.
      InputEvent e;
      if (!readInput(r, static_cast<InputKind>(b & 0x3F), e)) return fail();
    } else {
      return fail();
    }
    if (r.failed()) return fail();
  }
  // Inputs with no frame end after them: handled before a frame that never ran.
  at_ = ops_.size();
  frame = {step_, ops_.subspan(start), false};
  return true;
}

bool OperationReader::next(FrameOperation& o) noexcept {
  // Step operations are skipped because FrameCursor has already put their value into the frame's
  // view. What comes out is inputs and clock readings, in recorded order.
  while (!reader_.atEnd()) {
    const std::uint8_t b = reader_.u8();
    if (b == op::kStep) {
      (void)reader_.f32();
      continue;
    }
    if (b == op::kClock) {
      o.kind = FrameOperation::Kind::Clock;
      // This is a difference, not a time: the caller has to keep the running sum, as
      // parseRecording does.
      o.clockDelta = reader_.svarint();
      return !reader_.failed();
    }
    if ((b & 0xC0) == 0 || (b & 0xC0) == 0xC0 || !validKind(b & 0x3F)) return false;
    o.kind = FrameOperation::Kind::Input;
    o.phase = (b & op::kInFrame) ? InputPhase::InFrame : InputPhase::BeforeFrame;
    return readInput(reader_, static_cast<InputKind>(b & 0x3F), o.input);
  }
  return false;
}

// ---- files -----------------------------------------------------------------------------------

void appendPreamble(std::vector<unsigned char>& file, std::uint16_t version) {
  // The version follows the signature at bytes 8 and 9, outside any chunk, so it can be read
  // before anything that depends on it.
  file.insert(file.end(), std::begin(kSignature), std::end(kSignature));
  ByteWriter(file).u16(version);
}

// Adds nine bytes around the payload: tag 1, length 4, checksum 4. A 3-byte payload makes a
// 12-byte chunk. The payload must not lie inside `file`, whose storage may move as it grows.
void appendChunk(std::vector<unsigned char>& file, ChunkTag tag, std::span<const unsigned char> payload) {
  const std::size_t at = file.size();
  ByteWriter w(file);
  w.u8(static_cast<std::uint8_t>(tag));
  w.u32(static_cast<std::uint32_t>(payload.size()));
  file.insert(file.end(), payload.begin(), payload.end());
  // The checksum covers the tag and length as well as the payload, starting at this chunk and not
  // at the start of the file.
  w.u32(crc32(std::span<const unsigned char>(file).subspan(at)));
}

std::vector<unsigned char> headerPayload(const RecordingHeader& h) {
  std::vector<unsigned char> out;
  ByteWriter w(out);
  // The header is pairs of text, and parseHeader passes over keys it does not know. "arg" repeats
  // once per word, and its order is the command line's order.
  auto pair = [&w](std::string_view key, std::string_view value) {
    w.str(key);
    w.str(value);
  };
  pair("build", h.build);
  pair("seed", std::to_string(h.seed));
  pair("output", std::to_string(h.outputWidth) + "x" + std::to_string(h.outputHeight));
  pair("window", h.window ? "1" : "0");
  for (const std::string& a : h.arguments) pair("arg", a);
  return out;
}

std::vector<unsigned char> preferencesPayload(std::span<const PreferenceEntry> entries) {
  std::vector<unsigned char> out;
  ByteWriter w(out);
  w.varint(entries.size());
  for (const PreferenceEntry& e : entries) {
    w.str(e.key);
    // The type byte decides which value follows, and only that one is written. parsePreferences
    // expects 1 for Int, 2 for Float and 3 for String.
    w.u8(static_cast<std::uint8_t>(e.type));
    if (e.type == PreferenceEntry::Type::Int) w.svarint(e.intValue);
    if (e.type == PreferenceEntry::Type::Float) w.f32(e.floatValue);
    if (e.type == PreferenceEntry::Type::String) w.str(e.stringValue);
  }
  return out;
}

std::vector<unsigned char> checkpointPayload(const Checkpoint& c) {
  std::vector<unsigned char> out;
  ByteWriter w(out);
  w.varint(static_cast<std::uint64_t>(c.frame));
  // Fixed width, because a hash usually has its high bits in use and would take up to ten bytes as
  // a varint.
  w.u64(c.hash);
  w.u8(static_cast<std::uint8_t>(c.reason));
  w.str(c.scene);
  return out;
}

std::vector<unsigned char> endPayload(const RecordingEnd& e) {
  std::vector<unsigned char> out;
  ByteWriter w(out);
  w.varint(static_cast<std::uint64_t>(e.frames));
  w.u8(static_cast<std::uint8_t>(e.reason));
  w.str(e.message);
  w.varint(static_cast<std::uint64_t>(e.line));
  w.str(e.lineText);
  return out;
}

// Writes one Frames chunk starting at frame 0 and all checkpoints after it, an order
// parseRecording accepts because a checkpoint may not name a frame that has not been read yet.
// `version` changes only the number in the preamble, not the layout.
std::vector<unsigned char> encodeRecording(const Recording& r, std::uint16_t version) {
  std::vector<unsigned char> file;
  appendPreamble(file, version);
  appendChunk(file, ChunkTag::Header, headerPayload(r.header));
  appendChunk(file, ChunkTag::Preferences, preferencesPayload(r.preferences));
  std::vector<unsigned char> frames;
  ByteWriter(frames).varint(0);
  frames.insert(frames.end(), r.operations.begin(), r.operations.end());
  appendChunk(file, ChunkTag::Frames, frames);
  for (const Checkpoint& c : r.checkpoints) appendChunk(file, ChunkTag::Checkpoint, checkpointPayload(c));
  if (r.end) appendChunk(file, ChunkTag::End, endPayload(*r.end));
  return file;
}

const char* endReasonText(EndReason reason) noexcept {
  switch (reason) {
    case EndReason::Done: return "ended";
    case EndReason::ScriptFailed: return "failed a scripted expectation";
    case EndReason::FatalSignal: return "died of a fatal signal";
    case EndReason::Stopped: return "was stopped by a signal";
  }
  // Reached for a reason outside the enum, which is possible because parseRecording casts the
  // file's byte without checking it.
  return "ended";
}

namespace {

bool parseHeader(std::span<const unsigned char> payload, RecordingHeader& h, std::string& error) {
  ByteReader r(payload);
  bool haveSeed = false, haveOutput = false;
  while (!r.atEnd()) {
    const std::string_view key = r.str();
    const std::string_view value = r.str();
    if (r.failed()) break;
    if (key == "build") {
      h.build = value;
    } else if (key == "seed") {
      haveSeed = parseUnsigned(value, h.seed);
    } else if (key == "output") {
      haveOutput = parseSize(value, h.outputWidth, h.outputHeight);
    } else if (key == "window") {
      h.window = value == "1";
    } else if (key == "arg") {
      h.arguments.emplace_back(value);
    }
  }
  if (r.failed() || !haveSeed || !haveOutput) {
    error = "damaged: its header has no seed or output size";
    return false;
  }
  return true;
}

bool parsePreferences(std::span<const unsigned char> payload, std::vector<PreferenceEntry>& out) {
  ByteReader r(payload);
  const std::uint64_t n = r.varint();
  // An entry takes more than one byte, so a count above the payload's size cannot be true and is
  // refused before the loop.
  if (n > payload.size()) return false;
  out.clear();
  for (std::uint64_t i = 0; i < n && !r.failed(); ++i) {
    PreferenceEntry e;
    e.key = r.str();
    const std::uint8_t type = r.u8();
    if (type == 1) {
      e.type = PreferenceEntry::Type::Int;
      e.intValue = static_cast<std::int32_t>(r.svarint());
    } else if (type == 2) {
      e.type = PreferenceEntry::Type::Float;
      e.floatValue = r.f32();
    } else if (type == 3) {
      e.type = PreferenceEntry::Type::String;
      e.stringValue = r.str();
    } else {
      return false;
    }
    out.push_back(std::move(e));
  }
  // Bytes left over count as damage just as missing ones do.
  return !r.failed() && r.atEnd();
}

}  // namespace

// A file that ends in the middle of a chunk is still accepted, with cutShort set and everything
// before that point kept, whereas a wrong checksum or a chunk out of place is an error. After an
// error `out` may be partly filled.
bool parseRecording(std::span<const unsigned char> bytes, Recording& out, std::string& error) {
  out = {};
  if (bytes.size() < kPreambleBytes || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    error = "not a Twistrel recording (no recording signature at its start)";
    return false;
  }
  const std::uint16_t version = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  if (version != kFormatVersion) {
    error = "a recording of format version " + std::to_string(version) + ", made by " +
            (version < kFormatVersion ? "an older" : "a newer") + " build; this build plays format version " +
            std::to_string(kFormatVersion) + " only" +
            (version < kFormatVersion ? " (record the session again with this build)" : "");
    return false;
  }
  std::size_t at = kPreambleBytes;
  bool haveHeader = false, tail = false;
  while (at < bytes.size()) {
    if (bytes.size() - at < kChunkOverhead) {
      out.cutShort = true;
      break;
    }
    ByteReader head(bytes.subspan(at, 5));
    const auto tag = static_cast<ChunkTag>(head.u8());
    const std::uint32_t length = head.u32();
    // The length comes from the file, so it is tested before any slice is taken. The overhead is
    // known to fit from the check above, so the subtraction cannot wrap.
    if (bytes.size() - at - kChunkOverhead < length) {
      out.cutShort = true;
      break;
    }
    const auto payload = bytes.subspan(at + 5, length);
    const std::uint32_t crc = ByteReader(bytes.subspan(at + 5 + length, 4)).u32();
    if (crc32(bytes.subspan(at, 5 + length)) != crc) {
      error = "damaged: the chunk at byte " + std::to_string(at) + " fails its checksum";
      return false;
    }
    // Moved on before the switch, so each case, including a skipped unknown tag, continues at the
    // next chunk.
    at += kChunkOverhead + length;
    if (!haveHeader && tag != ChunkTag::Header) {
      error = "damaged: its first chunk is not the header";
      return false;
    }
    if (out.end) {
      error = "damaged: a chunk follows its end";
      return false;
    }
    switch (tag) {
      case ChunkTag::Header:
        if (haveHeader) {
          error = "damaged: two headers";
          return false;
        }
        if (!parseHeader(payload, out.header, error)) return false;
        haveHeader = true;
        break;
      case ChunkTag::Preferences:
        if (!parsePreferences(payload, out.preferences)) {
          error = "damaged: its saved preferences cannot be read";
          return false;
        }
        break;
      case ChunkTag::Frames: {
        ByteReader r(payload);
        const auto first = static_cast<std::int64_t>(r.varint());
        // Frames chunks must join without a gap or overlap: after one that starts at 0 and holds
        // 120 frames, the next must start at 120. Nothing may follow a tail, the inputs of a frame
        // that never ended.
        if (r.failed() || first != out.frames || tail) {
          error = "damaged: its frames go on at frame " + std::to_string(first) + " after frame " +
                  std::to_string(out.frames);
          return false;
        }
        const auto ops = r.rest();
        FrameCursor frames(ops);
        FrameView frame;
        // Continues from the last reading of the previous Frames chunk, as the writer's
        // differences do.
        std::int64_t clock = out.clockReadings.empty() ? 0 : out.clockReadings.back();
        while (frames.next(frame)) {
          if (!frame.ran) tail = true;
          OperationReader reader(frame.operations);
          FrameOperation o;
          while (reader.next(o))
            if (o.kind == FrameOperation::Kind::Clock) out.clockReadings.push_back(clock += o.clockDelta);
          if (reader.failed()) break;
          if (frame.ran) ++out.frames;
        }
        if (frames.failed()) {
          error = "damaged: unreadable frames after frame " + std::to_string(out.frames);
          return false;
        }
        // The chunks' operations are joined without their leading frame numbers, so a single
        // cursor can run through the whole session and carry the step across chunk borders.
        out.operations.insert(out.operations.end(), ops.begin(), ops.end());
        break;
      }
      case ChunkTag::Checkpoint: {
        ByteReader r(payload);
        Checkpoint c;
        c.frame = static_cast<std::int64_t>(r.varint());
        c.hash = r.u64();
        c.reason = static_cast<CheckpointReason>(r.u8());
        c.scene = r.str();
        // Checkpoints must come in frame order, though two may share a frame, and each must follow
        // the frames it covers.
        if (r.failed() || c.frame > out.frames ||
            (!out.checkpoints.empty() && c.frame < out.checkpoints.back().frame)) {
          error = "damaged: a checkpoint out of place at byte " + std::to_string(at);
          return false;
        }
        out.checkpoints.push_back(std::move(c));
        break;
      }
      case ChunkTag::End: {
        ByteReader r(payload);
        RecordingEnd e;
        e.frames = static_cast<std::int64_t>(r.varint());
        e.reason = static_cast<EndReason>(r.u8());
        e.message = r.str();
        // The script line and its text are optional: a payload that stops after the message leaves
        // both at their defaults.
        if (!r.atEnd()) {
          e.line = static_cast<int>(r.varint());
          e.lineText = r.str();
        }
        if (r.failed() || e.frames != out.frames) {
          error = "damaged: its end names frame " + std::to_string(e.frames) + " of " + std::to_string(out.frames);
          return false;
        }
        out.end = std::move(e);
        break;
      }
      default: break;  // a chunk of a kind this build does not know is skipped
    }
  }
  // Also reached when the file was cut before its header was complete, so a short file is accepted
  // only if its header survived.
  if (!haveHeader) {
    error = "damaged: no header";
    return false;
  }
  return true;
}

bool readRecording(const std::string& path, Recording& out, std::string& error) {
  std::error_code ec;
  // Tested first because on some systems a directory opens as a stream and fails only when read.
  // The error_code overloads keep these checks from throwing.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read '" + path + "' (is a directory)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "' (" + (std::filesystem::exists(path, ec) ? "no permission" : "no such file") +
            ")";
    return false;
  }
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  if (!parseRecording(bytes, out, error)) {
    // The messages of parseRecording are worded to follow "is", as in "'run.twreplay' is damaged:
    // no header".
    error = "'" + path + "' is " + error;
    return false;
  }
  return true;
}

}  // namespace platform::replay
