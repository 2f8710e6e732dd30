#pragma once
// The rating popup (RatePopHandler) inside the advert manager's Ratepopup container, and the
// holders of the store and share links (RateManager, ShareManager) beside it: all kept for the
// whole run with the advert manager's objects.
#include <string>

namespace platform {
class Engine;
class Transform;
}  // namespace platform

// The game's web listing in the store: what the rate and share links and the house mini-adverts open.
[[nodiscard]] std::string storeListing();

void buildRatePopup(platform::Engine& e, platform::Transform& container, platform::Transform& holders);
