#pragma once
// The advert provider that ships: house adverts the game draws itself, with no network and no
// outside SDK. An advert loads `loadSeconds` after its load request (real time), so code that
// asks too early finds it not loaded, as with a real SDK.
//
// Shown, an advert is a full-screen card over every scene (made by the game's card maker, kept
// across scene loads, destroyed when it closes):
//   - interstitial: the close button works once `interstitialClosableAfter` seconds have passed;
//   - rewarded: a `rewardedSeconds` countdown with a close button; the reward-earned event is
//     raised only when the countdown has run out, and the card then closes. Closing early pays
//     nothing.
// While a card is up the game under it stands still (time scale 0, restored when the last card
// closes), as a phone's app is paused under a full-screen advert: a timer beneath cannot run out
// while the player watches. The card runs on unscaled time.
//
// Main thread only; events are raised from the card's update.
#include <functional>
#include <memory>

#include "platform/ads/AdProvider.h"
#include "platform/core/Ref.h"

namespace platform {

class Button;
class Engine;
class GameObject;
class Image;
class Label;

enum class HouseAdKind { Interstitial, Rewarded };

struct HouseAdSettings {
  float loadSeconds = 1.0f;
  float interstitialClosableAfter = 2.0f;
  float rewardedSeconds = 5.0f;
};

// The widgets of one card. `root` is a top-level object carrying the card's canvas; the others
// lie below it. `close` is required; `countdown` and `progress` are optional.
struct HouseAdCard {
  Ref<GameObject> root;
  Ref<Button> close;             // the player's way out
  Ref<Label> countdown;          // whole seconds left: of the video, or until the card may close
  Ref<GameObject> countdownBox;  // hidden with the countdown once an interstitial may close
  Ref<Image> progress;           // fill 0..1 of the video (rewarded)
};

// Builds a card; `serial` counts the cards shown so far, so successive cards can vary.
using HouseAdCardMaker = std::function<HouseAdCard(Engine& engine, HouseAdKind kind, int serial)>;

class HouseAdProvider final : public AdProvider {
 public:
  explicit HouseAdProvider(HouseAdCardMaker maker, HouseAdSettings settings = {});
  ~HouseAdProvider() override;

  void initialize(std::function<void()> onComplete) override;
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) override;
  std::shared_ptr<RewardedAd> createRewarded(std::string_view adUnitId) override;

  // Cards on screen now.
  [[nodiscard]] int cardsShowing() const noexcept;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
