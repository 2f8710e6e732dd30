/*
 * Open puts the popup back to its unanswered state, StarClick picks which of the two answer
 * buttons is visible, and that button's handler records the answer, raises the event and closes
 * the popup.
 */
#include "menu/RatePopHandler.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "services/AdManager.h"

using platform::show;

void RatePopHandler::awake() {
  instance = this;
  // Hidden at creation: the page block deactivates its root once the build has run.
  if (!gameObject().getComponent<platform::Page>()) gameObject().setActive(false);
}

void RatePopHandler::Open() {
  platform::Page::openObject(&gameObject());
  for (const auto& star : FillStars) show(star, false);
  show(ThankYouBtn, false);
  show(RateBtn, false);
  if (platform::Label* desc = Desc.get())
    if (const AdManager* ads = AdManager::Instance()) desc->setText(ads->Ratetext);
}

void RatePopHandler::StarClick(int StarCount) {
  // Both buttons go first, so changing from 5 stars to 2 swaps the rate button for the thank-you
  // button instead of showing both.
  show(RateBtn, false);
  show(ThankYouBtn, false);
  // The count is capped by the list: with five entries, 7 lights indices 0 to 4, and zero or less
  // lights none.
  for (int k = 0; k < StarCount && k < static_cast<int>(FillStars.size()); ++k)
    show(FillStars[static_cast<std::size_t>(k)], true);
  show(StarCount >= 4 ? RateBtn : ThankYouBtn, true);
}

void RatePopHandler::RateClick() {
  PrefKeys::IsRated.set(true);
  platform::UrlOpener::open("market://details?id=" + platform::deviceInfo().applicationIdentifier);
  RateSuccessCallBack->invoke();
  Close();
}

void RatePopHandler::ThankYouClick() {
  PrefKeys::IsRated.set(true);
  RateSuccessCallBack->invoke();
  Close();
}

void RatePopHandler::Close() { platform::Page::closeObject(&gameObject(), false); }
