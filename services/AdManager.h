#pragma once
// The one owner of the advertising service: keeps one interstitial and one rewarded advert
// loaded, shows them on request, and pays a watched video's reward to whichever popup asked for
// it. It also holds a few values other screens read (the rating prompt's match count and text,
// the skin page's advert switch, the mini-advert switch), rotates the three mini-advert buttons
// of the closing pages, opens the store listing and leaves the launch screen. Its object is kept
// across scene loads; a second one destroys itself at creation.
//
// Popups that pay for a video (continue page, target-complete, result and level-up popups,
// big-snake offer) register a route with routeRewardTo at creation: whether they wait for a
// reward (their pending-reward flag, read only) and what to do when it comes. When a reward
// arrives the routing asks them in that order, each on its own: the continue page and the
// big-snake offer are called back, the three coin popups are paid 1000 coins and then called back.
// Each popup clears its own flag; the manager never writes into a popup.
//
// Threading: rewards may be reported on any thread; they wait in an inbox and are routed on the
// main thread in update, one frame later at most. Everything else runs on the main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "progress/MatchOutcome.h"

namespace platform {
class GameObject;
}

class AdManager : public platform::Component {
 public:
  // Kept across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  static constexpr std::int32_t kVideoCoins = kVideoRewardCoins;  // what a watched video pays a coin popup

  // ---- advert units and the panels they show on ----
  bool _testMode = true;           // adds the test devices to every request
  std::string PackageName;         // the store package, for RateUS
  std::string _admobInterststial;  // interstitial ad-unit identifier
  std::string _admobRewarded;      // rewarded ad-unit identifier
  std::shared_ptr<platform::InterstitialAd> _admobInterstitialView;
  std::shared_ptr<platform::RewardedAd> _admobRewardedView;
  platform::Ref<platform::GameObject> Loadingpopup;                                 // hidden by Callnextscene
  platform::Ref<platform::GameObject> Ratepopup;                                    // the rating popup's container
  platform::Ref<platform::GameObject> Miniad;                                       // the mini-advert panel
  platform::Ref<platform::GameObject> MiniadButton1, MiniadButton2, MiniadButton3;  // each with a PromoApp
  std::int32_t Ratelvlnum = 0;  // finished matches at which the rating prompt opens
  std::string Ratetext;         // the rating popup's description
  std::string Adsinpagesnum;    // "1": the skin page shows an interstitial when it opens
  std::string miniadnum;        // "1": the mini-advert panel shows
  static inline platform::Registered<AdManager> _instance;
  std::int32_t adnum = 1;  // the mini-advert button shown next, 1..3

  // ---- settings ----
  std::string storeWebHost = "https://play.google.com";  // RateUS opens <host>/store/apps/details?id=...
  std::string testDeviceId;                              // 32 hex digits, with "SIMULATOR"

  // The registered manager; null when the run has none.
  static AdManager* Instance();

  // Shows the interstitial when it has loaded, destroys it and requests the next; else nothing.
  void ShowInterstitial();
  // Shows the rewarded video when it has loaded and requests the next at once; else nothing.
  void ShowRewarded();
  // The reward routing (main thread). The argument record is not used.
  void OnRewardedEarned(const platform::AdReward& args);
  void RequestRewarded();
  void RequestInterstitial();
  // A request; with _testMode it names the test devices "SIMULATOR" and testDeviceId.
  [[nodiscard]] platform::AdRequest RequestAdmobAd() const;
  // A carrier data network or a local network is reachable.
  [[nodiscard]] static bool isWifi_OR_Data_Availble();
  // Loads the scene of build index 1 and hides Loadingpopup.
  void Callnextscene();
  // Opens the store's web listing of PackageName.
  void RateUS();
  // Shows the mini-advert panel with button `adnum` when miniadnum is "1"; hides it otherwise.
  void Callminiad();
  // Advances adnum (3 wraps to 1) and hides the panel.
  void Hideminiad();

  // ---- reward routing ----
  enum class RewardRoute : std::uint8_t { ResumePage, TargetCompletePop, ResultPage, LevelUpPop, BigSnakeOffer };
  static constexpr std::size_t kRouteCount = 5;
  // Registers a popup's route (the popup calls this at creation; a later popup of the same route
  // replaces it). The route is served while `popup` exists and `waiting` says so; `served` then
  // runs (after the coins, for the coin popups) and clears what `waiting` reads.
  static void routeRewardTo(RewardRoute route, platform::Component& popup, std::function<bool()> waiting,
                            std::function<void()> served);

  void awake() override;
  void update() override;
  void onDestroy() override;

  struct Inbox;
  struct Route;

 private:
  static std::array<Route, kRouteCount>& routes();

  void showMiniadButton(const platform::Ref<platform::GameObject>& button, int number);

  std::shared_ptr<Inbox> inbox_;
  std::vector<platform::AdReward> arrived_;  // scratch for the rewards taken from the inbox
  bool registered_ = false;                  // this is the instance (not a second copy)
  platform::Subscription sceneLoads_;
};
