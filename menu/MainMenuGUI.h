#pragma once
// Rate and share operations a scene's buttons can call; they open the links of the RateManager
// and ShareManager instances (nothing when there is none).
#include "platform/core/Component.h"

class MainMenuGUI : public platform::Component {
 public:
  void OnRateButtonClick();
  void OnShareButtonClick();
};
