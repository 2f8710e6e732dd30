#pragma once
// Alpha, interactivity and hit testing for a whole widget subtree.
#include "platform/core/Component.h"

namespace platform {

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;          // multiplies every colour drawn below
  bool interactable = true;    // false: buttons, toggles and fields below ignore pointers
  bool blocksRaycasts = true;  // false: pointers pass through the subtree

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // False when any enabled group on the object or above it is not interactable.
  [[nodiscard]] static bool allowsInteraction(const GameObject& object);
};

}  // namespace platform
