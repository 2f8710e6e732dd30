#pragma once
// The match manager of the game scene: the owner of a match's life, from settings in to outcome
// out.
//   - Settings in: the match is made from the run's MatchSettings (match/MatchSettings.h); the
//     static settings below are views of them.
//   - One lifecycle: the match is in one phase at a time (MatchPhase), changed only here. Its
//     components (leaderboard, challenge targets, screenshot cycle, pause popup, continue countdown,
//     battle overlay) own their widgets and their timed work; when the match ends, every component is
//     stopped at that one transition, and an ended match stays ended.
//   - Outcome out: endMatch produces the match's MatchOutcome once, records it (every saved key
//     and the coins, progress/MatchOutcome.h) and opens the page the match ends on, which shows
//     what was earned.
// To the snakes it is their SnakeMatch: they read its switches and raise their news on it; the
// handlers below (on...) are the match's listeners, connected by connectMatchNews.
//
// Frame phases: set-up at creation (awake, after the population's and the components'), first
// activation (start); everything else runs from the components, scheduled calls and the snakes' news.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/render/Texture.h"
#include "platform/time/Routine.h"
#include "progress/MatchOutcome.h"
#include "snake/SnakeMatch.h"

namespace platform {
class GameObject;
}  // namespace platform

class BattleModeUI;
class ChallengeTargets;
class ContinueCountdown;
class Leaderboard;
class PausePopup;
class ScreenshotCycle;
class Snake;

// Waiting: a challenge's introduction (no snake moves) or a battle's waiting and countdown
// (contacts do not kill yet). Playing. Dying: the match is decided (the player died without an
// offer, or won the battle) and its page opens a second later. OfferingContinue: the player is
// dead and may watch a video to come back. Reviving: the continue countdown. Ended.
enum class MatchPhase : std::uint8_t { Waiting, Playing, Dying, OfferingContinue, Reviving, Ended };

class GameManagerWrendle : public SnakeMatch {
 public:
  // ---- match-wide settings: views of the run's values (match/MatchSettings.h) ----
  static inline platform::Registered<GameManagerWrendle> instance;
  static inline platform::Setting<&MatchRun::levelNumber> levelNumber;  // finished matches ("playedCount")
  static inline MatchSetting<&MatchSettings::skin> selectedSnakeIndex;  // the player's skin
  static inline platform::Setting<&MatchRun::myPlayerMass>
      myPlayerMass;  // the player's points minus its starting points
  static inline MatchSetting<&MatchSettings::bigStart> startWithBigSize;
  static inline platform::Setting<&MatchRun::cameFromPlayArea> cameFromPlayArea;
  static constexpr bool isOfflineMode = true;                       // every match is played on this device
  static inline MatchKindIs<MatchKind::Online> isForceOfflineMode;  // the endless match presented as online play
  static inline MatchKindIs<MatchKind::Battle> isBattleMode;
  static inline MatchSetting<&MatchSettings::challengeKind> challengeModeType;  // 0 none, 1 time, 2 size, 3 kills
  static inline MatchSetting<&MatchSettings::joystickLayout> joyStickType;  // 0 fixed left, 1 fixed right, 2 floating

  // The settings of this match.
  [[nodiscard]] const MatchSettings& settings() const { return matchRun().settings; }

  // ---- this match (the skin materials, spawn points and booster widgets are SnakeMatch's) ----
  platform::Ref<platform::GameObject> playerSnake;
  // The computer snakes' names: the lists the scene loaded (one name each, loadNameLists), their
  // copies and the cursor drawn at set-up, which the population takes and advances.
  std::vector<std::string> onlinePlayerNamesListNew;
  std::vector<std::string> offlinePlayerNamesListNew;
  std::vector<std::string> AIOfflinePlayrNames;
  std::vector<std::string> AIOnlinePlayrNames;
  std::int32_t AIPlayerNameIndex = 0;
  std::vector<platform::Ref<platform::GameObject>> playersListLB;  // every snake's root
  platform::Ref<platform::GameObject> loadingImg;
  platform::Ref<platform::GameObject> noNetPopObj;
  platform::Ref<platform::GameObject> noNetPop;  // the panel that slides in
  std::int32_t enemiesKilledCount = 0;
  platform::Ref<platform::GameObject> BoosterBtn;
  std::string myPlayerName;
  std::int32_t myPlayerRank = 0;
  platform::Ref<platform::GameObject> EndPathNormal;
  platform::Ref<platform::GameObject> EndPathBattleMode;
  platform::Ref<Snake> MysnakeComponent;
  platform::Ref<platform::GameObject> forPhotonObj;  // optional
  bool IwontDie = false;                             // test switch: the player's snake ignores every death

