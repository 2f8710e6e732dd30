/*
 * Starts a looping scale tween on each direct child, each a step later than the one before, and
 * cancels them on disable.
 */
#include "platform/ui/BusyDots.h"

#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"

namespace platform {

void BusyDots::onEnable() {
  float delay = 0.0f;
  for (Transform* dot : transform().children()) {
    Tween::cancelAll(dot->gameObject());
    Tween::scale(dot->gameObject(), {1.0f, 1.0f, 1.0f}, kPulse)
        .setFrom({0.45f, 0.45f, 1.0f})
        .setDelay(delay)
        .setEase(Ease::EaseOutQuad)
        .setLoopPingPong()
        .setIgnoreTimeScale();
    // Three children start at 0, 0.12 and 0.24 seconds.
    delay += kStagger;
  }
}

void BusyDots::onDisable() {
  for (Transform* dot : transform().children()) Tween::cancelAll(dot->gameObject());
}

}  // namespace platform
