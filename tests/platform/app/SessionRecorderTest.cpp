// The recorder keeps frames in memory and writes them at checkpoints, when the app goes to the
// background and at the end; what it wrote reads back at every stage.
#include "platform/app/SessionRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TempDir.h"

using namespace platform;
using namespace platform::replay;

namespace {

class SessionRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    recorder = SessionRecorder::create(
        file.string(), {.build = "test", .seed = 5}, {}, [](Engine&) { return 7u; }, error);
    ASSERT_TRUE(recorder) << error;
    recorder->start(engine);
  }
  // What a reader gets from the file as it is now.
  Recording onDisk() const {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    std::string error;
    EXPECT_TRUE(parseRecording(bytes, r, error)) << error;
    return r;
  }
  void frames(int n, const InputEvent* input = nullptr) {
    for (int i = 0; i < n; ++i) {
      if (input) recorder->onInput(*input, InputPhase::BeforeFrame);
      recorder->frameStarting(1.0 / 60.0);
      engine.tick(1.0 / 60.0);
      recorder->frameEnded(engine);
    }
  }

  TempDir dir{"recorder"};
  std::filesystem::path file = dir.path() / "run.twreplay";
  Engine engine;
  std::unique_ptr<SessionRecorder> recorder;
};

TEST_F(SessionRecorderTest, FramesGoToTheFileAtCheckpointsOnly) {
  InputEvent key;
  key.kind = InputKind::KeyDown;
  key.a = 44;
  frames(static_cast<int>(kCheckpointEvery) - 1, &key);
  EXPECT_EQ(onDisk().frames, 0);  // buffered
  frames(1, &key);
  Recording r = onDisk();
  EXPECT_EQ(r.frames, kCheckpointEvery);
  ASSERT_EQ(r.checkpoints.size(), 2u);
  EXPECT_EQ(r.checkpoints[1].frame, kCheckpointEvery);
  EXPECT_EQ(r.checkpoints[1].reason, CheckpointReason::Periodic);
  EXPECT_EQ(r.checkpoints[1].hash, 7u);
  EXPECT_FALSE(r.end);
}

// A phone may end the app in the background without another frame: the frames so far are on
// disk as it goes, and the input that sent it there follows with its frame.
TEST_F(SessionRecorderTest, GoingToTheBackgroundWritesTheFramesSoFar) {
  frames(10);
  InputEvent background;
  background.kind = InputKind::EnterBackground;
  recorder->onInput(background, InputPhase::InFrame);
  EXPECT_EQ(onDisk().frames, 10);
  frames(2);
  recorder.reset();  // no end written: a reader takes what is there
  const Recording r = onDisk();
  EXPECT_EQ(r.frames, 12);
  EXPECT_FALSE(r.end);
  FrameCursor cursor(r.operations);
  FrameView view;
  int inputs = 0;
  for (int frame = 0; cursor.next(view); ++frame) {
    OperationReader ops(view.operations);
    FrameOperation o;
    while (ops.next(o)) {
      EXPECT_EQ(frame, 10);
      EXPECT_EQ(o.input.kind, InputKind::EnterBackground);
      ++inputs;
    }
  }
  EXPECT_EQ(inputs, 1);
}

TEST_F(SessionRecorderTest, TheEndHoldsEveryFrameAndTheInputsOfAFrameThatNeverRan) {
  frames(3);
  InputEvent command;
  command.kind = InputKind::Command;
  command.a = kAutopilotCommand;
  command.b = 1;
  recorder->onInput(command, InputPhase::BeforeFrame);
  recorder->finish(engine, {.reason = EndReason::Done});
  const Recording r = onDisk();
  EXPECT_EQ(r.frames, 3);
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->frames, 3);
  EXPECT_EQ(r.checkpoints.back().reason, CheckpointReason::End);
  FrameCursor cursor(r.operations);
  FrameView view;
  int views = 0;
  while (cursor.next(view)) ++views;
  EXPECT_EQ(views, 4);
  EXPECT_FALSE(view.ran);
}

}  // namespace
