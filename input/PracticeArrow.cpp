/*
 * Reads the registered practice stick on each update and turns this object about z to match.
 */
#include "input/PracticeArrow.h"

#include "input/virtualjoystick2.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"

void PracticeArrow::update() {
  const virtualjoystick2* stick = virtualjoystick2::mee.get();
  if (!stick) return;
  const float x = stick->Horizontal(), z = stick->Vertical();
  // Below a length of 0.001 the arrow keeps its last angle.
  if (x * x + z * z < 1e-6f) return;
  // Screen angles turn counter-clockwise.
  transform().setLocalEulerAngles({0.0f, 0.0f, platform::portable::atan2(-x, z) * platform::kRad2Deg});
}
