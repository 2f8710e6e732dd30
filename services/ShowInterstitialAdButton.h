#pragma once
// Turns the button on the same object into a show-interstitial button (subscribed when first
// active).
#include "platform/core/Component.h"

class ShowInterstitialAdButton : public platform::Component {
 public:
  void OnClick();
  void start() override;
};
