#include "services/SaveNotice.h"

#include "platform/core/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Tween.h"
#include "platform/ui/CanvasGroup.h"

void SaveNotice::awake() {
  platform::PreferenceStore& prefs = platform::preferences();
  store_ = prefs.serial();
  const platform::Ref<SaveNotice> self(this);
  listener_ = prefs.changesNotKept.addListener([self] {
    if (SaveNotice* notice = self.get()) notice->show();
  });
}

void SaveNotice::onDestroy() {
  // The store may have been replaced meanwhile (tests): the listener went with the old one.
  if (platform::PreferenceStore& prefs = platform::preferences(); prefs.serial() == store_) {
    prefs.changesNotKept.removeListener(listener_);
  }
}

void SaveNotice::show() {
  platform::CanvasGroup* group = card.get();
  if (shown_ || !group) return;
  shown_ = true;
  platform::GameObject& object = group->gameObject();
  object.setActive(true);
  group->alpha = 0.0f;
  const platform::Ref<platform::CanvasGroup> fading(group);
  auto setAlpha = [fading](float a) {
    if (platform::CanvasGroup* g = fading.get()) g->alpha = a;
  };
  // Real time: the notice also comes and goes while the game stands still under a popup.
  platform::Tween::value(object, 0.0f, 1.0f, kFadeSeconds).setIgnoreTimeScale().setOnUpdate(setAlpha);
  platform::Tween::value(object, 1.0f, 0.0f, kFadeSeconds)
      .setDelay(kFadeSeconds + kShowSeconds)
      .setIgnoreTimeScale()
      .setOnUpdate(setAlpha)
      .setOnComplete([fading] {
        if (platform::CanvasGroup* g = fading.get()) g->gameObject().setActive(false);
      });
}
