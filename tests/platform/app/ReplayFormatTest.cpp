// The recording format: frames written and read back input for input, idle runs and steps
// exact; a file cut anywhere reads up to its last whole chunk; damage and other versions refused.
#include "platform/app/ReplayFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::replay;

namespace {

// What a and b mean depends on the kind: the two sides of a window size, an axis and its position,
// or a command and its argument. Fields not set here keep InputEvent's own defaults.
InputEvent input(InputKind kind, std::int32_t a = 0, std::int32_t b = 0) {
  InputEvent e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}

// Finger 0 stands for the mouse and leaves the touch id at 0 too. Any other finger gets a negative
// touch id, so each finger event also tests that the sign survives.
InputEvent at(InputKind kind, float x, float y, std::int64_t finger = 0) {
  InputEvent e = input(kind);
  e.x = x;
  e.y = y;
  e.touch = finger == 0 ? 0 : -7;  // SDL's ids are 64-bit and may be negative
  e.finger = finger;
  return e;
}

// The text is kept as bytes with a length and no closing NUL, so the length counts bytes and not
// characters: "Zo\xC3\xAB" is 4.
InputEvent text(const char* utf8) {
  InputEvent e = input(InputKind::Text);
  e.length = static_cast<std::uint8_t>(std::strlen(utf8));
  std::memcpy(e.text, utf8, e.length);
  return e;
}

// The coordinates are compared by their bytes because == calls -0.0f and 0.0f equal, and a
// recording has to return the exact value. Text is compared up to its length only, so whatever
// lies behind it in the buffer does not count.
bool sameInput(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.a == b.a && a.b == b.b && a.touch == b.touch && a.finger == b.finger &&
         std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
         std::string_view(a.text, a.length) == std::string_view(b.text, b.length);
}

// A frame as the test writes it.
struct Frame {
  float step = 1.0f / 60.0f;
  std::vector<std::pair<InputEvent, InputPhase>> inputs;
  std::vector<std::int64_t> clock;  // readings, after the inputs
  // False leaves out the call that closes the frame, so its operations stay open at the end of the
  // stream. That suits only the last frame of a list: further up, they would run into the next
  // frame.
  bool ran = true;
};

// The order of calls is the order in the stream: a frame's inputs, its clock readings, then
// endFrame with the step, which closes it.
std::vector<unsigned char> write(const std::vector<Frame>& frames) {
  std::vector<unsigned char> ops;
  FrameWriter w(ops);
  for (const Frame& f : frames) {
    for (const auto& [e, phase] : f.inputs) w.input(e, phase);
    for (std::int64_t c : f.clock) w.clock(c);
    if (f.ran) w.endFrame(f.step);
  }
  // Quiet frames are gathered into runs and not written one by one, so a list that ends in them
  // needs this call before the bytes are used.
  w.flushIdle();
  return ops;
}

// Every kind of input, both phases, idle runs, step changes (a wall-clock run), clock readings
// and inputs before a frame that never ran.
std::vector<Frame> sampleFrames() {
  // Frames not touched below keep the default step and no input, which leaves idle runs of
  // different lengths between the busy ones, such as 1 to 2, 6 to 8 and 14 to 19.
  std::vector<Frame> frames(40);
  frames[0].clock = {1'700'000'000, 1'700'000'003};
  frames[0].inputs = {{input(InputKind::WindowSize, 1920, 1080), InputPhase::InFrame},
                      {input(InputKind::Restored), InputPhase::InFrame},
                      {input(InputKind::FocusGained), InputPhase::InFrame}};
  frames[3].inputs = {{at(InputKind::FingerDown, 0.25f, 0.75f, 1), InputPhase::BeforeFrame}};
  // The values are picked to show rounding and lost signs: 0.2500001f is very close to 0.25f, and
  // -0.0f differs from 0.0f only in its sign bit.
  frames[4].inputs = {{at(InputKind::FingerMove, 0.2500001f, -0.0f, 1), InputPhase::BeforeFrame},
                      {at(InputKind::MouseMove, 640.5f, 359.25f), InputPhase::InFrame}};
  frames[5].inputs = {{at(InputKind::FingerUp, 1.0f, 0.0f, 1), InputPhase::BeforeFrame},
                      {at(InputKind::MouseDown, 3.0f, 4.0f), InputPhase::InFrame},
                      {at(InputKind::MouseUp, 3.0f, 4.0f), InputPhase::InFrame}};
  // The first text mixes characters of one, two and four bytes and is 9 bytes long; the second is
  // 31 bytes of plain digits.
  frames[9].inputs = {{input(InputKind::KeyDown, 41), InputPhase::BeforeFrame},
                      {input(InputKind::KeyRepeat, 41), InputPhase::InFrame},
                      {input(InputKind::KeyUp, 41), InputPhase::InFrame},
                      {text("Zo\xC3\xAB \xF0\x9F\x90\x8D"), InputPhase::BeforeFrame},
                      {text("0123456789012345678901234567890"), InputPhase::BeforeFrame}};
  // The axis positions are the two ends of the signed 16-bit range.
  frames[12].inputs = {{input(InputKind::PadAxis, 0, -32768), InputPhase::InFrame},
                       {input(InputKind::PadAxis, 1, 32767), InputPhase::InFrame},
                       {input(InputKind::PadButtonDown, 20), InputPhase::InFrame},
                       {input(InputKind::PadButtonUp, 20), InputPhase::InFrame},
                       {input(InputKind::Command, kAutopilotCommand, 1), InputPhase::BeforeFrame}};
  frames[13].clock = {1'699'999'990};  // a clock set back
  frames[20].inputs = {{input(InputKind::FocusLost), InputPhase::InFrame},
                       {input(InputKind::Minimised), InputPhase::InFrame},
                       {input(InputKind::EnterBackground), InputPhase::InFrame},
                       {input(InputKind::EnterForeground), InputPhase::InFrame}};
  // Steps climb from about 0.0191 in frame 25 to 0.0200 in frame 34. Each differs from the one
  // before, so these frames cannot share one idle run although they have no input.
  for (int i = 25; i < 35; ++i) frames[static_cast<std::size_t>(i)].step = 0.0166f + 0.0001f * static_cast<float>(i);
  // Must come after the loop, which also sets a step for frame 30.
  frames[30].step = 0.0f;  // a frame with no time (a clock that did not move)
  frames[38].inputs = {{input(InputKind::Quit), InputPhase::InFrame}};
  // Of the 40 frames, 39 ran. The frame counts in the sample's last checkpoint and end record, and
  // in the tests, follow from this.
  frames[39].ran = false;
  frames[39].inputs = {{input(InputKind::Command, kAutopilotCommand, 0), InputPhase::BeforeFrame}};
  return frames;
}

// Fills every part of a recording with known values. Each call builds an equal one, so a test can
// compare a parsed file with a fresh sample.
Recording sampleRecording() {
  Recording r;
  r.header = {.build = "0.1.0+gtest (x86_64)",
              .seed = 18446744073709551615ull,
              .outputWidth = 1280,
              .outputHeight = 720,
              .window = true,
              .arguments = {"--seed", "18446744073709551615", "--mode", "battle", "--autopilot"}};
  r.preferences = {{.key = "BestScore", .type = PreferenceEntry::Type::Int, .intValue = -5},
                   {.key = "volume", .type = PreferenceEntry::Type::Float, .floatValue = 0.1f},
                   {.key = "myName", .type = PreferenceEntry::Type::String, .stringValue = "Zo\xC3\xAB"}};
  r.operations = write(sampleFrames());
  r.checkpoints = {{0, 0x0123456789abcdefull, CheckpointReason::Start, "Launch"},
                   {1, 42, CheckpointReason::SceneLoad, "Menu"},
                   {39, 7, CheckpointReason::End, "Menu"}};
  // The count has to agree with the operations above, where the fortieth frame never ran.
  r.end = RecordingEnd{.frames = 39,
                       .reason = EndReason::ScriptFailed,
                       .message = "script line 3: expected visible DemoPopup, got hidden",
                       .line = 3,
                       .lineText = "expect visible DemoPopup"};
  return r;
}

TEST(ReplayFormatTest, FramesReadBackInputForInputWithTheirStepsAndPhases) {
  const std::vector<Frame> frames = sampleFrames();
  const std::vector<unsigned char> file = encodeRecording(sampleRecording());
  Recording r;
  std::string error;
  ASSERT_TRUE(parseRecording(file, r, error)) << error;
  EXPECT_EQ(r.frames, 39);
  // Readings from all frames land in one list in the order they were taken: two from frame 0 and
  // one from frame 13. The last is earlier than the others, so the list must not be sorted.
  EXPECT_EQ(r.clockReadings, (std::vector<std::int64_t>{1'700'000'000, 1'700'000'003, 1'699'999'990}));
  EXPECT_FALSE(r.cutShort);

  // The cursor gives one view per frame, also for those inside an idle run and for the one that
  // never ran. That makes 40 views, while r.frames counts 39.
  FrameCursor cursor(r.operations);
  FrameView view;
  std::size_t i = 0;
  for (; cursor.next(view); ++i) {
    // Stops before frames[i] could be read past its end, should the cursor yield too many frames.
    ASSERT_LT(i, frames.size());
    const Frame& f = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(view.ran, f.ran);
    if (f.ran) EXPECT_EQ(std::memcmp(&view.step, &f.step, sizeof f.step), 0) << view.step << " for " << f.step;
    OperationReader ops(view.operations);
    FrameOperation o;
    std::size_t inputs = 0, clocks = 0;
    while (ops.next(o)) {
      // Clock readings are only counted per frame here; their values were compared through
      // clockReadings above.
      if (o.kind == FrameOperation::Kind::Clock) {
        ++clocks;
        continue;
      }
      ASSERT_LT(inputs, f.inputs.size());
      EXPECT_TRUE(sameInput(o.input, f.inputs[inputs].first)) << "input " << inputs;
      EXPECT_EQ(o.phase, f.inputs[inputs].second) << "input " << inputs;
      ++inputs;
    }
    // next() returns false at the end as well as on unreadable data, so failed() is needed to tell
    // the two apart. The same goes for the cursor below.
    EXPECT_FALSE(ops.failed());
    EXPECT_EQ(inputs, f.inputs.size());
    EXPECT_EQ(clocks, f.clock.size());
  }
  EXPECT_FALSE(cursor.failed());
  EXPECT_EQ(i, frames.size());

  // The rest of the file as it was written.
  EXPECT_EQ(r.header.seed, 18446744073709551615ull);
  EXPECT_EQ(r.header.arguments, sampleRecording().header.arguments);
  EXPECT_TRUE(r.header.window);
  ASSERT_EQ(r.preferences.size(), 3u);
  EXPECT_EQ(r.preferences[0].intValue, -5);
  EXPECT_EQ(r.preferences[1].floatValue, 0.1f);
  EXPECT_EQ(r.preferences[2].stringValue, "Zo\xC3\xAB");
  ASSERT_EQ(r.checkpoints.size(), 3u);
  EXPECT_EQ(r.checkpoints[0].hash, 0x0123456789abcdefull);
  EXPECT_EQ(r.checkpoints[1].scene, "Menu");
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->lineText, "expect visible DemoPopup");
  EXPECT_EQ(r.end->line, 3);
}

// Headless runs have one step and few inputs: long quiet stretches take a few bytes.
TEST(ReplayFormatTest, QuietFramesAtOneStepTakeAFewBytesForAnyNumberOfThem) {
  // 127 and 128 lie on either side of the largest count that fits in seven bits, and 100,000 shows
  // that the size does not grow with the run.
  for (int n : {1, 2, 127, 128, 100'000}) {
    std::vector<Frame> frames(static_cast<std::size_t>(n));
    const std::vector<unsigned char> ops = write(frames);
    EXPECT_LE(ops.size(), 10u) << n;  // the first frame with its step, then one idle run
    FrameCursor cursor(ops);
    FrameView view;
    int read = 0;
    while (cursor.next(view)) {
      ++read;
      OperationReader inputs(view.operations);
      FrameOperation o;
      // A frame out of an idle run has no operations, so the very first read must already report
      // the end. Its step is still there, although it was stored once for the run.
      EXPECT_FALSE(inputs.next(o));
      EXPECT_EQ(view.step, 1.0f / 60.0f);
    }
    EXPECT_EQ(read, n);
  }
}

// A run that dies while writing leaves a file cut anywhere: it reads up to its last whole chunk.
TEST(ReplayFormatTest, AFileCutAnywhereReadsUpToItsLastWholeChunk) {
  const std::vector<unsigned char> file = encodeRecording(sampleRecording());
  // Length of the shortest cut that could be read, with 0 meaning none so far. Once it is set,
  // each longer cut must be readable too, which the failure branch below checks.
  std::size_t headerEnd = 0;
  for (std::size_t n = 0; n < file.size(); ++n) {
    Recording r;
    std::string error;
    const bool ok = parseRecording(std::span(file).first(n), r, error);
    if (ok && headerEnd == 0) headerEnd = n;
    if (!ok) {
      EXPECT_EQ(headerEnd, 0u) << "cut at " << n << " after a readable start: " << error;
      continue;
    }
    // Within the loop n stays below the file size, so each readable cut must show that it is
    // incomplete. A cut inside a chunk and one exactly between two chunks may show it differently,
    // hence either sign is accepted.
    EXPECT_EQ(r.cutShort || !r.end, n < file.size()) << n;
    EXPECT_LE(r.frames, 39) << n;
  }
  // The preamble alone is not enough for a readable file. This also fails if no cut could be read
  // at all, as headerEnd would still be 0.
  EXPECT_GT(headerEnd, kPreambleBytes);
}

TEST(ReplayFormatTest, DamageAndOtherVersionsAreRefusedSayingWhy) {
  const Recording sample = sampleRecording();
  std::vector<unsigned char> flipped = encodeRecording(sample);
  // Flips a single bit halfway through. The length and the start of the file stay as they were, so
  // the checksum has to notice it.
  flipped[flipped.size() / 2] ^= 0x10;
  std::vector<unsigned char> text = encodeRecording(sample);
  text[4] = '\n';  // "\r\n" made "\n\n" by a text-mode copy
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* says;
  };
  // The wanted messages spell out versions 0 and 2 around the present 1, so they have to change
  // together with kFormatVersion.
  const Case cases[] = {
      {"a byte changed", flipped, "fails its checksum"},
      {"a text-mode copy", text, "not a Twistrel recording"},
      {"an older version", encodeRecording(sample, kFormatVersion - 1),
       "format version 0, made by an older build; this build plays format version 1 only"},
      {"a newer version", encodeRecording(sample, kFormatVersion + 1),
       "format version 2, made by a newer build; this build plays format version 1 only"},
      {"nothing", {}, "not a Twistrel recording"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(parseRecording(c.bytes, r, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
