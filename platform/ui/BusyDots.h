#pragma once
// Pulses the dots below its object, one after the other, while it is shown. A hidden page
// cancels every tween below it, so the pulse starts again on each showing.
#include "platform/core/Component.h"

namespace platform {

class BusyDots final : public Component {
 public:
  static constexpr float kPulse = 0.36f;    // seconds from small to full size
  static constexpr float kStagger = 0.12f;  // seconds between neighbouring dots

  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
