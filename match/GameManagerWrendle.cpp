#include "match/GameManagerWrendle.h"

#include <utility>

#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "camera/MakeMapObject.h"
#include "camera/MiniMapController.h"
#include "match/BattleModeUI.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/Leaderboard.h"
#include "match/LevelUpPop.h"
#include "match/MatchComponent.h"
#include "match/PausePopup.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "match/ScreenshotCycle.h"
#include "match/TargetCompletePop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/captureShare.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kSlideFrom = -1000.0f;  // popups slide in from this local height
constexpr int kResumeOfferEvery = 3;
constexpr int kOnlineNameMargin = 5;
constexpr int kBigStartBonus = 500;
constexpr int kBigStartCaptureMass = 600;
constexpr float kResultPageDelay = 1.0f;
constexpr int kPlayerStartRank = 20;

using platform::show;

void playInGameSound(InGameSounds slot) { AudioClipManager::playSound(slot); }

void stopBackgroundMusic() {
  if (BGSoundManager* music = BGSoundManager::Instance()) music->StopPlaying();
}

}  // namespace

// ---- creation and first activation ----------------------------------------------------------

void GameManagerWrendle::awake() {
  SnakeMatch::awake();
  instance = this;
  show(forPhotonObj, false);

  const std::int32_t resume = PrefKeys::playedCountForResume.get();
  if (resume >= kResumeOfferEvery) {
    IsEnableWatchVideoToResume = true;
    PrefKeys::playedCountForResume.set(1);
  } else {
    IsEnableWatchVideoToResume = false;
    PrefKeys::playedCountForResume.set(resume + 1);
  }

  const MatchTraits& kind = settings().traits();
  if (ContinueCountdown* countdown = continueCountdown.get()) countdown->setUp();
  if (ScreenshotCycle* cycle = screenshots.get()) cycle->setUp();
  if (ChallengeTargets* targets = challenge.get()) targets->setUp();
  // The match waits for its challenge's introduction or its battle's countdown; the others play.
  enter(kind.targets || kind.waitsAndCountsDown ? MatchPhase::Waiting : MatchPhase::Playing);

  setUpNameLists();

  enemiesKilledCount = 0;
  show(noNetPopObj, false);
  if (Leaderboard* board = leaderboard.get()) platform::Page::closeObject(board->LBList.get(), false);

  OnPlayButton();
  if (BattleModeUI* overlay = battle.get()) overlay->setUp(kind.waitsAndCountsDown);
  show(EndPathBattleMode, kind.battleArena);
  show(EndPathNormal, !kind.battleArena);
}

void GameManagerWrendle::setUpNameLists() {
  AIOfflinePlayrNames.assign(offlinePlayerNamesListNew.begin(), offlinePlayerNamesListNew.end());
  AIOnlinePlayrNames.assign(onlinePlayerNamesListNew.begin(), onlinePlayerNamesListNew.end());

  Population* population = Population::instance.get();
  if (!population) platform::logError("GameManagerWrendle: no population before the match manager");
  const int spawned = population ? population->small + population->medium + population->big : 0;
  // Leaves room for every snake of the match to take the next names without wrapping.
  if (settings().traits().onlineNames) {
    AIPlayerNameIndex = platform::Random::range(
        0, static_cast<int>(AIOnlinePlayrNames.size()) - kOnlineNameMargin - spawned);
  } else {
    AIPlayerNameIndex = platform::Random::range(0, static_cast<int>(AIOfflinePlayrNames.size()) - spawned);
  }
  // The population names the computer snakes from here on.
  if (population) {
    population->AIOfflinePlayrNames = AIOfflinePlayrNames;
    population->AIOnlinePlayrNames = AIOnlinePlayrNames;
    population->AIPlayerNameIndex = AIPlayerNameIndex;
  }
}

void GameManagerWrendle::start() {
  // Only a player that exists: there is nothing to stop in a scene without one.
  BGSoundManager* music = BGSoundManager::_instance.get();
  if (!music) music = gameObject().engine().findObjectOfType<BGSoundManager>();
  if (music) music->StopPlaying();
  invoke("hideLoading", 1.0f, [this] { hideLoading(); });
}

// ---- the lifecycle --------------------------------------------------------------------------

// Every flag of the phases, written here and nowhere else.
void GameManagerWrendle::enter(MatchPhase next) {
  const MatchTraits& kind = settings().traits();
  phase_ = next;
  switch (next) {
    case MatchPhase::Waiting:
      // A challenge holds every snake still; a battle lets them move but not kill.
      isStartGamePlay = !kind.targets;
      isEnableCollisions = kind.contactsAtStart;
      isPlayerBlasted = false;
      break;
    case MatchPhase::Playing:
      isStartGamePlay = true;
      isEnableCollisions = true;
      isPlayerBlasted = false;
      break;
    case MatchPhase::Dying: break;
    case MatchPhase::OfferingContinue: isPlayerBlasted = true; break;
    case MatchPhase::Reviving:
      isPlayerBlasted = true;
      isEnableCollisions = false;
      break;
    case MatchPhase::Ended:
      // A reached target leaves the player in play behind its popup (snakes ignore each other);
      // the other ends put the player out of the match for good.
      if (!isTargetReached) {
        isPlayerBlasted = true;
        IsOpenResultPageCalled = true;
      }
      break;
  }
}

