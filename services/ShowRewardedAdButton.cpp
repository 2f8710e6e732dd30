/*
 * Subscribes to the Button on its own object at start; each click passes a Ref check, then asks
 * the AdManager, if there is one, for a rewarded advert.
 */
#include "services/ShowRewardedAdButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "services/AdManager.h"

void ShowRewardedAdButton::start() {
  auto* button = gameObject().getComponent<platform::Button>();
  if (!button) return;
  platform::Ref<ShowRewardedAdButton> self(this);
  button->onClick.addListener([self] {
    if (ShowRewardedAdButton* b = self.get()) b->OnClick();
  });
}

void ShowRewardedAdButton::OnClick() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
}
