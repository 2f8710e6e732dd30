#pragma once
// "GameScene": the match. Its scene data, built in execution order:
//   the arena (population with the computer-snake template, pool, food manager, the edge zones of
//   the endless and battle matches; scenes/ArenaScene), the interface canvas (joystick, booster
//   button and charge bar first, then every widget the match manager refers to), the player's
//   spawn points and snake on layer "snake1" (inactive until the manager activates it), the
//   match manager, the follow camera, the player's direction arrow and minimap marker, the name
//   labels over the snakes and the sound players.
// The match kind comes from the match manager's static mode flags, written before the load.
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class GameManagerWrendle;

inline constexpr const char* kGameSceneName = "GameScene";
// Points the player's snake starts with; the leaderboard finds the player at size + 200.
inline constexpr int kPlayerStartingPoints = 200;

// Builds the match into the scene being loaded; returns its manager (empty when the arena's
// configuration was refused, which is logged).
platform::Ref<GameManagerWrendle> buildGameScene(platform::Engine& engine);
