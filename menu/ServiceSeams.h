#pragma once
// The menus' calls into services that are not part of the game yet: the advert manager's
// rewarded and interstitial videos and its remote page setting, and the rating popup. Until
// they are, each call logs what was asked and does nothing else: no video plays, so no reward
// ever arrives, and no page opens. Every call site goes through here, so each changes once.
#include <string>
#include <string_view>

namespace ServiceSeams {

// Asks for a rewarded video on behalf of `page` (its pending-reward flag is its own).
void ShowRewarded(std::string_view page);
// Asks for an interstitial advert on behalf of `page`.
void ShowInterstitial(std::string_view page);
// The promotion document's "ads in pages" setting; empty while no document was read.
[[nodiscard]] std::string Adsinpagesnum();
// The rate button's follow-up: the rating popup.
void RateUs();

}  // namespace ServiceSeams
