#pragma once
// The buy / select / share buttons of the skin on show on the skin page. A skin is owned when it
// is skin 0 or its flag "s<index>" holds "true"; an owned skin shows the select button, any other
// the buy button with its price.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
}

class spinnerUnlockCheck : public platform::Component {
 public:
  static constexpr float kShareDelay = 1.0f;  // seconds from the share press to the unlock

  int index = 0;                               // the skin the buttons act on
  platform::Ref<platform::GameObject> BuyBtn;  // its child label shows the price
  platform::Ref<platform::GameObject> SelectBtn;
  platform::Ref<platform::GameObject> shareBtn;
  static inline platform::Registered<spinnerUnlockCheck> instance;

  void setItemBtns(int indexValue);
  // Buys the skin when the balance covers its price; otherwise only the balance is redrawn.
  void buySpinner();
  // Selects the skin for the next matches and leaves the page.
  void selectSpinner();
  void shareClick();
  void ShareClickSuccess();

  void awake() override { instance = this; }

 private:
  void showOwned();
};