void GameManagerWrendle::beginPlay() {
  if (phase_ == MatchPhase::Waiting) enter(MatchPhase::Playing);
}

void GameManagerWrendle::revived() {
  if (phase_ == MatchPhase::Reviving) enter(MatchPhase::Playing);
}

void GameManagerWrendle::leaveMatch() {
  show(playerSnake, false);
  IsPauseYesClicked = true;
  openResultPage();
}

void GameManagerWrendle::endMatch(MatchEnd end, MatchResult result) {
  if (phase_ == MatchPhase::Ended) return;
  // The continue offer ends the match only while it is what the match waits on.
  if (end == MatchEnd::ContinueOffer && phase_ != MatchPhase::OfferingContinue) return;
  const bool targetReached = end == MatchEnd::Target;
  isTargetReached = targetReached;
  enter(MatchPhase::Ended);

  // Everything the match still had going stops here.
  cancelInvoke("openResultPage");
  for (MatchComponent* component : std::initializer_list<MatchComponent*>{
           leaderboard.get(), challenge.get(), screenshots.get(), pause.get(), continueCountdown.get(), battle.get()})
    if (component) component->matchEnded();
  if (end == MatchEnd::ResultPage)
    if (Population* population = Population::instance.get()) population->resetPopulationOnDie();
  if (isBattleMode) SetSnakesListBattleMode();

  outcome_ = MatchOutcome{.kind = settings().kind,
                          .challengeKind = settings().challengeKind,
                          .size = myPlayerMass,
                          .kills = enemiesKilledCount,
                          .result = result,
                          .end = end,
                          .continueUsed = continueUsed_,
                          .targetReached = targetReached,
                          .matchesBefore = levelNumber};
  earned_ = recordOutcome(outcome_);
  levelNumber = earned_.matchesPlayed;
  cameFromPlayArea = true;

  switch (end) {
    case MatchEnd::Target:
      if (earned_.levelUp) {
        if (LevelUpPop* pop = LevelUpPop::mee.get()) pop->Open();
      } else if (TargetCompletePop* pop = TargetCompletePop::mee.get()) {
        pop->Open();
      }
      return;
    case MatchEnd::ResultPage:
      // A match presented as online with a screenshot offers it for sharing first; the scene
      // leads from the share popup to the result page.
      if (settings().traits().onlineNames && capturedTexture()) {
        if (captureShare* share = captureShare::instance.get()) {
          share->Open();
          return;
        }
      }
      break;
    case MatchEnd::ContinueOffer: break;
  }
  if (ResultPage* page = ResultPage::mee.get()) page->Open();
}

// ---- what the snakes read and tell ---------------------------------------------------------

bool GameManagerWrendle::contactsKill() const {
  return isEnableCollisions && !(settings().traits().targets && isTargetReached);
}

void GameManagerWrendle::onSnakeJoined(Snake& snake) {
  if (snake.isPlayer && startWithBigSize) {
    startWithBigSize = false;
    snake.addPointsOnFoodForPlayer(kBigStartBonus);
    if (ScreenshotCycle* cycle = screenshots.get()) cycle->captureEnableAtMassValue = kBigStartCaptureMass;
  }
  playersListLB.emplace_back(&snake.gameObject());
  if (isBattleMode) SetSnakesListBattleMode();
}

