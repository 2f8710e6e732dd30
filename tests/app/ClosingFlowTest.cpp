// Matches played to their end through the built executable, started in the match scene with a
// fresh data directory: the result page's coins reach the store, the continue offer comes in the
// third match, the flows go on without adverts, and what the end of a match stores survives the
// process being killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/store/PreferenceStore.h"
#include "support/BinaryRun.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class ClosingFlowTest : public ::testing::Test, public BinaryRun {
 protected:
  ClosingFlowTest()
      : BinaryRun(std::string("closing-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // The fixture script with @OUT@ standing for the scratch directory; returns its path.
  fs::path script(const std::string& fixture) {
    std::ifstream in(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "app" / "scripts" / fixture);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << fixture;
    for (std::size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, dir.string());
    const fs::path path = dir / fixture;
    std::ofstream(path) << text;
    return path;
  }
  fs::path data() const { return dir / "data"; }
  std::string args(const std::string& fixture, const std::string& extra = "") {
    return "--headless --seed 11 --scene GameScene --data-dir '" + data().string() + "' --script '" +
           script(fixture).string() + "' " + extra;
  }
  // The store the game left behind.
  std::unique_ptr<platform::PreferenceStore> store() const {
    return platform::PreferenceStore::open((data() / platform::kPreferencesFile).string());
  }
};

TEST_F(ClosingFlowTest, AnEndlessMatchEndedFromThePausePopupPutsItsCoinsInTheStore) {
  ASSERT_EQ(run(args("closing-endless.txt")), 0) << errors;
  auto prefs = store();
  ASSERT_TRUE(prefs);
  // The autopilot grew the snake for six seconds: the match paid 2 a size unit; the video 1000.
  EXPECT_GT(prefs->getInt("STORECOINS"), 1000);
  EXPECT_EQ(prefs->getInt("playedCount"), 1);
}

TEST_F(ClosingFlowTest, TheThirdMatchsDeathOffersToContinueAndDecliningEndsOnTheResultPage) {
  EXPECT_EQ(run(args("closing-third-match.txt")), 0) << errors;
}

TEST_F(ClosingFlowTest, WithoutAdvertsEveryPageGoesOn) {
  EXPECT_EQ(run(args("closing-no-ads.txt", "--ads none")), 0) << errors;
  auto prefs = store();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->getInt("STORECOINS"), 0) << "a match without growth or kills pays nothing, and no video played";
}

TEST_F(ClosingFlowTest, CoinsAndTheMatchCountSurviveAKillRightAfterTheResultPageOpens) {
  const fs::path marker = dir / "credited.png";
  const std::string scriptPath = script("closing-killed.txt").string();
  const std::string dataDir = data().string();
  std::vector<std::string> argv = binaryArgv();
  argv.insert(argv.end(), {"--headless", "--seed", "11", "--realtime", "--scene", "GameScene", "--data-dir", dataDir,
                           "--script", scriptPath});
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, (dir / "killed-stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, raw[0], &quiet, nullptr, raw.data(), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the game ended before the result page: status " << status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(marker))
      << "no result page within three minutes (it comes in seconds; emulated CPUs under load are slow)";
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";

  // A new launch finds the match counted, then the store holds the match's coins.
  ASSERT_EQ(run(args("closing-restarted.txt")), 0) << errors;
  auto prefs = store();
  ASSERT_TRUE(prefs);
  EXPECT_GT(prefs->getInt("STORECOINS"), 0);
  EXPECT_EQ(prefs->getInt("playedCount"), 1);
}

}  // namespace
