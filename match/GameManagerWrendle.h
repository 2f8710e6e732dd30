#pragma once
// The match manager of the game scene. Its static fields are the match-wide settings: the menu
// and the closing pages write them before loading "GameScene", and they outlive the scene. Its
// one instance sets the match up for the mode, holds the references to the match's widgets, runs
// the time challenge's clock, brings the player back after a continue and leads out of the match.
// To the snakes it is their SnakeMatch: they read its switches and raise their news on it; the
// handlers below (on...) are the match's listeners, connected by the scene builder.
//
// Frame phases: set-up at creation (awake, after the population's), first activation (start),
// the time challenge's clock and the screenshot button's first showing in update; everything
// else runs from scheduled calls, routines and the snakes' news.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/render/Material.h"
#include "platform/render/RgbImage.h"
#include "platform/render/Texture.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "match/MatchSettings.h"
#include "platform/core/Registered.h"
#include "snake/ColorTemplate.h"
#include "snake/SnakeMatch.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class Snake;

class GameManagerWrendle : public SnakeMatch {
 public:
  // ---- match-wide settings: views of the run's values (match/MatchSettings.h) ----
  static inline platform::Registered<GameManagerWrendle> instance;
  static inline platform::Setting<&MatchRun::levelNumber> levelNumber;  // finished matches ("playedCount")
  static inline MatchSetting<&MatchSettings::skin> selectedSnakeIndex;   // the player's skin
  static inline platform::Setting<&MatchRun::myPlayerMass> myPlayerMass;  // the player's points minus its starting points
  static inline MatchSetting<&MatchSettings::bigStart> startWithBigSize;
  static inline platform::Setting<&MatchRun::cameFromPlayArea> cameFromPlayArea;
  static constexpr bool isOfflineMode = true;  // every match is played on this device
  static inline MatchKindIs<MatchKind::Online> isForceOfflineMode;  // the endless match presented as online play
  static inline MatchKindIs<MatchKind::Battle> isBattleMode;
  static inline MatchSetting<&MatchSettings::challengeKind> challengeModeType;  // 0 none, 1 time, 2 size, 3 kills
  static inline MatchSetting<&MatchSettings::joystickLayout> joyStickType;      // 0 fixed left, 1 fixed right, 2 floating

  // ---- this match (the skin materials, spawn points and booster widgets are SnakeMatch's) ----
  platform::Ref<platform::GameObject> playerSnake;
  std::vector<ColorTemplate> colorTemplates;
  platform::Ref<platform::GameObject> pausePop;
  std::string onlinePlayerNamesList;   // one name per line; the scene builder gives the shipped list
  std::string offlinePlayerNamesList;  // one name per line; the scene builder gives the shipped list
  std::vector<std::string> onlinePlayerNamesListNew;
  std::vector<std::string> offlinePlayerNamesListNew;
  std::vector<std::string> AIOfflinePlayrNames;  // handed to the population at set-up
  std::vector<std::string> AIOnlinePlayrNames;
  std::int32_t AIPlayerNameIndex = 0;  // the start drawn at set-up; the population advances its copy
  std::vector<platform::Ref<platform::GameObject>> playersListLB;  // every snake's root
  std::vector<platform::Ref<platform::GameObject>> playersNameListLB;  // leaderboard rows
  std::vector<platform::Ref<platform::GameObject>> playersLBGlow;      // their highlights
  platform::Ref<platform::Label> myPlayerRankTxt;
  platform::Ref<platform::GameObject> LBList;
  platform::Ref<platform::GameObject> pauseBtn;
  platform::Ref<platform::GameObject> loadingImg;
  platform::Ref<platform::GameObject> noNetPopObj;
  platform::Ref<platform::GameObject> noNetPop;  // the panel that slides in
  std::int32_t enemiesKilledCount = 0;
  platform::Ref<platform::GameObject> challengeModeInfoPop;  // shown and hidden through its parent
  platform::Ref<platform::Label> playTimeDisplay;            // shown and hidden through its parent
  platform::Ref<platform::Label> challengeModeInfo;          // shown and hidden through its parent
  float currentPlayTime = 0.0f;  // seconds survived in a time challenge
  bool isTargetReached = false;
  bool isPlayerBlasted = false;
  bool isStartGamePlay = false;  // snakes may move
  platform::Ref<platform::GameObject> BoosterBtn;
  std::string myPlayerName;
  std::int32_t myPlayerRank = 0;
  platform::Ref<platform::GameObject> captureBtn;  // optional
  platform::Ref<platform::GameObject> capturedScreenshot;
  std::int32_t captureBtnShownCount = 0;
  std::int32_t captureEnableAtMassValue = 500;
  platform::Ref<platform::GameObject> battleModeUI;
  platform::Ref<platform::GameObject> BattleWaitingObj;
  platform::Ref<platform::GameObject> miniMap;
  bool isBattleModeWin = false;
  platform::Ref<platform::Label> totalSnakesTxt;      // battle: snakes alive
  platform::Ref<platform::Label> totalSnakeKillsTxt;  // battle: the player's kills
  bool isEnableCollisions = false;  // contacts between snakes kill
  platform::Ref<platform::GameObject> EndPathNormal;
  platform::Ref<platform::GameObject> EndPathBattleMode;
  bool IsEnableWatchVideoToResume = false;
  bool IsPauseYesClicked = false;
  platform::Ref<Snake> MysnakeComponent;
  platform::Ref<platform::GameObject> forPhotonObj;  // optional
  std::int32_t surviveTime = 100;
  std::int32_t surviveSize = 100;
  std::int32_t enemyKillsTarget = 10;
  bool IsOpenResultPageCalled = false;
  std::shared_ptr<platform::Texture> capturedTexture;
  bool IwontDie = false;  // test switch: the player's snake ignores every death
  std::int32_t count = 4;  // continue countdown
  platform::Ref<platform::Label> waitingTime;
  platform::Ref<platform::Label> countDownTxt;
  platform::Ref<platform::GameObject> ResumeCountDownUI;  // optional

