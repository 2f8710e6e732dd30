#include "match/GameManagerWrendle.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "match/LevelUpPop.h"
#include "match/ResultPage.h"
#include "progress/StoreManager.h"
#include "match/ResumePage.h"
#include "match/TargetCompletePop.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/ScreenshotServer.h"
#include "services/captureShare.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kSlideFrom = -1000.0f;  // popups slide in from this local height
constexpr int kResumeOfferEvery = 3;
constexpr int kOnlineNameMargin = 5;
constexpr float kPreviewTime = 2.5f;  // seconds the captured screenshot shows
constexpr int kBigStartBonus = 500;
constexpr int kBigStartCaptureMass = 600;
constexpr float kResultPageDelay = 1.0f;
constexpr int kPlayerStartRank = 20;

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
void show(const platform::Ref<GameObject>& o, bool on) { show(o.get(), on); }

// Overlays built as pages open and close with their animations; anything else is simply shown
// or hidden.
void openPage(const platform::Ref<GameObject>& o) { platform::Page::openObject(o.get()); }
void openPage(GameObject* o) { platform::Page::openObject(o); }
void closePage(const platform::Ref<GameObject>& o, bool animated) { platform::Page::closeObject(o.get(), animated); }
void closePage(GameObject* o, bool animated) { platform::Page::closeObject(o, animated); }

// The parent of a widget's object: the match shows and hides some widgets as a whole.
GameObject* parentOf(const platform::Component* c) {
  if (!c) return nullptr;
  platform::Transform* p = c->transform().parent();
  return p ? &p->gameObject() : nullptr;
}
GameObject* parentOf(const GameObject* o) {
  if (!o) return nullptr;
  const platform::Transform* p = o->transform().parent();
  return p ? &p->gameObject() : nullptr;
}

// Formats into a stack buffer so label updates allocate nothing.
template <class... Args>
void setLabel(platform::Label* label, const char* format, Args... args) {
  if (!label) return;
  char text[96];
  const int n = std::snprintf(text, sizeof text, format, args...);
  if (n < 0) return;
  label->setText(std::string_view(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1));
}

// The match's audible news: sounds of the scene's slots, the music stopped.
void playInGameSound(InGameSounds slot) {
  if (AudioClipManager* sounds = AudioClipManager::Instance()) sounds->Play(slot);
}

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

  IsPauseYesClicked = false;
  IsOpenResultPageCalled = false;
  closePage(ResumeCountDownUI, false);
  isTargetReached = false;
  captureBtnShownCount = 0;
  isBattleModeWin = false;
  isEnableCollisions = false;
  isPlayerBlasted = false;
  if (challengeModeType != 0) setChallengeType();
  show(captureBtn, false);

  if (challengeModeType == 0) {
    isStartGamePlay = true;
    closePage(parentOf(challengeModeInfoPop.get()), false);
  } else {
    isStartGamePlay = false;  // the introduction routine lets the snakes go
    openPage(parentOf(challengeModeInfoPop.get()));
  }
  closePage(parentOf(playTimeDisplay.get()), false);
  closePage(parentOf(challengeModeInfo.get()), false);
  if (challengeModeType == 2) setLabel(playTimeDisplay.get(), "Size: %d", 0);
  if (challengeModeType == 3) setLabel(playTimeDisplay.get(), "Kills: %d", enemiesKilledCount);

  setUpNameLists();

  enemiesKilledCount = 0;
  show(noNetPopObj, false);
  closePage(LBList, false);
  closePage(capturedScreenshot, false);
  capturedTexture.reset();

  OnPlayButton();
  closePage(miniMap, false);

  if (isBattleMode) {
    openPage(battleModeUI);
    openPage(BattleWaitingObj);
    show(EndPathBattleMode, true);
    show(EndPathNormal, false);
  } else {
    closePage(battleModeUI, false);
    closePage(BattleWaitingObj, false);
    isEnableCollisions = true;  // battles enable contacts after their countdown
    show(EndPathBattleMode, false);
    show(EndPathNormal, true);
  }
}

