#pragma once
// Holds the store listing the rate buttons open.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RateManager : public platform::Component {
 public:
  static inline platform::Ref<RateManager> instance;
  std::string androidAppStoreUrl;
  std::string iOSAppStoreUrl;  // kept for an iOS build; nothing opens it
  static void resetStatics() { instance.reset(); }
  // Opens androidAppStoreUrl.
  void rateGame();
  void awake() override { instance = this; }
};
