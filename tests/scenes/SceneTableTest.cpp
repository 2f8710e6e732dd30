// The scene table: build indices, the launch hand-off, and names that are not scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

// Error lines gathered by keepErrors while it is the log sink; the sink is a plain function, so
// the text lives at file scope and must be cleared before each capture.
std::string g_errors;
void keepErrors(platform::LogLevel level, const char* message) {
  if (level == platform::LogLevel::Error) g_errors += std::string(message) + "\n";
}

struct TableWorld {
  GameEngine engine;
  TableWorld() { registerScenes(engine); }
  ~TableWorld() {}
};

TEST(SceneTableTest, BuildIndicesFollowTheTable) {
  TableWorld w;
  const auto table = sceneTable();
  // Stops here on a short table, since the next line reads entry 0.
  ASSERT_GE(table.size(), 2u);
  EXPECT_STREQ(table[0].name, kLaunchSceneName);
  for (std::size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(w.engine.scenes().nameOf(static_cast<int>(i)), table[i].name);
}

TEST(SceneTableTest, TheLaunchScreenHandsOverToTheFirstRealScene) {
  TableWorld w;
  ASSERT_TRUE(w.engine.scenes().loadImmediate(kLaunchSceneName));
  w.engine.runFrames(2);
  // A negative index means the menu is not registered, and the game scene is then expected
  // instead.
  const char* expected = w.engine.scenes().indexOf(kMenuSceneName) >= 0 ? kMenuSceneName : kGameSceneName;
  EXPECT_EQ(w.engine.scenes().activeSceneName(), expected);
}

TEST(SceneTableTest, AnUnregisteredNameIsLoggedAndTheSceneStays) {
  TableWorld w;
  ASSERT_TRUE(w.engine.scenes().loadImmediate("WidgetDemo"));
  g_errors.clear();
  platform::setLogSink(&keepErrors);
  w.engine.scenes().load("NoSuchPage");
  // The integer overload takes a build index; 99 tests the refusal only while the table has fewer
  // than 100 scenes.
  w.engine.scenes().load(99);
  w.engine.runFrames(2);
  platform::setLogSink(nullptr);
  EXPECT_EQ(w.engine.scenes().activeSceneName(), "WidgetDemo");
  // The one load is WidgetDemo's own, so neither refused request counted as a load.
  EXPECT_EQ(w.engine.scenes().loadCount(), 1);
  EXPECT_NE(g_errors.find("NoSuchPage"), std::string::npos) << g_errors;
  EXPECT_NE(g_errors.find("99"), std::string::npos) << g_errors;
}

}  // namespace
