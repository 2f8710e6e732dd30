// Changes that span several saved keys are one change: a process killed before any of their
// writes, or before their commit, keeps the state from before; never a mix no player could reach
// (coins paid for a skin not owned, a level without its next challenge). Each flow runs in a child
// process on a store file, killed at each write in turn.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "match/GameManagerWrendle.h"
#include "match/ResumePage.h"
#include "menu/spinnerUnlockCheck.h"
#include "platform/store/PreferenceStore.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "scenes/GameScene.h"
#include "snake/Snake.h"
#include "support/MenuTestWorld.h"

namespace {

namespace fs = std::filesystem;
using Mode = MatchKind;

struct Flow {
  const char* name;
  std::vector<const char*> keys;  // what the change writes
  std::function<void(MenuWorld&)> setUp;
  std::function<void(MenuWorld&)> change;
};

void startMatch(MenuWorld& w, Mode mode) {
  matchRun().settings = MatchSettings::fromSaved(mode);
  GameManagerWrendle::levelNumber = PrefKeys::playedCount.get();
  w.open(kGameSceneName, 1.5);
  GameManagerWrendle::myPlayerMass = 321;
}

const Flow kFlows[] = {
    {"buying a skin",
     {"STORECOINS", "s3"},
     [](MenuWorld& w) {
       w.open("UpgradePage");
       spinnerUnlockCheck::instance->setItemBtns(3);
     },
     [](MenuWorld&) { spinnerUnlockCheck::instance->buySpinner(); }},
    {"the skin page's video",
     {"STORECOINS", "VideoCoins"},
     [](MenuWorld&) {},
     [](MenuWorld&) { StoreManager::payVideoCoins(); }},
    {"a kill target",
     {"PlayerLevel", "challengeType", "BestScore", "playedCount", "playedCountForVideo", "playedCountForUpgrade"},
     [](MenuWorld& w) {
       GameManagerWrendle::challengeModeType = 3;
       startMatch(w, Mode::Challenge);
       GameManagerWrendle::challengeModeType = 3;
     },
     [](MenuWorld&) { GameManagerWrendle::instance->showTargetReached(); }},
    {"the end of a match",
     {"BestScore", "playedCount", "playedCountForVideo", "playedCountForUpgrade", "STORECOINS"},
     [](MenuWorld& w) { startMatch(w, Mode::Endless); },
     [](MenuWorld&) { GameManagerWrendle::instance->pauseYesClick(); }},
    {"the end through the continue offer",
     {"playedCount", "STORECOINS"},
     [](MenuWorld& w) {
       startMatch(w, Mode::Endless);
       Snake::player->DeathRoutine();
       w.seconds(1.5);
     },
     [](MenuWorld&) { ResumePage::instance->NoThanksClick(); }},
};

class SavedChangesTest : public ::testing::TestWithParam<Flow> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "saved-changes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string store() const { return (dir_ / "preferences.db").string(); }

  // The state of an earlier launch: coins to spend, a level with its challenge, the continue
  // offer due in this match.
  void seed() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store() + suffix);
    auto prefs = platform::PreferenceStore::open(store());
    prefs->setInt("STORECOINS", 5000);
    prefs->setInt("PlayerLevel", 2);
    prefs->setInt("challengeType", 3);
    prefs->setInt("BestScore", 100);
    prefs->setInt("playedCount", 7);
    prefs->setInt("playedCountForResume", 3);
    prefs->setString("HelpFirstTime", "true");
  }

  std::string values(const Flow& flow) const {
    auto prefs = platform::PreferenceStore::open(store());
    std::string out;
    for (const char* key : flow.keys) {
      out += std::string(key) + "=";
      switch (prefs->typeOf(key)) {
        case platform::PreferenceStore::ValueType::Int: out += std::to_string(prefs->getInt(key)); break;
        case platform::PreferenceStore::ValueType::Float: out += std::to_string(prefs->getFloat(key)); break;
        case platform::PreferenceStore::ValueType::String: out += prefs->getString(key); break;
        case platform::PreferenceStore::ValueType::None: out += "-"; break;
      }
      out += " ";
    }
    return out;
  }

  // Runs the flow in a child process, killed at its `killAt`-th write (0: never). Returns the
  // number of writes the change made (when not killed), or -1 when it was killed.
  int run(const Flow& flow, int killAt) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      int writes = 0;
      {
        MenuWorld w;
        platform::setPreferences(platform::PreferenceStore::open(store()));
        flow.setUp(w);
        platform::preferences().setWriteHook([&writes, killAt](std::string_view) {
          if (++writes == killAt) raise(SIGKILL);
        });
        flow.change(w);
        platform::preferences().setWriteHook(nullptr);
      }
      std::fflush(nullptr);
      _exit(writes < 100 ? writes : 100);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -2;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }

  fs::path dir_;
};

TEST_P(SavedChangesTest, AKillAtAnyWriteOfTheChangeKeepsTheStateBeforeIt) {
  const Flow& flow = GetParam();
  seed();
  const std::string before = values(flow);
  const int writes = run(flow, 0);
  ASSERT_GE(writes, 2) << "the change writes its keys";
  const std::string after = values(flow);
  ASSERT_NE(after, before);
  for (int killAt = 1; killAt <= writes; ++killAt) {
    SCOPED_TRACE(killAt);
    seed();
    ASSERT_EQ(run(flow, killAt), -1);
    EXPECT_EQ(values(flow), before) << "killed at write " << killAt << " of " << writes << "; after would be " << after;
  }
}

INSTANTIATE_TEST_SUITE_P(Flows, SavedChangesTest, ::testing::ValuesIn(kFlows), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

}  // namespace
