#include "match/GameManagerWrendle.h"

#include <string>

void GameManagerWrendle::resetStatics() {
  instance.reset();
  selectedSnakeIndex = 0;
  myPlayerMass = 0;
  startWithBigSize = false;
  isBattleMode = false;
  challengeModeType = 0;
}

void GameManagerWrendle::awake() {
  instance = this;
  IsPauseYesClicked = false;
  isTargetReached = false;
  isBattleModeWin = false;
  isEnableCollisions = false;
  isPlayerBlasted = false;
  isStartGamePlay = challengeModeType == 0;  // a challenge starts moving after its introduction
  enemiesKilledCount = 0;
  if (!isBattleMode) isEnableCollisions = true;  // battles enable contacts after their countdown
}

void GameManagerWrendle::SetSnakesListBattleMode() {
  if (platform::Label* alive = totalSnakesTxt.get()) alive->setText("Alive : " + std::to_string(playersListLB.size()));
  if (platform::Label* kills = totalSnakeKillsTxt.get())
    kills->setText("Kills : " + std::to_string(enemiesKilledCount));
}

void GameManagerWrendle::checkTargetKills() {}