void GameManagerWrendle::setUpNameLists() {
  onlinePlayerNamesListNew = platform::splitLines(onlinePlayerNamesList);
  offlinePlayerNamesListNew = platform::splitLines(offlinePlayerNamesList);
  AIOfflinePlayrNames.assign(offlinePlayerNamesListNew.begin(), offlinePlayerNamesListNew.end());
  AIOnlinePlayrNames.assign(onlinePlayerNamesListNew.begin(), onlinePlayerNamesListNew.end());

  Population* population = Population::instance.get();
  if (!population) platform::logError("GameManagerWrendle: no population before the match manager");
  const int spawned = population ? population->small + population->medium + population->big : 0;
  // Leaves room for every snake of the match to take the next names without wrapping.
  if (isForceOfflineMode) {
    AIPlayerNameIndex = platform::Random::range(0, static_cast<int>(AIOnlinePlayrNames.size()) - kOnlineNameMargin - spawned);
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
  currentPlayTime = 0.0f;
  if (challengeModeType != 0) startCoroutine(showChallengeModePop(0.0f));
  invoke("hideLoading", 1.0f, [this] { hideLoading(); });
  if (challengeModeType == 0 && !isBattleMode) {
    invokeRepeating("setPlayersLB", 3.0f, 1.0f, [this] { setPlayersLB(); });
    invoke("EnalbeLBList", 3.1f, [this] { EnalbeLBList(); });
  }
  if (isBattleMode) invokeRepeating("checkInternet", 3.0f, 1.0f, [this] { checkInternet(); });
}

void GameManagerWrendle::update() {
  if (challengeModeType == 1 && !isTargetReached && !isPlayerBlasted && isStartGamePlay) {
    currentPlayTime += platform::Time::deltaTime();
    checkTargetTime();
  }
  // The screenshot button's cycle begins once, when the player's size first reaches the mark.
  if (!captureCycleStarted_ && myPlayerMass >= captureEnableAtMassValue && !IsOpenResultPageCalled && !isTargetReached) {
    captureCycleStarted_ = true;
    showCaptureBtn();
  }
}

// ---- what the snakes read and tell ---------------------------------------------------------

bool GameManagerWrendle::contactsKill() const { return isEnableCollisions && !(challengeModeType != 0 && isTargetReached); }

void GameManagerWrendle::onSnakeJoined(Snake& snake) {
  if (snake.isPlayer && startWithBigSize) {
    startWithBigSize = false;
    snake.addPointsOnFoodForPlayer(kBigStartBonus);
    captureEnableAtMassValue = kBigStartCaptureMass;
  }
  playersListLB.emplace_back(&snake.gameObject());
  if (isBattleMode) SetSnakesListBattleMode();
}

void GameManagerWrendle::onSnakeDied(Snake& snake) {
  if (snake.isPlayer) {
    if (platform::AudioSource* sound = playerBoosterSound.get(); sound && sound->isPlaying()) sound->stop();
    stopBackgroundMusic();
    playInGameSound(InGameSounds::ResultPage);
    isBattleModeWin = false;
    if (!IsEnableWatchVideoToResume || IsPauseYesClicked) {
      invoke("openResultPage", kResultPageDelay, [this] { openResultPage(); });
      snake.gameObject().setActive(false);
      return;
    }
    // The continue offer, once per match: the snake stays active and dying until the continue
    // page revives it (ResetGame) or ends the match on the result page.
    ResumePage* offer = ResumePage::instance.get();
    if (!offer) {
      // A scene without the page: no offer rather than a match that never ends.
      IsEnableWatchVideoToResume = false;
      invoke("openResultPage", kResultPageDelay, [this] { openResultPage(); });
      snake.gameObject().setActive(false);
      return;
    }
    isPlayerBlasted = true;
    offer->Open();
    IsEnableWatchVideoToResume = false;
    return;
  }
  if (!isBattleMode) return;  // the population brings it back
  // Battle: out of the match for good; the player wins when only its snake is left.
  const GameObject* self = &snake.gameObject();
  std::erase_if(playersListLB, [self](const platform::Ref<GameObject>& r) { return r.get() == self; });
  SetSnakesListBattleMode();
  snake.gameObject().setActive(false);
  if (playersListLB.size() == 1) {
    stopBackgroundMusic();
    playInGameSound(InGameSounds::ChallengeComplete);
    isBattleModeWin = true;
    invoke("openResultPage", kResultPageDelay, [this] { openResultPage(); });
  }
}

void GameManagerWrendle::onKilledByPlayer(Snake&) {
  ++enemiesKilledCount;
  if (challengeModeType == 3) checkTargetKills();
  // The victim's death refreshed the battle counters before its kill was counted.
  if (isBattleMode) SetSnakesListBattleMode();
}

void GameManagerWrendle::onSnakeAte(Snake& snake) {
  if (!snake.isPlayer) return;
  myPlayerMass = snake.points - snake.startingPoints;
  if (challengeModeType == 2 && !isTargetReached) checkTargetSize(myPlayerMass);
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
  myPlayerName = snake->playerName;
  myPlayerMass = 0;
  myPlayerRank = kPlayerStartRank;
  if (SnakeHead* head = snake->SnakeHead.get()) CameraManager::setMySnakeAsPlayer(*snake, head->gameObject());
}

void GameManagerWrendle::hideLoading() { show(loadingImg, false); }

bool GameManagerWrendle::isGameOver() {
  const GameManagerWrendle* gm = instance.get();
  return gm && gm->isPlayerBlasted;
}

void GameManagerWrendle::OnGameOverPlayButton() { gameObject().engine().scenes().reload(); }

void GameManagerWrendle::timeOutNGoBackToMenu() {
  show(loadingImg, false);
  if (GameObject* root = noNetPopObj.get()) {
    root->transform().setLocalPosition(Vector3::zero());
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

void GameManagerWrendle::checkInternet() {}

void GameManagerWrendle::ResetGame() {
  IsPauseYesClicked = false;
  IsOpenResultPageCalled = false;
  openPage(ResumeCountDownUI);
  isEnableCollisions = false;
  if (GameObject* player = playerSnake.get()) {
    player->setActive(true);
    if (Snake* snake = player->getComponent<Snake>()) snake->dieing = false;
  }
  showCountDownTimerAnim();
}

// ---- challenge targets --------------------------------------------------------------------

void GameManagerWrendle::setChallengeType() {
  const std::int32_t level = PrefKeys::PlayerLevel.get();
  enemyKillsTarget = level;
  surviveTime = 20 * (level - 1) + 10;
  surviveSize = 100 * level;
  platform::Label* popupLabel = nullptr;
  if (GameObject* popup = challengeModeInfoPop.get()) popupLabel = popup->getComponentInChildren<platform::Label>(true);
  for (platform::Label* l : {challengeModeInfo.get(), popupLabel}) {
    switch (challengeModeType) {
      case 1: setLabel(l, "survive for %02d:%02d sec", surviveTime / 60, surviveTime % 60); break;
      case 2: setLabel(l, "Grow and reach size of %d", 100 * level); break;
      case 3: setLabel(l, level == 1 ? "Destroy %d Snake" : "Destroy %d Snakes", level); break;
      default: break;
    }
  }
}

platform::Routine GameManagerWrendle::showChallengeModePop(float /*waitTime*/) {
  co_await platform::wait(0.0f);
  if (GameObject* popup = challengeModeInfoPop.get()) {
    popup->transform().setLocalPosition(Vector3::zero());
    platform::Tween::moveLocalFrom(*popup, {0.0f, kSlideFrom, 0.0f}, 0.5f).setEase(platform::Ease::Spring);
  }
  co_await platform::wait(2.0f);
  if (GameObject* popup = challengeModeInfoPop.get())
    platform::Tween::moveLocalY(*popup, kSlideFrom, 0.5f).setEase(platform::Ease::EaseInBack);
  co_await platform::wait(0.5f);
  closePage(parentOf(challengeModeInfoPop.get()), false);
  openPage(parentOf(playTimeDisplay.get()));
  if (parentOf(challengeModeInfo.get()) != parentOf(playTimeDisplay.get())) openPage(parentOf(challengeModeInfo.get()));
  isStartGamePlay = true;
}

void GameManagerWrendle::checkTargetTime() {
  const float t = currentPlayTime;
  setLabel(playTimeDisplay.get(), "%02d:%02d", static_cast<int>(std::floor(t / 60.0f)),
           static_cast<int>(std::floor(std::fmod(t, 60.0f))));
  if (currentPlayTime >= static_cast<float>(surviveTime)) showTargetReached();
}

void GameManagerWrendle::checkTargetSize(int playerMass) {
  setLabel(playTimeDisplay.get(), "Size: %d", playerMass);
  if (playerMass >= surviveSize) {
    myPlayerMass = playerMass;
    showTargetReached();
  }
}

void GameManagerWrendle::checkTargetKills() {
  setLabel(playTimeDisplay.get(), "Kills: %d", enemiesKilledCount);
  if (enemiesKilledCount >= enemyKillsTarget) showTargetReached();
}

// Stores the progress of a finished challenge, sets its flags and opens its popup: the level-up
// popup after a kill target, the target-complete popup after the others.
void GameManagerWrendle::showTargetReached() {
  if (isPlayerBlasted) return;
  isTargetReached = true;
  hideLB();
  const std::int32_t level = PrefKeys::PlayerLevel.get();
  auto saving = PrefKeys::together();
  if (challengeModeType == 3) {
    PrefKeys::PlayerLevel.set(level + 1);
    PrefKeys::challengeType.set(1);
  } else {
    PrefKeys::challengeType.set(challengeModeType + 1);
  }
  if (PrefKeys::BestScore.get() < myPlayerMass) PrefKeys::BestScore.set(myPlayerMass);
  ++levelNumber;
  PrefKeys::playedCount.set(levelNumber);
  PrefKeys::playedCountForVideo.set(PrefKeys::playedCountForVideoAfterTarget(PrefKeys::playedCountForVideo.get(), level));
  PrefKeys::playedCountForUpgrade.set(PrefKeys::playedCountForUpgrade.get() + 1);
  (void)saving.commit();
  cameFromPlayArea = true;
  closePage(pausePop, false);
  if (challengeModeType == 3) {
    if (LevelUpPop* pop = LevelUpPop::mee.get()) pop->Open();
  } else if (TargetCompletePop* pop = TargetCompletePop::mee.get()) {
    pop->Open();
  }
}

// ---- leaderboard and battle counters ------------------------------------------------------

void GameManagerWrendle::EnalbeLBList() { openPage(LBList); }

void GameManagerWrendle::setPlayersLB() {
  const std::size_t n = playersListLB.size();
  auto pointsOf = [this](std::size_t i) -> float {
    const GameObject* o = playersListLB[i].get();
    const Snake* s = o ? o->getComponent<Snake>() : nullptr;
    return s ? static_cast<float>(s->points) : 0.0f;
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (pointsOf(j) > pointsOf(i)) std::swap(playersListLB[i], playersListLB[j]);

  const float playerPoints = static_cast<float>(myPlayerMass + 200);
  for (std::size_t i = 0; i < n; ++i)
    if (pointsOf(i) == playerPoints) {
      myPlayerRank = static_cast<std::int32_t>(i) + 1;
      break;
    }

  const std::size_t rows = playersNameListLB.size();
  if (rows == 0) return;
  auto rowLabel = [this](std::size_t k) -> platform::Label* {
    GameObject* row = playersNameListLB[k].get();
    return row ? row->getComponent<platform::Label>() : nullptr;
  };
  auto rowNumber = [this](std::size_t k) -> platform::Label* {
    GameObject* row = playersNameListLB[k].get();
    if (!row || row->transform().childCount() == 0) return nullptr;
    return row->transform().child(0)->gameObject().getComponent<platform::Label>();
  };
  for (std::size_t k = 0; k + 1 < rows; ++k) {
    if (k < n) {
      show(parentOf(playersNameListLB[k].get()), true);  // hidden while the match had fewer snakes
      show(playersNameListLB[k], true);
      const GameObject* o = playersListLB[k].get();
      const Snake* s = o ? o->getComponent<Snake>() : nullptr;
      if (platform::Label* l = rowLabel(k); l && s) l->setText(s->playerName);
      setLabel(rowNumber(k), "%d", s ? s->points : 0);
    } else {
      show(parentOf(playersNameListLB[k].get()), false);
    }
  }

  GameObject* ownPanel = parentOf(myPlayerRankTxt.get());
  if (myPlayerRank <= 5) {
    show(ownPanel, false);
    for (auto& glow : playersLBGlow) show(glow, false);
    if (myPlayerRank >= 1 && static_cast<std::size_t>(myPlayerRank) <= playersLBGlow.size())
      show(playersLBGlow[static_cast<std::size_t>(myPlayerRank - 1)], true);
    return;
  }
  if (ownPanel && !ownPanel->activeInHierarchy()) {
    for (auto& glow : playersLBGlow) show(glow, false);
    show(ownPanel, true);
    show(playersNameListLB[rows - 1], true);
    if (rows <= playersLBGlow.size()) show(playersLBGlow[rows - 1], true);
  }
  if (platform::Label* l = rowLabel(rows - 1)) l->setText(myPlayerName);
  setLabel(rowNumber(rows - 1), "%d", static_cast<int>(myPlayerMass));
  setLabel(myPlayerRankTxt.get(), "%d", myPlayerRank);
}

void GameManagerWrendle::hideLB() {
  cancelInvoke("EnalbeLBList");
  cancelInvoke("setPlayersLB");
  closePage(LBList, true);
  show(pauseBtn, false);
}

void GameManagerWrendle::SetSnakesListBattleMode() {
  setLabel(totalSnakesTxt.get(), "Alive : %d", static_cast<int>(playersListLB.size()));
  setLabel(totalSnakeKillsTxt.get(), "Kills : %d", enemiesKilledCount);
}

// ---- pause, closing page, screenshot ------------------------------------------------------

void GameManagerWrendle::pauseClick() {
  playInGameSound(InGameSounds::Button);
  openPage(pausePop);
}

void GameManagerWrendle::pauseNoClick() {
  playInGameSound(InGameSounds::Button);
  closePage(pausePop, true);
  platform::Time::setTimeScale(1.0f);
}

void GameManagerWrendle::pauseYesClick() {
  playInGameSound(InGameSounds::Button);
  platform::Time::setTimeScale(1.0f);
  closePage(pausePop, true);
  show(playerSnake, false);
  IsPauseYesClicked = true;
  openResultPage();
}

// Ends the match, stores its results and opens the result page.
void GameManagerWrendle::openResultPage() {
  if (IsOpenResultPageCalled) return;
  if (isBattleMode) SetSnakesListBattleMode();
  cancelInvoke("showCaptureBtn");
  cancelInvoke("hideCaptureBtn");
  show(captureBtn, false);
  hideLB();
  if (Population* population = Population::instance.get()) population->resetPopulationOnDie();
  // The match's counters and its coins are one change: a kill in between keeps neither or both.
  auto saving = PrefKeys::together();
  if (PrefKeys::BestScore.get() < myPlayerMass) PrefKeys::BestScore.set(myPlayerMass);
  ++levelNumber;
  PrefKeys::playedCount.set(levelNumber);
  PrefKeys::playedCountForVideo.set(PrefKeys::playedCountForVideoAfterMatch(
      PrefKeys::playedCountForVideo.get(), PrefKeys::PlayerLevel.get(), challengeModeType));
  PrefKeys::playedCountForUpgrade.set(PrefKeys::playedCountForUpgrade.get() + 1);
  StoreManager::AddCoins(ResultPage::coinsFor(isBattleMode, isBattleModeWin, enemiesKilledCount, myPlayerMass));
  (void)saving.commit();
  isPlayerBlasted = true;
  cameFromPlayArea = true;
  closePage(pausePop, false);
  IsOpenResultPageCalled = true;
  // A match presented as online with a screenshot offers it for sharing first; the scene leads
  // from the share popup to the result page, where the coins are credited.
  if (isOfflineMode && isForceOfflineMode && capturedTexture) {
    if (captureShare* share = captureShare::instance.get()) {
      share->Open();
      return;
    }
  }
  if (ResultPage* page = ResultPage::mee.get()) page->Open();
}

void GameManagerWrendle::captureScreenShot() { startCoroutine(takeScreenshot()); }

platform::Routine GameManagerWrendle::takeScreenshot() {
  co_await platform::endOfFrame();
  auto* render = gameObject().engine().findModule<platform::RenderModule>();
  if (!render || !platform::captureScreen(*render, captureBuffer_)) co_return;
  std::shared_ptr<platform::Texture> texture = platform::textureFromRgb(captureBuffer_, "screenshot");
  if (!texture) co_return;
  capturedTexture = std::move(texture);
  showCapturedScreenshot();
}

// The picture just taken, small at the side of the screen for a moment.
void GameManagerWrendle::showCapturedScreenshot() {
  GameObject* preview = capturedScreenshot.get();
  if (!preview || !capturedTexture) return;
  if (auto* picture = preview->getComponentInChildren<platform::Image>(true)) {
    picture->sprite = platform::spriteFromRegion(capturedTexture, {0, 0, capturedTexture->width(), capturedTexture->height()});
  }
  openPage(preview);
  cancelInvoke("hideCapturedScreenshot");
  invoke("hideCapturedScreenshot", kPreviewTime, [this] { closePage(capturedScreenshot, true); });
}

void GameManagerWrendle::showCaptureBtn() {
  ++captureBtnShownCount;
  GameObject* button = captureBtn.get();
  if (button) {
    button->setActive(true);
    platform::Tween::cancelAll(*button);
    button->transform().setLocalScale(Vector3::one());
    platform::Tween::scaleFrom(*button, {0.0f, 0.0f, 1.0f}, 0.5f).setEase(platform::Ease::Spring);
  }
  invoke("hideCaptureBtn", 10.0f, [this] { hideCaptureBtn(); });
}

void GameManagerWrendle::hideCaptureBtn() {
  if (GameObject* button = captureBtn.get()) {
    platform::Tween::cancelAll(*button);
    platform::Tween::scaleX(*button, 0.0f, 0.5f).setEase(platform::Ease::EaseInBack);
    platform::Tween::scaleY(*button, 0.0f, 0.5f).setEase(platform::Ease::EaseInBack);
  }
  if (captureBtnShownCount <= 2) invoke("showCaptureBtn", 20.0f, [this] { showCaptureBtn(); });
}

// The share popup owns the upload address and the uploaded flag; without the popup or a
// capture there is nothing to send.
platform::Routine GameManagerWrendle::UploadPNG() {
  co_await platform::endOfFrame();
  const platform::Ref<captureShare> popup = captureShare::instance;
  if (!popup || !capturedTexture) co_return;
  platform::HttpResponse r = co_await ScreenshotServer::upload(popup->screenShotURL, platform::Time::frameCount(), *capturedTexture);
  if (!popup) co_return;
  if (r.ok()) {
    popup->isUploaded = true;
  } else {
    popup->screenShotURL.clear();
  }
}

platform::Routine GameManagerWrendle::deletePic() {
  platform::HttpResponse r = co_await ScreenshotServer::remove();
  if (!r.ok()) co_return;
  if (captureShare* popup = captureShare::instance.get()) popup->isUploaded = false;
}

// ---- continue countdown -------------------------------------------------------------------

void GameManagerWrendle::showCountDownTimerAnim() {
  count = 4;
  setLabel(waitingTime.get(), "%s", "Get ready to play");
  if (platform::Label* number = countDownTxt.get()) {
    number->gameObject().setActive(true);
    platform::Color c = number->color();
    c.a = 1.0f;
    number->setColor(c);
  }
  startCoroutine(CountDown(0.0f));
}

platform::Routine GameManagerWrendle::CountDown(float waitTime) {
  co_await platform::wait(waitTime);
  --count;
  setLabel(countDownTxt.get(), "%d", count);
  if (platform::Label* number = countDownTxt.get()) {
    GameObject& o = number->gameObject();
    platform::Tween::cancelAll(o);
    o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    platform::Tween::scaleX(o, 0.0f, 0.7f).setEase(platform::Ease::EaseOutQuad);
    platform::Tween::scaleY(o, 0.0f, 0.7f).setEase(platform::Ease::EaseOutQuad);
  }
  if (count <= 0) {
    setLabel(countDownTxt.get(), "%s", "GO.!");
    invoke("OffCountDownText", 0.8f, [this] { OffCountDownText(); });
  } else {
    startCoroutine(CountDown(0.9f));
  }
}

void GameManagerWrendle::TextAlphaOne() {}

void GameManagerWrendle::OffCountDownText() {
  closePage(ResumeCountDownUI, true);
  isEnableCollisions = true;
  isPlayerBlasted = false;
}
