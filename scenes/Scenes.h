#pragma once
// Every scene of the game, registered in build order (the first is build index 0).
namespace platform {
class Engine;
}

// Adds the game's scenes to the engine's scene manager.
void registerScenes(platform::Engine& engine);

// The scene the executable starts in when the command line names none: a match, until the
// launch scene and the menu exist.
inline constexpr const char* kStartScene = "GameScene";