void GameManagerWrendle::onSnakeDied(Snake& snake) {
  if (snake.isPlayer) {
    if (phase_ == MatchPhase::Ended) return;
    if (platform::AudioSource* sound = playerBoosterSound.get(); sound && sound->isPlaying()) sound->stop();
    stopBackgroundMusic();
    playInGameSound(InGameSounds::ResultPage);
    isBattleModeWin = false;
    ResumePage* offer = ResumePage::instance.get();
    if (IsEnableWatchVideoToResume && !IsPauseYesClicked && offer) {
      // The continue offer, once per match: the snake stays active and dying until the continue
      // page revives it (ResetGame) or ends the match.
      enter(MatchPhase::OfferingContinue);
      offer->Open();
      IsEnableWatchVideoToResume = false;
      return;
    }
    // A scene without the page gives no offer rather than a match that never ends.
    IsEnableWatchVideoToResume = IsEnableWatchVideoToResume && offer;
    enter(MatchPhase::Dying);
    invoke("openResultPage", kResultPageDelay, [this] { openResultPage(); });
    snake.gameObject().setActive(false);
    return;
  }
  if (!isBattleMode) return;  // the population brings it back
  // Battle: out of the match for good; the player wins when only its snake is left.
  const GameObject* self = &snake.gameObject();
  std::erase_if(playersListLB, [self](const platform::Ref<GameObject>& r) { return r.get() == self; });
  SetSnakesListBattleMode();
  snake.gameObject().setActive(false);
  if (playersListLB.size() != 1 || phase_ == MatchPhase::Dying || phase_ == MatchPhase::Ended) return;
  // Also while the player waits on the continue offer or comes back: it outlived them all. The
  // offer goes; the match ends once, on the result page.
  if (phase_ == MatchPhase::OfferingContinue)
    if (ResumePage* offer = ResumePage::instance.get()) offer->withdraw();
  stopBackgroundMusic();
  playInGameSound(InGameSounds::ChallengeComplete);
  isBattleModeWin = true;
  enter(MatchPhase::Dying);
  invoke("openResultPage", kResultPageDelay, [this] { openResultPage(); });
}

void GameManagerWrendle::onKilledByPlayer(Snake&) {
  ++enemiesKilledCount;
  if (settings().challengeKind == 3) checkTargetKills();
  // The victim's death refreshed the battle counters before its kill was counted.
  if (isBattleMode) SetSnakesListBattleMode();
}

void GameManagerWrendle::onSnakeAte(Snake& snake) {
  if (!snake.isPlayer) return;
  playInGameSound(InGameSounds::EatFood);
  myPlayerMass = snake.points - snake.startingPoints;
  if (settings().challengeKind == 2 && !isTargetReached) checkTargetSize(myPlayerMass);
}

// ---- the play phase -----------------------------------------------------------------------

void GameManagerWrendle::OnPlayButton() {
  GameObject* player = playerSnake.get();
  if (!player) {
    platform::logError("GameManagerWrendle: no player's snake in the scene");
    return;
  }
  player->setActive(true);
  Snake* snake = player->getComponent<Snake>();
  MysnakeComponent = snake;
  if (!snake) return;
  snake->GetARandomTemplate();
  snake->ShowPlayerName();
  // Read after the two calls above, so a name they set is the one the leaderboard shows.
  myPlayerName = snake->playerName;
  // Static, so it would otherwise still hold the size reached in the previous match.
  myPlayerMass = 0;
  // A rank outside the first five, kept until setPlayersLB finds the player's entry.
  myPlayerRank = kPlayerStartRank;
  if (SnakeHead* head = snake->SnakeHead.get()) CameraManager::setMySnakeAsPlayer(*snake, head->gameObject());
}

void GameManagerWrendle::hideLoading() { show(loadingImg, false); }

bool GameManagerWrendle::isGameOver() {
  const GameManagerWrendle* gm = instance.get();
  // Without a manager there is no match, and the answer is false.
  return gm && gm->isPlayerBlasted;
}

void GameManagerWrendle::OnGameOverPlayButton() { gameObject().engine().scenes().reload(); }

void GameManagerWrendle::timeOutNGoBackToMenu() {
  show(loadingImg, false);
  if (GameObject* root = noNetPopObj.get()) {
    root->transform().setLocalPosition(Vector3::zero());
    // Activated at the local origin first, so that the panel's slide from below is visible; the
    // menu load follows two seconds later.
    root->setActive(true);
  }
  if (GameObject* panel = noNetPop.get()) {
    const Vector3 at = panel->transform().localPosition();
    platform::Tween::moveLocalFrom(*panel, {at.x, kSlideFrom, at.z}, 0.5f).setEase(platform::Ease::Spring);
  }
  invoke("loadMenu", 2.0f, [this] { loadMenu(); });
}

// The menu scene may not be registered yet: the scene manager then logs and stays.
void GameManagerWrendle::loadMenu() { gameObject().engine().scenes().load("Menu"); }

void GameManagerWrendle::ResetGame() {
  if (phase_ != MatchPhase::OfferingContinue) return;  // the offer is over: nothing to grant
  IsPauseYesClicked = false;
  continueUsed_ = true;
  enter(MatchPhase::Reviving);
  if (GameObject* player = playerSnake.get()) {
    player->setActive(true);
    if (Snake* snake = player->getComponent<Snake>()) snake->dieing = false;
  }
  if (ContinueCountdown* countdown = continueCountdown.get()) countdown->begin();
}

// ---- the components' operations ---------------------------------------------------------------

