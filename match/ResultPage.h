#pragma once
// The result page at the end of a match without a challenge target: the final size, the kills,
// the coins the end of the match earned, a title for a lost match or a battle win, a video worth
// 1000 more coins, and buttons to go on, to the menu or to retry.
// One second after it opens it may ask for a rating. Opened by the match manager's end step
// (openResultPage) and by the continue page when its offer ends. The root carries a Page with
// the entrance the scene gives it.
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class ResultPage : public platform::Component {
 public:
  platform::Ref<platform::Label> sizeCount;
  platform::Ref<platform::Label> enemiesCollectedCount;
  platform::Ref<platform::Label> coinsTxt;
  platform::Ref<platform::Label> BattleModeDesc;
  platform::Ref<platform::GameObject> popUp;
  platform::Ref<platform::GameObject> nextBtn;  // play on (the menu, or the skin page by its rule)
  platform::Ref<platform::GameObject> homeBtn;
  platform::Ref<platform::GameObject> rateBtn, shareBtn, retryBtn;
  platform::Ref<platform::GameObject> shareNew;  // the share button of this layout
  platform::Ref<platform::GameObject> moreGamesImg;
  platform::Ref<platform::GameObject> titleTryAgain;
  platform::Ref<platform::GameObject> titleYouWin;
  platform::Ref<platform::GameObject> WatchVideoBtn;
  bool repage = false;  // a video was asked for here and its reward is due
  std::int32_t coinsCollected = 0;

  // Opens the rating popup (the scene wires it; the popup lives above this layer).
  std::function<void()> openRatePopup;

  static inline platform::Registered<ResultPage> mee;

  // Fills and shows the page with the coins the end of the match credited; a second call in the
  // same match does nothing.
  void Open();
  void callRatepopup();
  // An interstitial, the mini advert hidden, then the menu or the skin page.
  void playClick();
  // The same match again.
  void retryClick();
  // An interstitial, the mini advert hidden, then the menu.
  void homeBtnClick();
  // Asks for a rewarded video worth 1000 coins.
  void watchVideoBtnClick();

  void awake() override;

 private:
  bool opened_ = false;
};
