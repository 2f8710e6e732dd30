/*
 * Adds a click listener at start, holding a Ref instead of a bare this, so a click after the
 * component is gone does nothing; OnClick also tolerates a missing AdManager.
 */
#include "services/ShowInterstitialAdButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "services/AdManager.h"

void ShowInterstitialAdButton::start() {
  auto* button = gameObject().getComponent<platform::Button>();
  if (!button) return;
  platform::Ref<ShowInterstitialAdButton> self(this);
  button->onClick.addListener([self] {
    if (ShowInterstitialAdButton* b = self.get()) b->OnClick();
  });
}

void ShowInterstitialAdButton::OnClick() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}
