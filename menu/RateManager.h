#pragma once
// Holds the store listing the rate buttons open.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

class RateManager : public platform::Component {
 public:
  // Kept with the advert manager\'s objects, across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  static inline platform::Registered<RateManager> instance;
  std::string androidAppStoreUrl;
  // Opens androidAppStoreUrl.
  void rateGame();
  void awake() override { instance = this; }
};
