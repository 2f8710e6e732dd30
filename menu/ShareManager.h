#pragma once
// Holds the link the share buttons open.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

class ShareManager : public platform::Component {
 public:
  // Kept with the advert manager\'s objects, across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  static inline platform::Registered<ShareManager> instance;
  std::string shareURL;
  void awake() override { instance = this; }
};
