#pragma once
// The advertising service as the game sees it: the operations a mobile advertising SDK offers
// and nothing more. Initialise once; create an interstitial or a rewarded advert for an ad-unit
// identifier; load it with a request; ask whether it has loaded; show it; destroy an
// interstitial. A rewarded advert raises its reward-earned event when the player has watched it
// to the end.
//
// Threading: every call is made on the main thread. A provider may raise the completion callback
// and the reward-earned event on a thread of its own (phone SDKs do); callers hand them to the
// main thread before touching game state (AdManager does).
//
// Lifetime: adverts are shared. The provider keeps an advert alive while it is on screen, so the
// caller may drop or replace its own reference right after show() and the reward still arrives.
//
// Each engine has one provider (setAdProvider). Until one is set, adProvider() is a provider
// whose adverts never load.
#include <functional>
#include <memory>

#include <string>
#include <string_view>
#include <vector>
#include "platform/core/Services.h"

namespace platform {

// What an advert request carries: the devices that get test adverts only.
struct AdRequest {
  std::vector<std::string> testDevices;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addTestDevice(std::string deviceId);
  [[nodiscard]] AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

// The argument record of the reward-earned event.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  [[nodiscard]] virtual bool isLoaded() const = 0;
  // Shows it full screen when loaded; does nothing otherwise.
  virtual void show() = 0;
  // Releases it; it never loads or shows again (a card already on screen stays until closed).
  virtual void destroy() = 0;
};

class RewardedAd {
 public:
  // May run on any thread; `sender` is the advert that paid.
  using EarnedHandler = std::function<void(RewardedAd& sender, const AdReward& reward)>;
  virtual ~RewardedAd() = default;
  // Adds a handler of the reward-earned event.
  virtual void onUserEarnedReward(EarnedHandler handler) = 0;
  virtual void load(const AdRequest& request) = 0;
  [[nodiscard]] virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class AdProvider {
 public:
  static constexpr Lifetime kLifetime = Lifetime::App;
  virtual ~AdProvider() = default;
  // `onComplete` may run on any thread, or before initialize returns.
  virtual void initialize(std::function<void()> onComplete) = 0;
  [[nodiscard]] virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) = 0;
  [[nodiscard]] virtual std::shared_ptr<RewardedAd> createRewarded(std::string_view adUnitId) = 0;
};

// A provider whose adverts never load: nothing is ever shown or paid (`--ads none`).
[[nodiscard]] std::unique_ptr<AdProvider> makeNoAdProvider();

// The current engine's provider. Main thread.
[[nodiscard]] AdProvider& adProvider();
// Replaces it in the current engine (nullptr: adverts that never load) and returns the previous one.
std::unique_ptr<AdProvider> setAdProvider(std::unique_ptr<AdProvider> provider);

}  // namespace platform
