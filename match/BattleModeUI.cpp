/*
 * Runs a battle's opening as a chain of short routines: waitingTimeSet() starts WaitTimeCounter(),
 * which restarts itself until the wait is over, then showCountDownTimerAnim() starts CountDown(),
 * whose last step schedules OffCountDownText() and with it the match's beginPlay(). The chain's
 * progress lives in waitingTimeValue and count, which is why cutWaitingTime() can shorten a wait
 * already running. A missing widget only skips its display; the chain goes on.
 */
#include "match/BattleModeUI.h"

#include <cstdio>

#include "match/GameManagerWrendle.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"

using platform::GameObject;

namespace {

// Equal to kStep, so a number has shrunk away about when the next one replaces it.
constexpr float kShrinkTime = 0.9f;
constexpr float kWaitStep = 1.0f;

// Passes a missing label on as a null object, so callers need a single test.
GameObject* objectOf(const platform::Ref<platform::Label>& label) {
  platform::Label* l = label.get();
  return l ? &l->gameObject() : nullptr;
}

}  // namespace

void BattleModeUI::awake() {
  instance = this;
  if (GameObject* number = objectOf(countDownTxt)) number->setActive(false);
}

void BattleModeUI::matchEnded() {
  MatchComponent::matchEnded();
  platform::Page::closeObject(miniMap.get(), false);
}

void BattleModeUI::setUp(bool battle) {
  // Closed in a battle too, because OffCountDownText() opens it only when the fight starts.
  platform::Page::closeObject(miniMap.get(), false);
  if (battle) {
    platform::Page::openObject(&gameObject());
    platform::Page::openObject(BattleWaitingObj.get());
  } else {
    platform::Page::closeObject(&gameObject(), false);
    platform::Page::closeObject(BattleWaitingObj.get(), false);
  }
}

void BattleModeUI::SetSnakesListBattleMode(int alive, int kills) {
  char text[32];
  if (platform::Label* l = totalSnakesTxt.get()) {
    std::snprintf(text, sizeof text, "Alive : %d", alive);
    l->setText(text);
  }
  if (platform::Label* l = totalSnakeKillsTxt.get()) {
    std::snprintf(text, sizeof text, "Kills : %d", kills);
    l->setText(text);
  }
}

void BattleModeUI::waitingTimeSet(int seconds) {
  waitingTimeValue = seconds;
  // The first step already takes one second off: 15 set here first shows as 14.
  startCoroutine(WaitTimeCounter(0.0f));
}

void BattleModeUI::cutWaitingTime(int seconds) {
  // The step under way isn't interrupted: a cut to 5 shows as 4 when the next step runs. After the
  // wait the value is 0 or less, so a late call with a positive time changes nothing.
  if (waitingTimeValue > seconds) waitingTimeValue = seconds;
}

platform::Routine BattleModeUI::WaitTimeCounter(float waitTime) {
  co_await platform::wait(waitTime);
  --waitingTimeValue;
  if (platform::Label* heading = waitingTime.get()) {
    char text[48];
    std::snprintf(text, sizeof text, "Wait for %d Sec..", static_cast<int>(waitingTimeValue));
    heading->setText(text);
  }
  // Testing for 0 or less also ends a wait that was started with 0, which the decrement takes to
  // -1.
  if (waitingTimeValue <= 0) {
    showCountDownTimerAnim();
  } else {
    startCoroutine(WaitTimeCounter(kWaitStep));
  }
}

void BattleModeUI::showCountDownTimerAnim() {
  if (platform::Label* heading = waitingTime.get()) heading->setText("Get ready to play");
  if (GameObject* number = objectOf(countDownTxt)) number->setActive(true);
  startCoroutine(CountDown(0.0f));
}

platform::Routine BattleModeUI::CountDown(float waitTime) {
  co_await platform::wait(waitTime);
  // From 4 the steps show 3, 2 and 1; the fourth reaches 0 and its text is replaced by "GO.!"
  // below. With steps of 0.9 s and the 0.8 s hold, the fight begins about 3.5 s after the first
  // number.
  --count;
  GameObject* number = objectOf(countDownTxt);
  // Every number starts large and opaque: the last one's shrink and fade end only as the next
  // number comes, so they are stopped rather than left to overwrite it.
  if (number) platform::Tween::cancelAll(*number);
  // Has to follow the cancel, or a fade still running could lower the alpha again.
  TextAlphaOne();
  if (platform::Label* l = countDownTxt.get()) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
    l->setText(text);
  }
  if (number) {
    const platform::Vector3 s = number->transform().localScale();
    number->transform().setLocalScale({kNumberScale, kNumberScale, s.z});
    platform::Tween::scaleX(*number, 0.0f, kShrinkTime).setEase(platform::Ease::EaseOutQuad);
    platform::Tween::scaleY(*number, 0.0f, kShrinkTime).setEase(platform::Ease::EaseOutQuad);
    // Only the fade ignores the time scale; the two shrinks follow game time.
    platform::Tween::alpha(*number, 0.0f, kShrinkTime).setIgnoreTimeScale();
  }
  if (count <= 0) {
    if (platform::Label* l = countDownTxt.get()) l->setText("GO.!");
    invoke("OffCountDownText", kGoHold, [this] { OffCountDownText(); });
  } else {
    startCoroutine(CountDown(kStep));
  }
}

void BattleModeUI::TextAlphaOne() {
  if (platform::Label* l = countDownTxt.get()) {
    platform::Color c = l->color();
    c.a = 1.0f;
    l->setColor(c);
  }
}

void BattleModeUI::OffCountDownText() {
  if (GameObject* number = objectOf(countDownTxt)) number->setActive(false);
  platform::Page::closeObject(BattleWaitingObj.get(), true);
  platform::Page::openObject(miniMap.get());
  // Play begins last, when the waiting panel has been told to close and the minimap to open.
  if (GameManagerWrendle* gm = match.get()) gm->beginPlay();
}