void GameManagerWrendle::setChallengeType() {
  if (ChallengeTargets* targets = challenge.get()) targets->setChallengeType();
}
void GameManagerWrendle::checkTargetTime() {
  if (ChallengeTargets* targets = challenge.get()) targets->checkTargetTime();
}
void GameManagerWrendle::checkTargetSize(int playerMass) {
  if (ChallengeTargets* targets = challenge.get()) targets->checkTargetSize(playerMass);
}
void GameManagerWrendle::checkTargetKills() {
  if (ChallengeTargets* targets = challenge.get()) targets->checkTargetKills();
}

void GameManagerWrendle::showTargetReached() {
  // Not while the player is dead, in the continue offer or reviving; once only.
  if (isPlayerBlasted || phase_ == MatchPhase::Ended) return;
  endMatch(MatchEnd::Target, MatchResult::Won);
}

void GameManagerWrendle::EnalbeLBList() {
  if (Leaderboard* board = leaderboard.get()) board->EnalbeLBList();
}
void GameManagerWrendle::setPlayersLB() {
  if (Leaderboard* board = leaderboard.get()) board->setPlayersLB();
}
void GameManagerWrendle::hideLB() {
  if (Leaderboard* board = leaderboard.get()) board->hideLB();
}
void GameManagerWrendle::SetSnakesListBattleMode() {
  if (BattleModeUI* overlay = battle.get())
    overlay->SetSnakesListBattleMode(static_cast<int>(playersListLB.size()), enemiesKilledCount);
}

void GameManagerWrendle::pauseClick() {
  if (PausePopup* p = pause.get()) p->pauseClick();
}
void GameManagerWrendle::pauseNoClick() {
  if (PausePopup* p = pause.get()) p->pauseNoClick();
}
void GameManagerWrendle::pauseYesClick() {
  if (PausePopup* p = pause.get()) {
    p->pauseYesClick();
  } else {
    leaveMatch();
  }
}

void GameManagerWrendle::openResultPage() {
  const MatchResult result = isBattleModeWin ? MatchResult::Won
                                             : (IsPauseYesClicked ? MatchResult::Left : MatchResult::Lost);
  endMatch(MatchEnd::ResultPage, result);
}

void GameManagerWrendle::captureScreenShot() {
  if (ScreenshotCycle* cycle = screenshots.get()) cycle->captureScreenShot();
}
void GameManagerWrendle::showCaptureBtn() {
  if (ScreenshotCycle* cycle = screenshots.get()) cycle->showCaptureBtn();
}
void GameManagerWrendle::hideCaptureBtn() {
  if (ScreenshotCycle* cycle = screenshots.get()) cycle->hideCaptureBtn();
}
platform::Routine GameManagerWrendle::UploadPNG() {
  if (ScreenshotCycle* cycle = screenshots.get()) co_await cycle->UploadPNG();
}
platform::Routine GameManagerWrendle::deletePic() {
  if (ScreenshotCycle* cycle = screenshots.get()) co_await cycle->deletePic();
}
std::shared_ptr<platform::Texture> GameManagerWrendle::capturedTexture() const {
  const ScreenshotCycle* cycle = screenshots.get();
  return cycle ? cycle->capturedTexture : nullptr;
}

void GameManagerWrendle::showCountDownTimerAnim() {
  if (ContinueCountdown* countdown = continueCountdown.get()) countdown->showCountDownTimerAnim();
}
void GameManagerWrendle::OffCountDownText() {
  if (ContinueCountdown* countdown = continueCountdown.get()) countdown->OffCountDownText();
}

// ---- the news ----------------------------------------------------------------------------------

namespace {
constexpr std::size_t kParkedRoom = 64;  // a battle's field and more
}  // namespace

void connectMatchNews(GameManagerWrendle& manager) {
  const platform::Ref<GameManagerWrendle> gm(&manager);
  manager.snakeJoined.addListener([gm](Snake& s) {
    if (gm) gm->onSnakeJoined(s);
    if (Population* population = Population::instance.get()) population->onSnakeJoined(s);
  });
  manager.snakeDied.addListener([gm](Snake& s) {
    if (FoodManager* food = FoodManager::instance.get()) food->dropSnakeBody(s);
    if (Population* population = Population::instance.get()) population->onSnakeDied(s);
    if (gm) gm->onSnakeDied(s);
  });
  manager.killedByPlayer.addListener([gm](Snake& s) {
    if (gm) gm->onKilledByPlayer(s);
  });
  manager.snakeAte.addListener([gm](Snake& s) {
    if (gm) gm->onSnakeAte(s);
  });
  // The minimap may first open long after a parked snake's arrival: its icon is made here.
  manager.snakeParked.addListener([gm](Snake& s, std::int32_t) {
    // Room in the players' list for every snake parked ahead, joined or not, in one go.
    if (gm) gm->playersListLB.reserve(gm->playersListLB.size() + kParkedRoom);
    if (const auto* maker = s.gameObject().getComponentInChildren<MakeMapObject>(true))
      MiniMapController::MakeIconAhead(s.gameObject().engine(), maker->image);
  });
}
