#pragma once
// The popup of a reached time or size target: what was achieved, a video worth 1000 coins, and
// buttons into the next challenge or to the menu. One second after it opens it may ask for a
// rating. Opened by the match manager's target step; the root carries a Page with the entrance
// the scene gives it.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class TargetCompletePop : public platform::Component {
 public:
  platform::Ref<platform::GameObject> nextBtn;
  platform::Ref<platform::GameObject> homeBtn;
  platform::Ref<platform::Label> challengeResultTxt;
  platform::Ref<platform::GameObject> popUp;
  platform::Ref<platform::GameObject> WatchVideoBtn;
  bool TCpage = false;  // a video was asked for here and its reward is due

  std::function<void()> openRatePopup;  // wired in the scene

  static inline platform::Registered<TargetCompletePop> mee;

  void Open();
  void callRatepopup();
  // An interstitial, the mini advert hidden, then the next challenge.
  void nextClick();
  // Starts the challenge kind stored as next ("challengeType").
  void playChallengeMode();
  void homeBtnClick();
  void watchVideoBtnClick();

  void awake() override;
};
