#pragma once
// A follower for a map camera: keeps its own height above the player, looks straight down and
// turns with the player's heading.
//
// Frame phase: lateUpdate.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

class Minimap : public platform::Component {
 public:
  platform::Ref<platform::Transform> player;  // set in the scene

  void lateUpdate() override;
};
