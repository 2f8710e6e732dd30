// The scripted player, through the built executable: scripts from tests/app/scripts play the
// game headless and end with exit code 0, 1 or 2 and a message naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

class ScriptRunTest : public ::testing::Test, public BinaryRun {
 protected:
  ScriptRunTest() : BinaryRun(std::string("script-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // Runs a fixture script (with @OUT@ standing for the scratch directory) in `scene`.
  int play(const std::string& fixture, const std::string& scene = "WidgetDemo") {
    std::ifstream in(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "app" / "scripts" / fixture);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << fixture;
    for (std::size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, dir.string());
    const fs::path script = dir / fixture;
    std::ofstream(script) << text;
    return run("--headless --seed 11 --scene " + scene + " --data-dir '" + (dir / "data").string() + "' --script '" +
               script.string() + "'");
  }
};

TEST_F(ScriptRunTest, WidgetsAreTappedTypedIntoAndKeyedAsByAPerson) {
  EXPECT_EQ(play("widgets.txt"), 0) << errors;
  EXPECT_TRUE(fs::exists(dir / "widgets.png")) << errors;
}

TEST_F(ScriptRunTest, AMatchIsPausedResumedSteeredAndHandedToTheAutopilot) {
  EXPECT_EQ(play("match.txt", "GameScene"), 0) << errors;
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

}  // namespace
