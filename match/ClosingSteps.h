#pragma once
// Steps the pages that close a match share: the adverts their buttons show, the rating prompt,
// and where they lead.
#include <functional>

namespace platform {
class Engine;
}  // namespace platform

namespace closing {

// A watch-video button: the Button sound, a rewarded video asked for, the popup's flag set (it
// stays set when no video is ready).
void askForVideo(bool& flag);

// An interstitial, and the mini advert hidden (its next button comes up next time).
void interstitialLeavingMatch(bool hideMiniad);
void showMiniad();

// After a match: "UpgradePage" when its turn has come (takeSkinPageTurn), "Menu" otherwise.
void loadAfterMatch(platform::Engine& engine);

// The rating prompt: when "IsRated" is not "true" and the finished-match count equals the advert
// manager's Ratelvlnum (or is at least it, with `atLeast`), shows the manager's Ratepopup and
// calls `open` (the rating popup's Open, wired in the scene).
void ratePrompt(bool atLeast, const std::function<void()>& open);

}  // namespace closing
