#pragma once
// Draws every snake of the match ghosted (half opaque) while contacts pass through (a battle's
// waiting and countdown, the continue countdown), so a player sees that the bodies they cross are
// harmless only for now; solid again once contacts kill. The skins' materials are shared by every
// snake that wears them, so the switch costs one write per material, once.
#include "platform/core/Component.h"

class SnakeGhosting final : public platform::Component {
 public:
  static constexpr float kGhostAlpha = 0.5f;

  void lateUpdate() override;

 private:
  void apply(float alpha);
  bool ghosted_ = false;
};
