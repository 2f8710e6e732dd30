/*
 * Holds a match to one goal chosen by settings().challengeKind: 1 is time, 2 size, 3 kills, 0 no
 * challenge. setUp() has to come before play, since it replaces the default targets; start() then
 * runs the introduction, which ends in beginPlay(). From there update() drives the time check,
 * while the size and kill checks wait for outside calls. The three checks share playTimeDisplay
 * and report through showTargetReached().
 */
#include "match/ChallengeTargets.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "match/GameManagerWrendle.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kSlideFrom = -1000.0f;

// Null for a missing component and for one without a parent.
GameObject* parentOf(const platform::Component* c) {
  const platform::Transform* p = c ? c->transform().parent() : nullptr;
  return p ? &p->gameObject() : nullptr;
}
GameObject* parentOf(const GameObject* o) {
  const platform::Transform* p = o ? o->transform().parent() : nullptr;
  return p ? &p->gameObject() : nullptr;
}

// Formats into a stack buffer so label updates allocate nothing.
template <class... Args>
void setLabel(platform::Label* label, const char* format, Args... args) {
  if (!label) return;
  char text[96];
  const int n = std::snprintf(text, sizeof text, format, args...);
  // A formatting error leaves the label's old text in place.
  if (n < 0) return;
  // snprintf returns the length the whole text needs, not what it wrote: for 120 characters only
  // 95 and the terminator fit, so the view is cut to 95.
  label->setText(std::string_view(
      text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1));
}

}  // namespace

// Without a match manager the match counts as no challenge.
int ChallengeTargets::kind() const {
  const GameManagerWrendle* gm = match.get();
  return gm ? gm->settings().challengeKind : 0;
}

void ChallengeTargets::setUp() {
  const int k = kind();
  if (k != 0) setChallengeType();
  if (k == 0) {
    platform::Page::closeObject(parentOf(challengeModeInfoPop.get()), false);
  } else {
    platform::Page::openObject(parentOf(challengeModeInfoPop.get()));
  }
  platform::Page::closeObject(parentOf(playTimeDisplay.get()), false);
  platform::Page::closeObject(parentOf(challengeModeInfo.get()), false);
  const GameManagerWrendle* gm = match.get();
  // Written while the label's parent is hidden, so the text is ready when the introduction ends.
  // The time challenge needs no such start text, as its clock writes the label on each running
  // update.
  if (k == 2) setLabel(playTimeDisplay.get(), "Size: %d", 0);
  if (k == 3) setLabel(playTimeDisplay.get(), "Kills: %d", gm ? gm->enemiesKilledCount : 0);
}

void ChallengeTargets::setChallengeType() {
  const GameManagerWrendle* gm = match.get();
  const std::int32_t level = gm ? gm->settings().playerLevel : 1;
  enemyKillsTarget = level;
  // Level 1 asks for 10 s and each further level for 20 more. Level 4 gives 70 s, shown as
  // "01:10", along with size 400 and 4 snakes.
  surviveTime = 20 * (level - 1) + 10;
  surviveSize = 100 * level;
  platform::Label* popupLabel = nullptr;
  if (GameObject* popup = challengeModeInfoPop.get()) popupLabel = popup->getComponentInChildren<platform::Label>(true);
  for (platform::Label* l : {challengeModeInfo.get(), popupLabel}) {
    switch (kind()) {
      case 1: setLabel(l, "survive for %02d:%02d sec", surviveTime / 60, surviveTime % 60); break;
      case 2: setLabel(l, "Grow and reach size of %d", 100 * level); break;
      case 3: setLabel(l, level == 1 ? "Destroy %d Snake" : "Destroy %d Snakes", level); break;
      default: break;
    }
  }
}

void ChallengeTargets::start() {
  currentPlayTime = 0.0f;
  if (kind() != 0) startCoroutine(showChallengeModePop(0.0f));
}

void ChallengeTargets::update() {
  GameManagerWrendle* gm = match.get();
  // Time counts only while the manager's clock runs, and only in a time challenge.
  if (!gm || kind() != 1 || !gm->clockRuns()) return;
  currentPlayTime += platform::Time::deltaTime();
  checkTargetTime();
}

platform::Routine ChallengeTargets::showChallengeModePop(float /*waitTime*/) {
  co_await platform::wait(0.0f);
  if (GameObject* popup = challengeModeInfoPop.get()) {
    // The resting place is set first because the tween is given only its starting point.
    popup->transform().setLocalPosition(Vector3::zero());
    platform::Tween::moveLocalFrom(*popup, {0.0f, kSlideFrom, 0.0f}, 0.5f).setEase(platform::Ease::Spring);
  }
  co_await platform::wait(2.0f);
  // The reference is read again after the wait, since the card may have gone while the routine was
  // suspended.
  if (GameObject* popup = challengeModeInfoPop.get())
    platform::Tween::moveLocalY(*popup, kSlideFrom, 0.5f).setEase(platform::Ease::EaseInBack);
  // As long as the slide out, so the card isn't hidden in mid-movement.
  co_await platform::wait(0.5f);
  platform::Page::closeObject(parentOf(challengeModeInfoPop.get()), false);
  platform::Page::openObject(parentOf(playTimeDisplay.get()));
  // With a shared parent the line above has already opened it.
  if (parentOf(challengeModeInfo.get()) != parentOf(playTimeDisplay.get()))
    platform::Page::openObject(parentOf(challengeModeInfo.get()));
  if (GameManagerWrendle* gm = match.get()) gm->beginPlay();
}

void ChallengeTargets::checkTargetTime() {
  const float t = currentPlayTime;
  // Both parts are rounded down: 75.4 s shows as "01:15", and a second appears only once it has
  // fully passed.
  setLabel(playTimeDisplay.get(), "%02d:%02d", static_cast<int>(std::floor(t / 60.0f)),
           static_cast<int>(std::floor(std::fmod(t, 60.0f))));
  // Reported again on each update for as long as clockRuns() stays true.
  if (currentPlayTime >= static_cast<float>(surviveTime))
    if (GameManagerWrendle* gm = match.get()) gm->showTargetReached();
}

// The kind isn't tested here or in checkTargetKills(), so callers must pick the check that fits
// the challenge; either one overwrites the shared progress label.
void ChallengeTargets::checkTargetSize(int playerMass) {
  setLabel(playTimeDisplay.get(), "Size: %d", playerMass);
  if (playerMass < surviveSize) return;
  // Stored before the hand-over so that whatever showTargetReached() starts can already read the
  // final mass.
  GameManagerWrendle::myPlayerMass = playerMass;
  if (GameManagerWrendle* gm = match.get()) gm->showTargetReached();
}

void ChallengeTargets::checkTargetKills() {
  GameManagerWrendle* gm = match.get();
  if (!gm) return;
  setLabel(playTimeDisplay.get(), "Kills: %d", gm->enemiesKilledCount);
  // At or above the target, so a count that jumps past it still ends the challenge.
  if (gm->enemiesKilledCount >= enemyKillsTarget) gm->showTargetReached();
}
