// Failures a player meets in bad surroundings, through the built executable: what it says and the
// exit code. Missing, short or unreadable data files, a preference store that cannot be written or
// that another running copy holds, a stop by signal, an unknown start scene.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "platform/render/Texture.h"
#include "support/BinaryRun.h"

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

TEST_F(FailuresTest, AMissingShortOrUnreadableDataFileIsNamedAndTheRunFails) {
  enum class Online { Missing, Short, Folder, Unreadable };
  struct Case {
    const char* name;
    Online online;  // what stands where names_online.txt belongs
    const char* says;
  };
  const Case cases[] = {{"no files", Online::Missing, "cannot be opened"},
                        {"a short list", Online::Short, "has 12 entries; it needs at least 393"},
                        {"a folder", Online::Folder, "names_online.txt\" is a directory"},
                        {"no permission", Online::Unreadable, "names_online.txt\" cannot be read"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path assets = dir / c.name;
    fs::create_directories(assets);
    if (c.online != Online::Missing) copyAsset(assets, "names_offline.txt", -1);
    if (c.online == Online::Short) copyAsset(assets, "names_online.txt", 12);
    if (c.online == Online::Folder) fs::create_directories(assets / "names_online.txt" / "inside");
    if (c.online == Online::Unreadable) {
      copyAsset(assets, "names_online.txt", -1);
      fs::permissions(assets / "names_online.txt", fs::perms::none);
    }
    // The match needs the name lists: a match started straight away finds them missing.
    EXPECT_EQ(run("--headless --frames 30 --mode endless --assets '" + assets.string() + "' " + dataDir(), asUser()), 1)
        << errors;
    EXPECT_NE(errors.find("twistrel: arena:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("names_online.txt"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(errors.find("too large"), std::string::npos) << errors;
  }
}

// settings.conf is optional: one that cannot be read is named and the game goes on offline; a line
// that is not text is skipped by its number, as a bad setting is, without its bytes.
TEST_F(FailuresTest, AnUnreadableSettingsFileIsNamedAndTheGameGoesOnWithout) {
  enum class File { Folder, Unreadable, Text };
  struct Case {
    const char* name;
    File file;
    const char* bytes;
    std::vector<std::string> says;  // "@FILE@" stands for the settings file's path
  };
  const Case cases[] = {
      {"folder", File::Folder, "", {"settings: cannot read '@FILE@' (is a directory)", "net: offline"}},
      {"no-permission",
       File::Unreadable,
       "share-server = https://share.example\n",
       {"settings: cannot read '@FILE@' (permission denied)", "net: offline"}},
      {"not-text",
       File::Text,
       "\xEF\xBB\xBFshare-server = https://share.example\npromo-url = https://p.example/\x1b]0;\x07\nimage-server = "
       "https://i.example/\xC0\xAF\n",
       {"settings: @FILE@: line 2: not text (control character 0x1b at column 31) (skipped)",
        "settings: @FILE@: line 3: not text (invalid UTF-8 at column 34) (skipped)",
        "net: promotion '', images '', shares 'https://share.example'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir / c.name;
    const fs::path file = data / "settings.conf";
    fs::create_directories(data);
    if (c.file == File::Folder) fs::create_directories(file);
    if (c.file != File::Folder) std::ofstream(file, std::ios::binary) << c.bytes;
    if (c.file == File::Unreadable) fs::permissions(file, fs::perms::none);
    EXPECT_EQ(
        run("--headless --frames 5 --data-dir '" + data.string() + "'", c.file == File::Unreadable ? asUser() : ""), 0)
        << errors;
    for (std::string line : c.says) {
      for (std::size_t at; (at = line.find("@FILE@")) != std::string::npos;) line.replace(at, 6, file.string());
      EXPECT_NE(errors.find(line), std::string::npos) << line << "\n" << errors;
    }
    for (const char ch : errors)
      EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F))
          << "a byte of the file reached the terminal: " << static_cast<int>(static_cast<unsigned char>(ch));
  }
}

TEST_F(FailuresTest, AWindowShowsWhyTheGameCannotGoOn) {
  const fs::path assets = dir / "nothing";
  fs::create_directories(assets);
  const fs::path shot = dir / "window.png";
  // SDL's dummy video driver: a window without a display.
  EXPECT_EQ(run("--frames 20 --mode endless --assets '" + assets.string() + "' --screenshot '" + shot.string() + "' " +
                    dataDir(),
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
            1)
      << errors;
  EXPECT_NE(errors.find("names_online.txt"), std::string::npos) << errors;
  const auto picture = platform::loadTextureFromFile(shot.string());
  ASSERT_TRUE(picture) << errors;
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

// Ctrl-C or a termination request ends a run at the end of a frame with its report, headless or
// in a window; a signal ignored when the run starts (a shell leaves SIGINT so for a job it starts
// in the background) stays ignored in both.
TEST_F(FailuresTest, ASignalStopsARunWithItsReportUnlessItWasIgnoredAtStart) {
  struct Case {
    const char* name;
    bool window;
    std::vector<int> ignored;
    int sig;
    bool stops;  // else the run goes on until a SIGTERM
  };
  const Case cases[] = {
      {"headless-int", false, {}, SIGINT, true},
      {"headless-term", false, {}, SIGTERM, true},
      {"headless-int-ignored", false, {SIGINT}, SIGINT, false},
      {"window-int", true, {}, SIGINT, true},
      {"window-int-ignored", true, {SIGINT}, SIGINT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path err = dir / (std::string(c.name) + ".txt");
    const fs::path report = dir / (std::string(c.name) + ".json");
    const std::string args = std::string(c.window ? "" : "--headless ") + "--frames 1000000 --report '" +
                             report.string() + "' " + dataDir();
    const pid_t pid = start(
        args, err, {.prefix = c.window ? "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" : "", .ignored = c.ignored});
    ASSERT_TRUE(waitFor(err, "app: running")) << readErrors(err);
    EXPECT_EQ(readErrors(err).find("SIGINT stays ignored") != std::string::npos, !c.ignored.empty()) << readErrors(err);
    ASSERT_EQ(kill(pid, c.sig), 0);
    if (!c.stops) {
      for (int i = 0; i < 20 && running(pid); ++i) usleep(50 * 1000);
      EXPECT_TRUE(running(pid)) << "a second after the ignored signal\n" << readErrors(err);
      ASSERT_EQ(kill(pid, SIGTERM), 0);
    }
    EXPECT_EQ(finish(pid), 0) << readErrors(err);
    const std::string text = bytesOf(report);
    EXPECT_NE(text.find("\"frames\": "), std::string::npos) << text;
    EXPECT_EQ(text.find("\"frames\": 1000000"), std::string::npos) << "stopped early";
    if (!c.window) {
      const int stoppedBy = c.stops ? c.sig : SIGTERM;
      EXPECT_NE(readErrors(err).find("stopping on signal " + std::to_string(stoppedBy)), std::string::npos)
          << readErrors(err);
    }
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
  fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = bytesOf(store);
  EXPECT_EQ(run("--headless --frames 60 --autopilot " + dataDir(), asUser()), 0) << errors;
  EXPECT_EQ(count(errors, "will not be kept"), 1) << errors;
  EXPECT_NE(errors.find("cannot be written"), std::string::npos) << errors;
  EXPECT_EQ(bytesOf(store), before);
  fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
