#pragma once
// Steps the pages that close a match share: their entrance tweens, their sounds, the adverts
// their buttons show, and where they lead.
#include <functional>

#include "platform/core/Ref.h"
#include "platform/ui/Page.h"
#include "services/AudioClipManager.h"

namespace platform {
class Component;
class Engine;
class GameObject;
}  // namespace platform

namespace closing {

// The panel slides from local height `fromY` back to where it was laid out, spring curve.
[[nodiscard]] platform::PageTween slideIn(const platform::Ref<platform::GameObject>& panel, float fromY, float time,
                                          float delay = 0.0f);
// The button, stopped and set to scale 1, grows from scale 0 in x and y, spring curve.
[[nodiscard]] platform::PageTween growIn(const platform::Ref<platform::GameObject>& button, float time, float delay);

void show(const platform::Ref<platform::GameObject>& o, bool on);
// Opens the page on `c`'s object (its entrance runs), or shows the object when it has no Page.
void openPage(platform::Component& c);
// Hides the page on `c`'s object at once.
void hidePage(platform::Component& c);
// A watch-video button: the Button sound, a rewarded video asked for, the popup's flag set (it
// stays set when no video is ready).
void askForVideo(bool& flag);
void playButtonSound();  // the Button slot
void playInGameSound(InGameSounds slot);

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
