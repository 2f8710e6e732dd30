#pragma once
// Turns the button on the same object into a show-rewarded-video button (subscribed when first
// active). The video pays whichever popup has its reward flag set.
#include "platform/core/Component.h"

class ShowRewardedAdButton : public platform::Component {
 public:
  void OnClick();
  void start() override;
};
