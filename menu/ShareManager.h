#pragma once
// Holds the link the share buttons open.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ShareManager : public platform::Component {
 public:
  static inline platform::Ref<ShareManager> instance;
  std::string shareURL;
  static void resetStatics() { instance.reset(); }
  void awake() override { instance = this; }
};
