#pragma once
// "GameScene": the match. Its scene data, built in execution order:
//   the arena (population with the computer-snake template, pool, food manager, the edge zones of
//   the endless and battle matches; scenes/ArenaScene), the interface canvas (joystick, booster
//   button and charge bar first, then the match's overlays of scenes/MatchOverlays, the
//   no-connection popup and the loading cover), the popup stack "BackButton", the sound players, the
//   player's spawn points and snake on layer "snake1" (inactive until the manager activates it),
//   the match manager, the follow camera, the player's direction arrow and minimap marker, and the
//   name labels over the snakes. In a battle every snake carries its minimap icon.
// The match kind comes from the match manager's static mode flags, written before the load.
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class GameManagerWrendle;
class Virtualjoystick;

inline constexpr const char* kGameSceneName = "GameScene";
// Points the player's snake starts with; the leaderboard finds the player at size + 200.
inline constexpr int kPlayerStartingPoints = 200;

// Builds the match into the scene being loaded; returns its manager. A refused arena (a name list
// missing or too short) refuses the scene load with the reason, which names the file.
platform::Ref<GameManagerWrendle> buildGameScene(platform::Engine& engine);
// Connects the news of the match's lower layers to their listeners above, each event's listeners
// in the order their effects happen:
//   snakeJoined     the match manager (lists the snake; the player's big start), the population
//                   (hunters)
//   snakeDied       the food manager (the body as pellets), the population (a computer snake comes
//                   back), the match manager (the player's death; a battle's losers and winner)
//   killedByPlayer  the match manager (kills, the kill target)
//   snakeAte        the match manager (the player's size, the size target)
//   the joystick's directionArrowShown: the player's direction arrow (when a joystick is given)
// The arena's listeners are the population and food manager of the loaded scene (their
// `instance`) when the news arrives; either may be missing.
void connectMatch(GameManagerWrendle& manager, Virtualjoystick* joystick);
