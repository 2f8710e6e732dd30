#include "platform/ads/AdProvider.h"

#include <utility>

namespace platform {
namespace {

class NoInterstitial final : public InterstitialAd {
 public:
  void load(const AdRequest&) override {}
  [[nodiscard]] bool isLoaded() const override { return false; }
  void show() override {}
  void destroy() override {}
};

class NoRewarded final : public RewardedAd {
 public:
  void onUserEarnedReward(EarnedHandler) override {}
  void load(const AdRequest&) override {}
  [[nodiscard]] bool isLoaded() const override { return false; }
  void show() override {}
};

class NoAdProvider final : public AdProvider {
 public:
  void initialize(std::function<void()> onComplete) override {
    // Completion is reported before initialize() returns, so the caller must have its state ready
    // by then.
    if (onComplete) onComplete();
  }
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view) override { return std::make_shared<NoInterstitial>(); }
  std::shared_ptr<RewardedAd> createRewarded(std::string_view) override { return std::make_shared<NoRewarded>(); }
};

std::unique_ptr<AdProvider>& current() {
  // Built on first use, so the slot is filled however early the first call comes.
  static std::unique_ptr<AdProvider> provider = makeNoAdProvider();
  return provider;
}

}  // namespace

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string deviceId) {
  request_.testDevices.push_back(std::move(deviceId));
  return *this;
}

std::unique_ptr<AdProvider> makeNoAdProvider() { return std::make_unique<NoAdProvider>(); }

AdProvider& adProvider() { return *current(); }

std::unique_ptr<AdProvider> setAdProvider(std::unique_ptr<AdProvider> provider) {
  // Ownership of the old provider passes to the caller, who can keep it to restore later; ignoring
  // the result destroys it.
  std::unique_ptr<AdProvider> previous = std::move(current());
  current() = provider ? std::move(provider) : makeNoAdProvider();
  return previous;
}

}  // namespace platform
