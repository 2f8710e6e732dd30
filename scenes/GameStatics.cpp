/*
 * Returns the game's process-wide state to its starting values by asking each listed class in turn
 * to reset its own statics. The function holds no state and knows none of the values, so a class
 * that gains statics needs its own resetStatics and a call here, or its values carry over into the
 * next world. The sprite cache in JoystickWidgets is not touched: its painted images depend only
 * on kind and size and stay for the whole process.
 */
#include "scenes/GameStatics.h"

#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "camera/FollowPlayerCam.h"
#include "camera/MiniMapController.h"
#include "input/Virtualjoystick.h"
#include "input/virtualjoystick2.h"
#include "match/BattleModeUI.h"
#include "match/GameManagerWrendle.h"
#include "match/LevelUpPop.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "match/TargetCompletePop.h"
#include "menu/BackButton.h"
#include "menu/RateManager.h"
#include "menu/RatePopHandler.h"
#include "menu/ShareManager.h"
#include "menu/menuPageHandler.h"
#include "menu/settingsPage.h"
#include "menu/spinnerUnlockCheck.h"
#include "menu/startPage.h"
#include "menu/upgradePage.h"
#include "menu/watchVideoPop2.h"
#include "platform/core/Engine.h"
#include "progress/SETTINGUTILS.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "platform/device/UrlOpener.h"
#include "services/SoundManager.h"
#include "services/captureShare.h"
#include "showcase/snakeDummy.h"
#include "snake/Snake.h"
#include "snake/SnakeMatch.h"

void resetGameStatics() {
  // The match mode flags and joyStickType are statics of this class that are read while the match
  // scene is built, so choose them after this reset, not before.
  GameManagerWrendle::resetStatics();
  Snake::resetStatics();
  SnakeMatch::resetStatics();
  Population::resetStatics();
  FoodManager::resetStatics();
  PoolingSystem::resetStatics();
  Virtualjoystick::resetStatics();
  CameraManager::resetStatics();
  FollowPlayerCam::resetStatics();
  MiniMapController::resetStatics();
  BattleModeUI::resetStatics();
  AudioClipManager::resetStatics();
  BGSoundManager::resetStatics();
  LoopSoundManager::resetStatics();
  SoundManager::resetStatics();
  SETTINGUTILS::resetStatics();
  StoreManager::resetStatics();
  BackButton::resetStatics();
  AdManager::resetStatics();
  ResumePage::resetStatics();
  ResultPage::resetStatics();
  TargetCompletePop::resetStatics();
  LevelUpPop::resetStatics();
  RatePopHandler::resetStatics();
  RateManager::resetStatics();
  ShareManager::resetStatics();
  captureShare::resetStatics();
  platform::UrlOpener::resetStatics();
  menuPageHandler::resetStatics();
  startPage::resetStatics();
  settingsPage::resetStatics();
  watchVideoPop2::resetStatics();
  upgradePage::resetStatics();
  spinnerUnlockCheck::resetStatics();
  // Separate from Virtualjoystick, whose reset above does not name this class.
  virtualjoystick2::resetStatics();
  snakeDummy::resetStatics();
  // Layer names such as "snake1" are kept by the platform, not by a game class.
  platform::Layers::reset();
}
