#pragma once
// Keeps the on-screen controls under the thumbs on every screen shape. The controls' positions
// are laid out for a reference frame (1280x720, centre-anchored): on a frame wider or taller than
// that, the joystick's group and the booster button each keep the distance from their side and
// from the bottom that they have on the reference (their anchors move out to the sides and down
// by the extra room), so a 21:9 phone or a 4:3 tablet has them by the thumbs, not drifting to the
// middle. On a frame narrower than the layout needs (a resized window), the frame scales the
// controls down about its centre so the booster button and the fixed joystick keep clear of the
// edges. Which side each control keeps to follows the joystick's layout. The preset positions
// stay as they are.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class Virtualjoystick;

class ControlsFit final : public platform::Component {
 public:
  float reach = 640.0f;                          // reference units from the centre to the outer edge of the controls
  float margin = 24.0f;                          // kept clear at the frame's sides
  platform::Vector2 reference{1280.0f, 720.0f};  // the frame the preset positions are laid out for
  platform::Ref<Virtualjoystick> joystick;       // its group and booster button are the controls

  void update() override;
};