  // ---- the phase's flags, written only by the phase's transitions ----
  bool isStartGamePlay = false;     // snakes may move
  bool isEnableCollisions = false;  // contacts between snakes kill
  bool isPlayerBlasted = false;     // the player is dead (offer, revival) or the match has ended
  bool isTargetReached = false;
  bool isBattleModeWin = false;
  bool IsEnableWatchVideoToResume = false;  // the continue offer is open to the next death
  bool IsPauseYesClicked = false;
  bool IsOpenResultPageCalled = false;  // the match has ended

  // ---- the match's components, set by the scene builder ----
  platform::Ref<Leaderboard> leaderboard;
  platform::Ref<ChallengeTargets> challenge;
  platform::Ref<ScreenshotCycle> screenshots;
  platform::Ref<PausePopup> pause;
  platform::Ref<ContinueCountdown> continueCountdown;
  platform::Ref<BattleModeUI> battle;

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
  // The player's size after a meal, the eating sound, and the size target of a size challenge.
  void onSnakeAte(Snake& snake);

  // ---- the lifecycle ----
  [[nodiscard]] MatchPhase phase() const noexcept { return phase_; }
  // The waiting is over (the challenge's introduction, the battle's countdown): the match plays.
  void beginPlay();
  // The continue countdown is over: the player is back in play.
  void revived();
  // The player leaves from the pause popup: the snake goes and the match ends on the result page.
  void leaveMatch();
  // The one end of a match: outcome recorded, every component stopped, the closing page opened.
  // Does nothing once the match has ended.
  void endMatch(MatchEnd end, MatchResult result);
  // The time challenge's clock runs: during play, and until a decided match's page opens.
  [[nodiscard]] bool clockRuns() const noexcept { return phase_ == MatchPhase::Playing || phase_ == MatchPhase::Dying; }
  // What the end recorded (valid once the match has ended).
  [[nodiscard]] const MatchOutcome& outcome() const noexcept { return outcome_; }
  [[nodiscard]] const Earned& earned() const noexcept { return earned_; }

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
  // A granted continue: the player's snake comes back through the continue countdown.
  void ResetGame();

  // ---- the components' operations, as the match manager's ----
  void setChallengeType();
  void checkTargetTime();
  void checkTargetSize(int playerMass);
  void checkTargetKills();
  // A challenge target is reached: the match ends on its popup (nothing while the player is dead).
  void showTargetReached();
  void EnalbeLBList();
  void setPlayersLB();
  void hideLB();
  void SetSnakesListBattleMode();
  void pauseClick();
  void pauseYesClick();
  void pauseNoClick();
  // Ends the match on the result page (the share popup first in a match presented as online
  // with a picture taken).
  void openResultPage();
  void captureScreenShot();
  void showCaptureBtn();
  void hideCaptureBtn();
  platform::Routine UploadPNG();
  platform::Routine deletePic();
  [[nodiscard]] std::shared_ptr<platform::Texture> capturedTexture() const;
  void showCountDownTimerAnim();
  void OffCountDownText();

  void awake() override;
  void start() override;

 private:
  void enter(MatchPhase next);
  // Picks the start of the computer snakes' names and hands the lists to the population.
  void setUpNameLists();
  MatchPhase phase_ = MatchPhase::Waiting;
  MatchOutcome outcome_;
  Earned earned_;
  bool continueUsed_ = false;
};

// Connects the snakes' news to the match in the order their effects must happen: a dying snake's
// body becomes food, then the population brings a computer snake back, then the match counts.
void connectMatchNews(GameManagerWrendle& match);
