#pragma once
// One pointer event as widgets receive it. Pointer 0 is the mouse; each finger on a touch screen
// is its own pointer (1, 2, ...) from its press to its release.
#include "platform/math/Vector3.h"

namespace platform {

class GameObject;

struct PointerEvent {
  int pointerId = 0;
  Vector2 position;        // screen pixels, y down
  Vector2 delta;           // since this pointer's previous event
  Vector2 pressPosition;   // where the press began
  float pressTime = 0.0f;  // Time::unscaledTime() at the press
  // Pointer up only: the release happened over the pressed object (topmost there), so a click.
  bool releasedOverTarget = false;
  // Pointer up only: no real release; the pointer was taken away (focus lost, input reset).
  bool cancelled = false;
  // The object the press went to (the receiver of this event).
  GameObject* target = nullptr;
};

}  // namespace platform
