#pragma once
// Shrinks the on-screen controls' frame on canvases narrower than the layout needs (16:10 and
// 4:3 tablets, a resized window), so the booster button and the fixed joystick keep clear of the
// edges. The preset positions stay as they are; the frame scales them about the canvas centre.
#include "platform/core/Component.h"

class ControlsFit final : public platform::Component {
 public:
  float reach = 640.0f;  // reference units from the centre to the outer edge of the controls
  float margin = 24.0f;  // kept clear at the canvas's sides

  void update() override;
};
