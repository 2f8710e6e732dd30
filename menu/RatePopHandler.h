#pragma once
// The star rating popup, shown over a closing page once the player has finished a set number of
// matches (the closing pages' rating prompt opens it). Four or more stars lead to the store
// listing, fewer to a thank-you button; either answer is kept under "IsRated" and the prompt
// never comes again. The popup sits in the advert manager's Ratepopup container, so it lives as
// long as the run; its root carries a Page whose entrance slides PopUp in.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class RatePopHandler : public platform::Component {
 public:
  // Lives with the advert manager, across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  static inline platform::Registered<RatePopHandler> instance;
  platform::Ref<platform::GameObject> PopUp;                   // the panel that slides in
  std::vector<platform::Ref<platform::GameObject>> FillStars;  // filled stars, in star order
  platform::Ref<platform::GameObject> RateBtn;                 // to the store
  platform::Ref<platform::GameObject> ThankYouBtn;             // closes with thanks
  platform::Ref<platform::Label> Desc;
  struct Events {
    platform::Event<> RateSuccessCallBack;
  };
  // Raised after either answer; nothing in the game subscribes.
  static inline platform::Setting<&Events::RateSuccessCallBack> RateSuccessCallBack;

  // Shows the popup with no star lit and no answer button.
  void Open();
  // The star at position k (from 0) passes k + 1: lights stars 0..StarCount-1 (an earlier,
  // higher click stays lit) and shows the rate button from 4 stars, else the thank-you button.
  void StarClick(int StarCount);
  // Stores "IsRated", opens the store app's listing, raises the event, closes.
  void RateClick();
  // Stores "IsRated", raises the event, closes.
  void ThankYouClick();
  // Hides the popup only; the advert manager's container stays shown.
  void Close();

  void awake() override;
};
