// Failures a player meets in bad surroundings, through the built executable: what it says and the
// exit code. Missing or short data files, a preference store that cannot be written or that
// another running copy holds, a stop by signal, an unknown start scene.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/BinaryRun.h"
#include "platform/render/Png.h"
#include "platform/render/Texture.h"

namespace fs = std::filesystem;

namespace {

class FailuresTest : public ::testing::Test, public BinaryRun {
 protected:
  // GoogleTest has already set the current test when it builds the fixture, so its name can be
  // passed on here.
  FailuresTest() : BinaryRun(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Every launch that uses this within one test gets the same directory, and so the same
  // preference store. The quotes keep a path with spaces in one piece.
  std::string dataDir() const { return "--data-dir '" + (dir / "data").string() + "'"; }
  static std::string bytesOf(const fs::path& p) { return readErrors(p); }
  // Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
  // in "aaa".
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // A shipped data file copied into `folder`, cut to its first `lines` lines (all when < 0).
  static void copyAsset(const fs::path& folder, const std::string& name, int lines) {
    fs::create_directories(folder);
    std::ifstream in(std::string(TWISTREL_SOURCE_DIR) + "/assets/" + name);
    std::ofstream out(folder / name);
    std::string line;
    // The limit is tested before a line is read, and a file shorter than the limit simply ends the
    // copy. Each line is written with a newline, even if the source's last one had none.
    for (int i = 0; (lines < 0 || i < lines) && std::getline(in, line); ++i) out << line << '\n';
  }
};

TEST_F(FailuresTest, AMissingOrShortDataFileIsNamedAndTheRunFails) {
  struct Case {
    const char* name;
    int onlineLines;  // -1 the whole file, 0 no file at all
    const char* says;
  };
  // Twelve lines copied are reported as 12 entries, so a line is an entry. The offline list is
  // copied whole, which leaves the online list as the one at fault.
  const Case cases[] = {{"no files", 0, "cannot be opened"}, {"a short list", 12, "has 12 entries; it needs at least 393"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case names contain spaces and become folder names, so the path must stay quoted in the
    // command.
    const fs::path assets = dir / c.name;
    fs::create_directories(assets);
    if (c.onlineLines != 0) {
      copyAsset(assets, "names_online.txt", c.onlineLines);
      copyAsset(assets, "names_offline.txt", -1);
    }
    // The match needs the name lists: a match started straight away finds them missing.
    EXPECT_EQ(run("--headless --frames 30 --mode endless --assets '" + assets.string() + "' " + dataDir()), 1) << errors;
    EXPECT_NE(errors.find("twistrel: arena:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("names_online.txt"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
  }
}

TEST_F(FailuresTest, AWindowShowsWhyTheGameCannotGoOn) {
  const fs::path assets = dir / "nothing";
  fs::create_directories(assets);
  const fs::path shot = dir / "window.png";
  // SDL's dummy video driver: a window without a display.
  EXPECT_EQ(run("--frames 20 --mode endless --assets '" + assets.string() + "' --screenshot '" + shot.string() + "' " + dataDir(),
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
            1)
      << errors;
  EXPECT_NE(errors.find("names_online.txt"), std::string::npos) << errors;
  const auto picture = platform::loadTextureFromFile(shot.string());
  ASSERT_TRUE(picture) << errors;
  // Pixel (10, 10), at four bytes a pixel and rows without padding: in a picture 1920 wide that is
  // (19200 + 10) * 4 = byte 76840.
  const std::uint8_t* corner = picture->data() + (10 * picture->width() + 10) * 4;
  EXPECT_EQ(corner[0], 0x0B);  // the error screen's backdrop, not a match
  EXPECT_EQ(corner[1], 0x14);
  EXPECT_EQ(corner[2], 0x26);
}

TEST_F(FailuresTest, AnUnknownStartSceneIsRefusedBeforeAnythingIsMadeAndTheScenesAreListed) {
  // Not created here, so its absence after the run shows that the scene name was checked first.
  // Exit code 2 sets a refused start apart from the 1 of a run that failed.
  const fs::path data = dir / "never";
  EXPECT_EQ(run("--headless --frames 1 --scene NoSuchScene --data-dir '" + data.string() + "'"), 2);
  EXPECT_NE(errors.find("no scene named 'NoSuchScene'"), std::string::npos) << errors;
  EXPECT_NE(errors.find("GameScene"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(data)) << "no data directory, no store";
}

TEST_F(FailuresTest, ASignalStopsAHeadlessRunAtTheEndOfAFrameWithItsReport) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Both file names carry the signal number, so the second round cannot pass on text left by the
    // first.
    const fs::path err = dir / ("signal" + std::to_string(sig) + ".txt");
    const fs::path report = dir / ("report" + std::to_string(sig) + ".json");
    const pid_t pid = start("--headless --frames 1000000 --report '" + report.string() + "' " + dataDir(), err);
    // The signal waits for this message; sent earlier, it could reach a process that is still
    // starting up.
    ASSERT_TRUE(waitFor(err, "running headless")) << readErrors(err);
    ASSERT_EQ(kill(pid, sig), 0);
    EXPECT_EQ(finish(pid), 0) << readErrors(err);
    const std::string text = bytesOf(report);
    EXPECT_NE(text.find("\"frames\": "), std::string::npos) << text;
    // The report must hold a frame count other than the million asked for, which a run that
    // ignored the signal would have written.
    EXPECT_EQ(text.find("\"frames\": 1000000"), std::string::npos) << "stopped early";
    EXPECT_NE(readErrors(err).find("stopping on signal"), std::string::npos);
  }
}

TEST_F(FailuresTest, ASecondRunningCopyReadsTheSavedValuesAndSaysOnceThatItKeepsNothing) {
  ASSERT_EQ(run("--headless --frames 5 " + dataDir()), 0) << errors;  // makes the store
  const fs::path firstErr = dir / "first.txt";
  const pid_t first = start("--headless --frames 1000000 " + dataDir(), firstErr);
  // The first copy must be running, with the store in its hands, before the second starts;
  // otherwise the two could swap roles.
  ASSERT_TRUE(waitFor(firstErr, "running headless")) << readErrors(firstErr);
  EXPECT_EQ(run("--headless --frames 30 " + dataDir()), 0) << errors;
  // Thirty frames give the message many chances to repeat, so a count of one shows it is not said
  // per frame.
  EXPECT_EQ(count(errors, "will not be kept"), 1) << errors;
  EXPECT_NE(errors.find("another running copy"), std::string::npos) << errors;
  ASSERT_EQ(kill(first, SIGTERM), 0);
  EXPECT_EQ(finish(first), 0) << readErrors(firstErr);
  EXPECT_EQ(readErrors(firstErr).find("will not be kept"), std::string::npos) << "the first copy kept its store";
}

TEST_F(FailuresTest, AReadOnlyStoreIsReadLeftUntouchedAndSaidOnce) {
  const fs::path store = dir / "data" / "preferences.db";
  ASSERT_EQ(run("--headless --frames 5 " + dataDir()), 0) << errors;
  // Replaces the whole set of permissions, which takes the write bit from everyone, the owner
  // included.
  fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = bytesOf(store);
  // Root writes any file: without those rights the file's own permissions hold.
  const std::string asUser = geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner" : "";
  EXPECT_EQ(run("--headless --frames 60 --autopilot " + dataDir(), asUser), 0) << errors;
  EXPECT_EQ(count(errors, "will not be kept"), 1) << errors;
  EXPECT_NE(errors.find("cannot be written"), std::string::npos) << errors;
  // The autopilot plays for 60 frames in between, and still not one byte of the store may differ.
  EXPECT_EQ(bytesOf(store), before);
  // Adds the owner's write bit to the read bits already there, where the earlier call replaced
  // them.
  fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
