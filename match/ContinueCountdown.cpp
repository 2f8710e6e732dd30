/*
 * Counts the player back into a match: begin() opens the overlay and starts the count, CountDown()
 * restarts itself with one number less each time, and OffCountDownText() returns control through
 * the manager's revived(). The count member carries the progress between steps, and missing
 * widgets don't stop it.
 */
#include "match/ContinueCountdown.h"

#include <cstdio>
#include <string_view>

#include "match/GameManagerWrendle.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"

using platform::GameObject;

namespace {

constexpr float kStep = 0.9f;
constexpr float kGoHold = 0.8f;

template <class... Args>
void setLabel(platform::Label* label, const char* format, Args... args) {
  if (!label) return;
  char text[48];
  const int n = std::snprintf(text, sizeof text, format, args...);
  // The view ends at 47 characters at most, because snprintf's result can exceed what fitted in
  // the buffer.
  if (n > 0)
    label->setText(std::string_view(
        text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1));
}

}  // namespace

void ContinueCountdown::setUp() { platform::Page::closeObject(ResumeCountDownUI.get(), false); }

void ContinueCountdown::begin() {
  platform::Page::openObject(ResumeCountDownUI.get());
  showCountDownTimerAnim();
}

void ContinueCountdown::showCountDownTimerAnim() {
  // Reset on each run so that a later continue starts from 3 again; the first step subtracts one
  // before showing it.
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

platform::Routine ContinueCountdown::CountDown(float waitTime) {
  co_await platform::wait(waitTime);
  --count;
  setLabel(countDownTxt.get(), "%d", count);
  if (platform::Label* number = countDownTxt.get()) {
    GameObject& o = number->gameObject();
    // The old shrink is stopped before the size is set, or it could overwrite the new scale.
    platform::Tween::cancelAll(o);
    o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    // At 0.7 s the shrink ends before the 0.9 s step, leaving about 0.2 s with no number visible.
    platform::Tween::scaleX(o, 0.0f, 0.7f).setEase(platform::Ease::EaseOutQuad);
    platform::Tween::scaleY(o, 0.0f, 0.7f).setEase(platform::Ease::EaseOutQuad);
  }
  // The steps fall at 0, 0.9, 1.8 and 2.7 s; the last turns 0 into "GO.!", and the match resumes
  // at about 3.5 s.
  if (count <= 0) {
    setLabel(countDownTxt.get(), "%s", "GO.!");
    invoke("OffCountDownText", kGoHold, [this] { OffCountDownText(); });
  } else {
    startCoroutine(CountDown(kStep));
  }
}

void ContinueCountdown::OffCountDownText() {
  platform::Page::closeObject(ResumeCountDownUI.get(), true);
  if (GameManagerWrendle* gm = match.get()) gm->revived();
}
