#pragma once
// Pieces the test worlds share with the game scene's set-up.
#include "arena/Population.h"
#include "match/BattleModeUI.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/GameManagerWrendle.h"
#include "match/Leaderboard.h"
#include "match/PausePopup.h"
#include "match/ScreenshotCycle.h"
#include "scenes/ArenaScene.h"

// The shipped nickname lists, as the game scene gives them to its match manager.
inline void giveShippedNames(GameManagerWrendle& manager) {
  manager.onlinePlayerNamesListNew = loadNameList("names_online.txt").names;
  manager.offlinePlayerNamesListNew = loadNameList("names_offline.txt").names;
}

// For a population made after the manager's set-up: the lists and the cursor that set-up hands over.
inline void handNames(const GameManagerWrendle& manager, Population& population) {
  population.AIOfflinePlayrNames = manager.AIOfflinePlayrNames;
  population.AIOnlinePlayrNames = manager.AIOnlinePlayrNames;
  population.AIPlayerNameIndex = manager.AIPlayerNameIndex;
}
