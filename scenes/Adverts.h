#pragma once
// The advert manager's objects and the house adverts' cards.
//
// ensureAdManager builds the advert manager once per run: its object is kept across scene loads,
// so every scene builder calls this and the later calls build nothing. Tree:
//   AdManager (AdManager, SaveNotice, Canvas over the scenes' interfaces)
//     Loadingpopup                      hidden
//     Miniad                            the mini-advert panel, hidden
//       MiniadButton1..3 (Button, PromoApp) with house pictures until promotions arrive
//     Ratepopup                         the rating popup's container, hidden
//       RatePopHandler (Page)           the rating popup
//     SaveNotice (CanvasGroup)          "Progress could not be saved", hidden
//     RateManager, ShareManager         the store and share links
//
// houseAdCards makes the full-screen cards of the house provider: each promotes one of the
// game's modes or its skins, in turn.
#include "platform/ads/HouseAdProvider.h"
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class AdManager;

// Scene values of the advert manager.
inline constexpr int kRatePromptMatches = 3;
inline constexpr const char* kRatePromptText = "Enjoying Twistrel? Tell us with a few stars!";

platform::Ref<AdManager> ensureAdManager(platform::Engine& e);

[[nodiscard]] platform::HouseAdCardMaker houseAdCards();
