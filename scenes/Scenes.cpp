/*
 * Holds one constant table that pairs scene names with build functions and adds it to the scene
 * manager row by row, so moving a row changes build indexes.
 */
#include "scenes/Scenes.h"

#include <array>

#include "demos/SnakeDemo.h"
#include "demos/WidgetDemo.h"
#include "platform/core/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/LaunchScene.h"
#include "scenes/MenuScene.h"
#include "scenes/UpgradePageScene.h"

namespace {

// buildGameScene returns a value; dropping it here gives the void signature that SceneEntry's
// build pointer needs.
void buildGame(platform::Engine& e) { (void)buildGameScene(e); }

constexpr std::array kScenes{
    SceneEntry{kLaunchSceneName, buildLaunchScene}, SceneEntry{kMenuSceneName, buildMenuScene},
    SceneEntry{kGameSceneName, buildGame},          SceneEntry{kUpgradePageSceneName, buildUpgradePageScene},
    SceneEntry{"WidgetDemo", buildWidgetDemo},      SceneEntry{"SnakeDemo", buildSnakeDemo},
};

}  // namespace

std::span<const SceneEntry> sceneTable() noexcept { return kScenes; }

void registerScenes(platform::Engine& engine) {
  for (const SceneEntry& s : kScenes) engine.scenes().add(s.name, s.build);
}
