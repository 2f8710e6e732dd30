#pragma once
// The big-snake offer over the main menu: watch a rewarded video and the next match starts with
// a big snake. A mode button opens it instead of starting the match once four matches have been
// finished since the last offer; the match settings the button wrote stay in force. Yes asks
// for the video (the big start follows when the reward routing calls bigsnake()); no starts the
// match normally; closing (or the back key) goes back to the menu. Its root carries the
// platform::Page with the entrance the scene gives it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
}

class watchVideoPop2 : public platform::Component {
 public:
  platform::Ref<platform::GameObject> popUp;  // the panel that slides in
  platform::Ref<platform::GameObject> yesBtn, noBtn;
  static inline platform::Registered<watchVideoPop2> mee;
  bool forbigsnake = false;  // a video was asked for here and its reward is awaited

  void open();
  void close();
  void yesClick();
  void noClick();
  // The reward: the next match starts big.
  void bigsnake();
  // A gentle endless pulse of the yes button.
  void animateYesBtn();

  void awake() override;
};
