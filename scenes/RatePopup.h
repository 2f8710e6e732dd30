#pragma once
// The rating popup (RatePopHandler) inside the advert manager's Ratepopup container, and the
// holders of the store and share links (RateManager, ShareManager) beside it: all kept for the
// whole run with the advert manager's objects.
namespace platform {
class Engine;
class Transform;
}  // namespace platform

inline constexpr const char* kStoreListing = "https://play.google.com/store/apps/details?id=com.twistrel.game";

void buildRatePopup(platform::Engine& e, platform::Transform& container, platform::Transform& holders);
