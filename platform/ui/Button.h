#pragma once
// A push button: clicks (press and release over it with the same pointer) call every onClick
// listener in the order added.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button final : public Selectable {
 public:
  Event<> onClick;

  // Clicks from code (tests, keyboard shortcuts); does nothing while not interactable.
  void click();

 protected:
  void onClicked(const PointerEvent& e) override;
};

}  // namespace platform
