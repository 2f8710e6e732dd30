#pragma once
// Starts analytics when it first becomes active: the dependency check runs, and whatever its
// outcome, collection is switched on.
#include "platform/core/Component.h"

class FirebaseInit : public platform::Component {
 public:
  void start() override;
};
