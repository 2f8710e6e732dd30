#pragma once
// Steers the player's snake the way a player would: through the virtual "Horizontal" and
// "Vertical" axes (world x and z, kept within the joystick's 0.1 bound so the direction survives
// the clamp) and the "Jump" booster button. It heads for the nearest pellet ahead, turns away
// from other snakes' bodies and heads near it and from the arena's edge, and sprints to escape
// or, with a full charge, in short bursts. For demonstrations and headless runs.
//
// Frame phase: update (the head reads the axes in its late step). One overlap query per frame
// into a member buffer; allocates nothing.
#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace platform {
class Collider;
}

class Autopilot : public platform::Component {
 public:
  float senseRadius = 40.0f;   // world units at referenceScale 1; grows with the snake
  float dangerRadius = 16.0f;  // bodies closer than this push the heading away
  float edgeMargin = 70.0f;    // the arena's edge pushes back from this far inside it
  int burstFrames = 90;        // a sprint burst on a full charge
  // False: works out the heading and the sprint without touching the controls, as advice for a
  // hand on the joystick to follow.
  bool drives = true;

  // The heading sent this frame (unit length, or zero when idle).
  [[nodiscard]] platform::Vector3 heading() const noexcept { return heading_; }
  [[nodiscard]] bool boosting() const noexcept { return boosting_; }

  void update() override;
  void onDisable() override;

 private:
  void setBoost(bool on);
  void send(platform::Vector3 axis);

  std::array<platform::Collider*, 768> hits_{};
  platform::Vector3 heading_{};
  bool boosting_ = false;
  int burstLeft_ = 0;
};
