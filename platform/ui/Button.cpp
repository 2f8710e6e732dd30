/*
 * Pointer clicks and clicks from code both end in onClick; click() checks interactability itself.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::click() {
  if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Button::onClicked(const PointerEvent&) { onClick.invoke(); }

}  // namespace platform