  // ---- what the snakes read (SnakeMatch) ----
  [[nodiscard]] bool snakesMayMove() const override { return isStartGamePlay; }
  // Not before the battle countdown ends, nor once a challenge target is reached.
  [[nodiscard]] bool contactsKill() const override;
  [[nodiscard]] bool playerCannotDie() const override { return IwontDie; }
  [[nodiscard]] int playerSkin() const override { return selectedSnakeIndex; }

  // ---- the snakes' news ----
  // Every snake joins playersListLB (the battle counters follow); the player's snake takes the
  // big start when one was bought.
  void onSnakeJoined(Snake& snake);
  // The player's snake: the result page a second later, or the continue offer. A computer snake
  // in battle leaves the match; the player wins when it is the last one left.
  void onSnakeDied(Snake& snake);
  // The player's kills, and the kill target of a kill challenge.
  void onKilledByPlayer(Snake& snake);
  // The player's size after a meal, and the size target of a size challenge.
  void onSnakeAte(Snake& snake);

  // ---- the play phase ----
  // Activates the player's snake, names it and hands it to the camera.
  void OnPlayButton();
  void hideLoading();
  // True while the manager of the loaded match exists and its player is blasted.
  [[nodiscard]] static bool isGameOver();
  // Reloads the current scene.
  void OnGameOverPlayButton();
  // No-connection exit: the popup slides in and the menu loads 2 s later.
  void timeOutNGoBackToMenu();
  void loadMenu();
  // Does nothing; scheduled every second in battle matches.
  void checkInternet();
  // A granted continue: the player's snake comes back through the continue countdown.
  void ResetGame();

  // ---- challenge targets ----
  void setChallengeType();
  platform::Routine showChallengeModePop(float waitTime);
  void checkTargetTime();
  void checkTargetSize(int playerMass);
  void checkTargetKills();
  void showTargetReached();

  // ---- leaderboard and battle counters ----
  void EnalbeLBList();
  void setPlayersLB();
  void hideLB();
  void SetSnakesListBattleMode();

  // ---- pause, closing page, screenshot ----
  void pauseClick();
  void pauseYesClick();
  void pauseNoClick();
  void openResultPage();
  void captureScreenShot();
  platform::Routine takeScreenshot();
  void showCaptureBtn();
  void hideCaptureBtn();
  // Uploads capturedTexture to the share popup's address: success marks it uploaded, a failure
  // empties the address. Nothing without the popup or a capture.
  platform::Routine UploadPNG();
  // Asks the image server to delete the picture: success clears the popup's uploaded flag, a
  // failure changes nothing.
  platform::Routine deletePic();

  // ---- continue countdown ----
  void showCountDownTimerAnim();
  platform::Routine CountDown(float waitTime);
  void TextAlphaOne();
  void OffCountDownText();

  void awake() override;
  void start() override;
  void update() override;

 private:
  void setUpNameLists();
  void showCapturedScreenshot();
  platform::RgbImage captureBuffer_;  // reused by every capture
  bool captureCycleStarted_ = false;  // the screenshot button's cycle runs once per match
};
