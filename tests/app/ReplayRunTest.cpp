// Recorded sessions through the built executable: a recording plays back equal at every
// checkpoint; a changed input or seed is found at the first checkpoint after it; files that
// cannot be played are refused saying why; a failed script and a fatal signal leave a recording
// that plays back to the same end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/ReplayFormat.h"
#include "support/BinaryRun.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::replay;

namespace {

struct Session {
  const char* fixture;  // in tests/app/scripts
  const char* scene;
  const char* options;
  std::vector<std::pair<std::string, std::string>> words;  // replaced in the script
};

// A menu flow: the help page, a name typed, a match started, paused and left, the menu again.
const Session kMenuMatch{
    "menu_match.txt", "Launch", "--ads none", {{"@BUTTON@", "playOnlineBtn"}, {"@KIND@", "online"}}};

class ReplayRunTest : public ::testing::Test, public BinaryRun {
 protected:
  ReplayRunTest()
      : BinaryRun(std::string("replay-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Plays a fixture script headless into a fresh data folder; `record` names the recording.
  int play(const Session& s, const std::string& tag, const std::string& record, const std::string& prefix = "") {
    std::ifstream in(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "app" / "scripts" / s.fixture);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << s.fixture;
    for (const auto& [word, with] : s.words)
      for (std::size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), with);
    for (std::size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, dir.string());
    const fs::path script = dir / (tag + ".txt");
    std::ofstream(script) << text;
    return run("--headless --seed 11 --scene " + std::string(s.scene) + " " + s.options + " --data-dir '" +
                   (dir / tag).string() + "' --script '" + script.string() + "'" +
                   (record.empty() ? "" : " --record '" + record + "'"),
               prefix);
  }
  int replay(const fs::path& file, const std::string& options = "") {
    return run("--headless --replay '" + file.string() + "' " + options);
  }
  static Recording read(const fs::path& file) {
    Recording r;
    std::string error;
    EXPECT_TRUE(readRecording(file.string(), r, error)) << error;
    return r;
  }
  static void write(const fs::path& file, const Recording& r, std::uint16_t version = kFormatVersion) {
    const std::vector<unsigned char> bytes = encodeRecording(r, version);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The frame of the first checkpoint taken after frame `frame` ran.
  static std::int64_t checkpointAfter(const Recording& r, std::int64_t frame) {
    for (const Checkpoint& c : r.checkpoints)
      if (c.frame > frame) return c.frame;
    return -1;
  }
};

// The recording's frames with inputs changed by `edit`, which returns true for each it changed;
// returns the first frame it changed, or -1.
template <class Edit>
std::int64_t changeInputs(Recording& r, Edit edit) {
  std::vector<unsigned char> ops;
  FrameWriter w(ops);
  FrameCursor cursor(r.operations);
  FrameView view;
  std::int64_t frame = 0, changed = -1, clock = 0;
  for (; cursor.next(view); ++frame) {
    OperationReader reader(view.operations);
    FrameOperation o;
    while (reader.next(o)) {
      if (o.kind == FrameOperation::Kind::Clock) {
        w.clock(clock += o.clockDelta);
        continue;
      }
      if (edit(o.input) && changed < 0) changed = frame;
      w.input(o.input, o.phase);
    }
    if (view.ran) w.endFrame(view.step);
  }
  w.flushIdle();
  r.operations = std::move(ops);
  return changed;
}

TEST_F(ReplayRunTest, ARecordedSessionPlaysBackEqualAtEveryCheckpoint) {
  const Session sessions[] = {
      {"widgets.txt", "WidgetDemo", "", {}},  // taps, typing, keys; frames drawn for a screenshot
      {"match.txt", "GameScene", "", {}},     // the pause popup, the back key, steering, the autopilot
      kMenuMatch,                             // scene to scene, preferences written
  };
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.fixture);
    const fs::path file = dir / (std::string(s.fixture) + kExtension);
    ASSERT_EQ(play(s, s.fixture, file.string()), 0) << errors;
    const Recording r = read(file);
    ASSERT_GE(r.checkpoints.size(), 2u);  // the start and the end at least
    ASSERT_TRUE(r.end);
    EXPECT_EQ(r.end->reason, EndReason::Done);
    EXPECT_GT(r.frames, 30);
    EXPECT_EQ(replay(file), 0) << errors;
    EXPECT_NE(errors.find("replay: every checkpoint matches (" + std::to_string(r.checkpoints.size()) + " in " +
                          std::to_string(r.frames) + " frames)"),
              std::string::npos)
        << errors;
  }
}

TEST_F(ReplayRunTest, AChangedInputOrSeedIsFoundAtTheFirstCheckpointAfterIt) {
  const fs::path original = dir / "menu.twreplay";
  ASSERT_EQ(play(kMenuMatch, "menu", original.string()), 0) << errors;
  struct Case {
    const char* name;
    std::function<std::int64_t(Recording&)> change;  // the frame changed
  };
  const Case cases[] = {
      {"another seed",
       [](Recording& r) {
         r.header.seed += 1;
         r.header.arguments[1] = std::to_string(r.header.seed);
         return std::int64_t{-1};  // before the first frame
       }},
      {"another name typed",
       [](Recording& r) {
         return changeInputs(r, [](InputEvent& e) {
           if (e.kind != InputKind::Text) return false;
           e.text[0] = 'X';
           return true;
         });
       }},
      {"a tap beside its button",
       [](Recording& r) {
         int moved = 0;  // the first tap's press and release
         return changeInputs(r, [&moved](InputEvent& e) {
           if (moved == 2 || (e.kind != InputKind::FingerDown && e.kind != InputKind::FingerUp)) return false;
           e.y = e.y > 0.5f ? e.y - 0.3f : e.y + 0.3f;
           ++moved;
           return true;
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r = read(original);
    const std::int64_t frame = c.change(r);
    const std::int64_t expected = checkpointAfter(r, frame);
    ASSERT_GE(expected, 0) << "changed frame " << frame;
    const fs::path changed = dir / (std::string(c.name) + kExtension);
    write(changed, r);
    EXPECT_EQ(replay(changed), 1) << errors;
    const std::string says = "replay: frame " + std::to_string(expected) + ": stateHash ";
    EXPECT_NE(errors.find(says), std::string::npos) << "changed frame " << frame << "\n" << errors;
    EXPECT_NE(errors.find(", recorded "), std::string::npos) << errors;
    EXPECT_NE(errors.find(", in scene "), std::string::npos) << errors;
  }
}

TEST_F(ReplayRunTest, FilesThatCannotBePlayedAreRefusedSayingWhy) {
  const fs::path original = dir / "widgets.twreplay";
  ASSERT_EQ(play({"widgets.txt", "WidgetDemo", "", {}}, "widgets", original.string()), 0) << errors;
  const Recording r = read(original);
  write(dir / "old.twreplay", r, kFormatVersion - 1);
  write(dir / "new.twreplay", r, kFormatVersion + 1);
  std::ofstream(dir / "script.twreplay") << "wait 1\n";
  fs::create_directories(dir / "used" / "data");
  std::ofstream(dir / "used" / "data" / "preferences.db") << "";
  struct Case {
    const char* file;
    std::string options;
    std::string says;
  };
  const Case cases[] = {
      {"old.twreplay", "",
       "is a recording of format version 0, made by an older build; this build plays format version 1 only (record "
       "the session again with this build)"},
      {"new.twreplay", "", "is a recording of format version 2, made by a newer build"},
      {"script.twreplay", "", "is not a Twistrel recording"},
      {"missing.twreplay", "", "cannot read"},
      {"widgets.twreplay", "--data-dir '" + (dir / "used" / "data").string() + "'", "holds saved preferences already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(replay(dir / c.file, c.options), 2) << errors;
    EXPECT_NE(errors.find("twistrel: --replay: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(errors.find("scene: loading"), std::string::npos) << "refused before the game starts\n" << errors;
  }
}

// Under CI every scripted run is recorded; a failure keeps its recording and names it, and the
// replay ends on the same expectation failing in the same words.
TEST_F(ReplayRunTest, AFailedScriptLeavesARecordingThatReplaysToTheSameFailure) {
  struct Case {
    const char* fixture;
    const char* failure;
  };
  const Case cases[] = {{"fails.txt", "script line 3: expected visible DemoPopup, got hidden"},
                        {"timeout.txt", "script line 2: expected scene Menu within 0.5 s, got scene WidgetDemo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string tag = fs::path(c.fixture).stem().string();
    EXPECT_EQ(play({c.fixture, "WidgetDemo", "", {}}, tag, "", "env CI=true"), 1) << errors;
    const fs::path file = dir / tag / (tag + kExtension);
    EXPECT_NE(errors.find(c.failure), std::string::npos) << errors;
    EXPECT_NE(errors.find("the run is recorded in " + file.string()), std::string::npos) << errors;
    ASSERT_TRUE(fs::exists(file)) << errors;
    EXPECT_EQ(replay(file), 0) << errors;
    EXPECT_NE(errors.find("the recorded failure again: " + std::string(c.failure)), std::string::npos) << errors;

    // A replay that got elsewhere would meet the expectation: that is a divergence.
    Recording r = read(file);
    ASSERT_TRUE(r.end);
    r.end->lineText = "expect scene WidgetDemo";
    write(dir / "elsewhere.twreplay", r);
    EXPECT_EQ(replay(dir / "elsewhere.twreplay"), 1) << errors;
    EXPECT_NE(errors.find("the replay meets that expectation"), std::string::npos) << errors;
  }
  // A run that passes leaves nothing behind.
  EXPECT_EQ(play({"widgets.txt", "WidgetDemo", "", {}}, "passes", "", "env CI=true"), 0) << errors;
  EXPECT_FALSE(fs::exists(dir / "passes" / (std::string("passes") + kExtension))) << errors;
  for (const auto& entry : fs::directory_iterator(dir / "passes"))
    EXPECT_NE(entry.path().extension(), kExtension) << entry.path();
}

TEST_F(ReplayRunTest, AFatalSignalLeavesTheRecordingUpToTheFrameItCameIn) {
#ifdef NDEBUG
  GTEST_SKIP() << "only debug and test builds write a recording from a fatal signal";
#endif
  const fs::path file = dir / "crash.twreplay";
  const fs::path err = dir / "crash.txt";
  const pid_t pid = start("--headless --frames 1000000 --autopilot --mode endless --seed 3 --data-dir '" +
                              (dir / "data").string() + "' --record '" + file.string() + "'",
                          err);
  // Past the first periodic checkpoint, so that the file holds chunks written before the signal.
  bool going = false;
  for (int i = 0; i < 600 && !going && running(pid); ++i) {
    Recording r;
    std::string error;
    going = parseRecording(
                [&] {
                  std::ifstream in(file, std::ios::binary);
                  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                                    std::istreambuf_iterator<char>());
                }(),
                r, error) &&
            r.frames >= kCheckpointEvery;
    if (!going) usleep(50 * 1000);
  }
  ASSERT_TRUE(going) << readErrors(err);
  ASSERT_EQ(kill(pid, SIGABRT), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFEXITED(status)) << "the signal still ends the run";
  const std::string said = readErrors(err);
  EXPECT_NE(said.find("signal 6 (Aborted) in frame "), std::string::npos) << said;
  EXPECT_NE(said.find("the run up to it is recorded in " + file.string()), std::string::npos) << said;

  const Recording r = read(file);
  ASSERT_TRUE(r.end);
  EXPECT_EQ(r.end->reason, EndReason::FatalSignal);
  EXPECT_NE(said.find("in frame " + std::to_string(r.frames - 1) + ";"), std::string::npos) << said;
  EXPECT_EQ(replay(file), 0) << errors;
  EXPECT_NE(errors.find("replay: frame " + std::to_string(r.frames - 1) +
                        ": the recorded run died of a fatal signal in this frame: signal 6 (Aborted)"),
            std::string::npos)
      << errors;
}

}  // namespace
