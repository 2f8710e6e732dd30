#pragma once
// Plays a particle burst every time its object is shown: the skin page's change effect is
// replayed by hiding and showing it.
#include "platform/core/Component.h"

class BurstOnEnable : public platform::Component {
 public:
  int count = 40;

  void onEnable() override;
};
