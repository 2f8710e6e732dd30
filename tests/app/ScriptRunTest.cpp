// The scripted player, through the built executable: scripts from tests/app/scripts play the
// game headless and end with exit code 0, 1 or 2 and a message naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/Scenes.h"
#include "support/BinaryRun.h"
#include "support/LoopbackServer.h"

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

class ScriptRunTest : public ::testing::Test, public BinaryRun {
 protected:
  ScriptRunTest()
      : BinaryRun(std::string("script-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Runs a fixture script in `scene` with further `options`. In the script @OUT@ stands for the
  // scratch directory, @NEXT@ for the scene after the launch screen (build index 1), and each of
  // `words` for its replacement.
  int play(const std::string& fixture, const std::string& scene = "WidgetDemo", const std::string& options = "",
           const std::vector<std::pair<std::string, std::string>>& words = {}) {
    std::ifstream in(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "app" / "scripts" / fixture);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << fixture;
    substitute(text, "@OUT@", dir.string());
    substitute(text, "@NEXT@", sceneTable()[1].name);
    for (const auto& [word, with] : words) substitute(text, word, with);
    const fs::path script = dir / fixture;
    std::ofstream(script) << text;
    return run("--headless --seed 11 --scene " + scene + " " + options + " --data-dir '" + (dir / "data").string() +
               "' --script '" + script.string() + "'");
  }
  static void substitute(std::string& text, const std::string& key, const std::string& value) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
};

TEST_F(ScriptRunTest, WidgetsAreTappedTypedIntoAndKeyedAsByAPerson) {
  EXPECT_EQ(play("widgets.txt"), 0) << errors;
  EXPECT_TRUE(fs::exists(dir / "widgets.png")) << errors;
}

TEST_F(ScriptRunTest, AMatchIsPausedResumedSteeredAndHandedToTheAutopilot) {
  // With --screenshot the frame after the script's last line is saved as the run ends.
  const fs::path last = dir / "last.png";
  EXPECT_EQ(play("match.txt", "GameScene", "--screenshot '" + last.string() + "'"), 0) << errors;
  EXPECT_TRUE(fs::exists(last)) << errors;
}

// Network timeouts run on the wall clock, so these flows pace their frames to it (--realtime).
TEST_F(ScriptRunTest, TheLaunchScreenShowsThePromotionAndItsCloseButtonLeadsOn) {
  nettest::LoopbackServer promo;
  promo.routes().set_mount_point("/", std::string(TWISTREL_SOURCE_DIR) + "/assets/promo");
  promo.start();
  EXPECT_EQ(play("launch-promo.txt", "Launch", "--realtime --promo-url " + promo.url("/Apps.xml")), 0) << errors;
}

TEST_F(ScriptRunTest, WithNoPromotionAddressTheLaunchScreenLeadsOnAtOnce) {
  EXPECT_EQ(play("launch-offline.txt", "Launch", "--realtime"), 0) << errors;
}

TEST_F(ScriptRunTest, AFreshInstallPlaysEachKindOfMatchAndComesBackToAMenuShowingTheResults) {
  struct Case {
    const char* button;
    const char* kind;
  };
  for (const Case& c : {Case{"playAIBtn", "endless"}, Case{"playOnlineBtn", "online"},
                        Case{"playChallengeBtn", "challenge"}, Case{"playBattleBtn", "battle"}}) {
    fs::remove_all(dir / "data");
    // Without adverts: leaving the match for the menu shows no interstitial first.
    ASSERT_EQ(play("menu_match.txt", "Launch", "--ads none", {{"@BUTTON@", c.button}, {"@KIND@", c.kind}}), 0)
        << c.kind << ": " << errors;
    auto prefs = platform::PreferenceStore::open((dir / "data" / platform::kPreferencesFile).string());
    ASSERT_TRUE(prefs);
    // The autopilot grew the snake, which an unfinished match pays for (a lost battle pays for
    // kills only).
    EXPECT_GT(prefs->getInt("BestScore"), 0) << c.kind;
    if (std::string(c.kind) != "battle") EXPECT_GT(prefs->getInt("STORECOINS"), 100) << c.kind;
  }
}

TEST_F(ScriptRunTest, ASkinBoughtAndSelectedOnTheSkinPageDressesTheNextMatch) {
  EXPECT_EQ(play("menu_skins.txt", "Launch"), 0) << errors;
}

TEST_F(ScriptRunTest, TheMenusRateButtonOpensTheRatingPopupAfterTheLaunchScreen) {
  EXPECT_EQ(play("menu_rate.txt", "Launch"), 0) << errors;
}

TEST_F(ScriptRunTest, ABattleWaitsCountsDownAndFightsWithItsMap) {
  EXPECT_EQ(play("battle.txt", "GameScene", "--mode battle"), 0) << errors;
}

TEST_F(ScriptRunTest, ALevelOneTimeChallengeIsIntroducedAndReachesItsTarget) {
  EXPECT_EQ(play("challenge.txt", "GameScene", "--mode challenge"), 0) << errors;
}

TEST_F(ScriptRunTest, FailuresNameTheLineAndWhatWasSeen) {
  struct Case {
    const char* fixture;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"fails.txt", 1, "script line 3: expected visible DemoPopup, got hidden"},
      {"timeout.txt", 1, "script line 2: expected scene Menu within 0.5 s, got scene WidgetDemo"},
      {"malformed.txt", 2, "script line 4: unknown command 'jump'"},
      {"unknown.txt", 2, "script line 2: unknown object 'NoSuchButton'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(play(c.fixture), c.code) << c.fixture << ": " << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.fixture << ": " << errors;
  }
}

// A script that cannot be read, or that is not text, is refused before the game starts with the
// path or the line named, never with its bytes on the terminal.
TEST_F(ScriptRunTest, UnreadableScriptsAndOnesThatAreNotTextAreRefusedBeforeTheGameStarts) {
  enum class File { Text, Missing, Folder, Unreadable };
  struct Case {
    const char* name;
    File file;
    std::string_view bytes;
    int code;
    const char* says;  // after "cannot read 'PATH' " for a file that cannot be read
  };
  const Case cases[] = {
      {"folder", File::Folder, "", 2, "(is a directory)"},
      {"missing", File::Missing, "", 2, "(no such file or directory)"},
      {"no-permission", File::Unreadable, "wait 0.1\n", 2, "(permission denied)"},
      {"byte-order-mark", File::Text, "\xEF\xBB\xBFwait 0.1\r\nexpect scene WidgetDemo\r\n", 0, ""},
      {"text-beyond-ascii", File::Text, "# caf\xC3\xA9 \xE2\x86\x92\twait\nwait\t0.1\n", 0, ""},
      {"control-bytes", File::Text, "wait 0.1\n\x01\x02jump\x1b[31m\n", 2,
       "script line 2: not text (control character 0x01 at column 1)"},
      {"nul-bytes", File::Text, "wait 0.1\n# ok\nwa\0it 1\n"sv, 2, "script line 3: not text (NUL byte at column 3)"},
      {"latin-1", File::Text, "wait 0.1\ntap Caf\xE9\n", 2, "script line 2: not text (invalid UTF-8 at column 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path script = dir / c.name;
    if (c.file == File::Folder) fs::create_directories(script);
    if (c.file == File::Text || c.file == File::Unreadable) std::ofstream(script, std::ios::binary) << c.bytes;
    if (c.file == File::Unreadable) fs::permissions(script, fs::perms::none);
    const int code = run("--headless --seed 11 --scene WidgetDemo --data-dir '" + (dir / "data").string() +
                             "' --script '" + script.string() + "'",
                         c.file == File::Unreadable ? asUser() : "");
    EXPECT_EQ(code, c.code) << errors;
    const std::string says = c.file == File::Text ? c.says
                                                  : "--script: cannot read '" + script.string() + "' " + c.says;
    EXPECT_NE(errors.find(says), std::string::npos) << errors;
    if (c.code == 0) continue;
    EXPECT_EQ(errors.find("scene: loading"), std::string::npos) << "refused before the game starts\n" << errors;
    for (const char ch : errors)
      EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F))
          << "a byte of the script reached the terminal: " << static_cast<int>(static_cast<unsigned char>(ch));
  }
}

}  // namespace
