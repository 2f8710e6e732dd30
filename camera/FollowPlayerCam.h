#pragma once
// A plain follower for a second camera or marker: sits above its target at its own height and
// turns with the target's heading, looking straight down. Starts following 0.5 s after creation.
// Its target is also the player reference the minimap reads.
//
// Frame phase: lateUpdate.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class Transform;
}

class FollowPlayerCam : public platform::Component {
 public:
  static constexpr float kFollowDelay = 0.5f;  // seconds after creation

  bool followPlayer = false;
  platform::Ref<platform::Transform> player;  // the target, set in the scene

  static inline platform::Registered<FollowPlayerCam> instance;

  void SetPlayer() { followPlayer = true; }

  void awake() override;
  void lateUpdate() override;
};
