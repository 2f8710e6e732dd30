#pragma once
// The game's scenes by build index: 0 the launch screen, then the menu, the match and the skin
// page, then the engine's demonstration scenes. registerScenes adds them to the scene manager in
// this order, so a build index names the same scene everywhere.
#include <span>

namespace platform {
class Engine;
}

struct SceneEntry {
  const char* name;
  void (*build)(platform::Engine&);
};

// Every scene, in build order.
[[nodiscard]] std::span<const SceneEntry> sceneTable() noexcept;
// Adds the table's scenes to the engine's scene manager.
void registerScenes(platform::Engine& engine);

inline constexpr const char* kLaunchSceneName = "Launch";
inline constexpr const char* kMenuSceneName = "Menu";
