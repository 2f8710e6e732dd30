#pragma once
// Clips drawing and pointer hits of the object's subtree to its rectangle (its screen bounding
// box, so meant for unrotated scroll areas and panels).
#include "platform/core/Component.h"

namespace platform {

class RectMask final : public Component {
 public:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
