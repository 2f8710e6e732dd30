/*
 * Logs the requests for videos and the rating popup, and keeps no state.
 */
#include "menu/ServiceSeams.h"

#include "platform/core/Log.h"

namespace ServiceSeams {

void ShowRewarded(std::string_view page) {
  // A string_view need not end in a null character, so its length is passed along for %.*s.
  platform::logInfo("adverts: no advert service; no rewarded video for %.*s", static_cast<int>(page.size()), page.data());
}

void ShowInterstitial(std::string_view page) {
  platform::logInfo("adverts: no advert service; no interstitial for %.*s", static_cast<int>(page.size()), page.data());
}

std::string Adsinpagesnum() { return {}; }

void RateUs() { platform::logInfo("rating: no rating popup yet"); }

}  // namespace ServiceSeams
