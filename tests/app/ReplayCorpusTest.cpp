// The regression corpus (tests/replays/*.twreplay, made by scripts/rerecord): recorded sessions
// from launch through a match back to the menu, each of which must replay equal at every
// checkpoint. A change that alters the simulation on purpose records them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/ReplayFormat.h"
#include "support/BinaryRun.h"

namespace fs = std::filesystem;
using namespace platform::replay;

namespace {

std::vector<std::string> corpus() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "replays", ec))
    if (entry.path().extension() == kExtension) names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path fileOf(const std::string& name) {
  return fs::path(TWISTREL_SOURCE_DIR) / "tests" / "replays" / (name + kExtension);
}

class ReplayCorpusTest : public ::testing::TestWithParam<std::string>, public BinaryRun {
 protected:
  ReplayCorpusTest() : BinaryRun("corpus-" + GetParam()) {}
};

TEST_P(ReplayCorpusTest, ReplaysEqualAtEveryCheckpoint) {
  Recording r;
  std::string error;
  ASSERT_TRUE(readRecording(fileOf(GetParam()).string(), r, error)) << error;
  // A session from launch, through a match, back to the menu, played in a window.
  ASSERT_FALSE(r.checkpoints.empty());
  EXPECT_EQ(r.checkpoints.front().scene, "Launch");
  EXPECT_EQ(r.checkpoints.back().scene, "Menu");
  EXPECT_TRUE(std::any_of(r.checkpoints.begin(), r.checkpoints.end(),
                          [](const Checkpoint& c) { return c.scene == "GameScene"; }));
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->reason, EndReason::Done) << r.end->message;
  EXPECT_TRUE(r.header.window);

  const int code = run("--headless --replay '" + fileOf(GetParam()).string() + "'");
  EXPECT_EQ(code, 0) << errors;
  EXPECT_NE(errors.find("replay: every checkpoint matches (" + std::to_string(r.checkpoints.size()) + " in " +
                        std::to_string(r.frames) + " frames)"),
            std::string::npos)
      << errors;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReplayCorpusTest, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Hand play in at least one session: mouse presses, as a person in the window made them.
TEST(ReplayCorpus, HoldsEveryKindOfMatchAndSomeHandPlay) {
  const std::vector<std::string> names = corpus();
  for (const char* kind : {"endless", "online", "challenge", "battle"})
    EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
  int presses = 0;
  for (const std::string& name : names) {
    Recording r;
    std::string error;
    ASSERT_TRUE(readRecording(fileOf(name).string(), r, error)) << error;
    FrameCursor frames(r.operations);
    FrameView frame;
    while (frames.next(frame)) {
      OperationReader ops(frame.operations);
      FrameOperation o;
      while (ops.next(o))
        if (o.kind == FrameOperation::Kind::Input && o.input.kind == platform::InputKind::MouseDown) ++presses;
    }
  }
  EXPECT_GE(presses, 2);
}

}  // namespace
