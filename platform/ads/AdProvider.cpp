#include "platform/ads/AdProvider.h"

#include "platform/core/Engine.h"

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
  // Drops the handler: no reward is ever raised here.
  void onUserEarnedReward(EarnedHandler) override {}
  void load(const AdRequest&) override {}
  [[nodiscard]] bool isLoaded() const override { return false; }
  void show() override {}
};

class NoAdProvider final : public AdProvider {
 public:
  void initialize(std::function<void()> onComplete) override {
    // Completes before initialize returns, so the caller must have its state ready before the
    // call.
    if (onComplete) onComplete();
  }
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view) override {
    return std::make_shared<NoInterstitial>();
  }
  std::shared_ptr<RewardedAd> createRewarded(std::string_view) override { return std::make_shared<NoRewarded>(); }
};

}  // namespace

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string deviceId) {
  // Adds to the devices named earlier; returning the builder lets calls be chained.
  request_.testDevices.push_back(std::move(deviceId));
  return *this;
}

std::unique_ptr<AdProvider> makeNoAdProvider() { return std::make_unique<NoAdProvider>(); }

AdProvider& adProvider() { return Engine::current().services().findOr<AdProvider>(&makeNoAdProvider); }

std::unique_ptr<AdProvider> setAdProvider(std::unique_ptr<AdProvider> provider) {
  return Engine::current().services().replace(std::move(provider));
}

}  // namespace platform
