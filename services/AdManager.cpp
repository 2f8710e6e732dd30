/*
 * Keeps adverts requested and turns rewards into calls on waiting popups. A reward travels from
 * the provider's handler into the Inbox, is taken out by update on the main thread, and goes
 * through OnRewardedEarned to the registered routes. The inbox is the one part shared between
 * threads and has its own lock. awake must run first, as it registers the instance and creates the
 * inbox that the rewarded request hooks into.
 */
#include "services/AdManager.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Reachability.h"
#include "platform/device/UrlOpener.h"
#include "progress/MatchOutcome.h"

// Rewards reported by the provider, possibly from another thread, waiting for the main thread.
struct AdManager::Inbox {
  // Guards rewards; the flag beside it lets take return on a quiet frame without locking.
  std::mutex mutex;
  std::vector<platform::AdReward> rewards;
  std::atomic<bool> any{false};

  void post(const platform::AdReward& reward) {
    const std::lock_guard lock(mutex);
    rewards.push_back(reward);
    // Set while the lock is held, so the flag and the list change together as far as take is
    // concerned.
    any.store(true, std::memory_order_release);
  }
  // Moves what arrived into `out` (empty on entry); false when nothing did.
  bool take(std::vector<platform::AdReward>& out) {
    if (!any.load(std::memory_order_acquire)) return false;
    const std::lock_guard lock(mutex);
    // The swap hands the inbox the caller's empty vector, so the two buffers are reused in turn.
    // The flag is cleared under the same lock: a post that comes later waits, then raises it
    // again, and its reward is found on the next update.
    out.swap(rewards);
    any.store(false, std::memory_order_relaxed);
    return !out.empty();
  }
};

struct AdManager::Route {
  platform::Ref<platform::Component> popup;  // the callbacks run only while it exists
  std::function<bool()> waiting;
  std::function<void()> served;
};

namespace {
// The routes of the loaded scene's popups, which register them at creation.
struct RewardRoutes {
  std::array<AdManager::Route, AdManager::kRouteCount> list{};
};
}  // namespace

std::array<AdManager::Route, AdManager::kRouteCount>& AdManager::routes() {
  // The routes live in the engine's services and not in the manager, so popups can register
  // whether or not a manager exists.
  return platform::Engine::current().services().obtain<RewardRoutes>().list;
}

AdManager* AdManager::Instance() { return _instance.get(); }

void AdManager::awake() {
  // A second copy leaves before registered_ and inbox_ are set. Its update therefore does nothing,
  // and its onDestroy leaves the first manager registered.
  if (AdManager* other = _instance.get(); other && other != this) {
    platform::logInfo("ads: an advert manager exists already; this copy goes");
    gameObject().engine().destroy(gameObject());
    return;
  }
  _instance = this;
  registered_ = true;
  platform::Engine& engine = gameObject().engine();
  engine.dontDestroyOnLoad(gameObject());
  if (platform::GameObject* panel = Miniad.get()) panel->setActive(false);
  // The mini-advert panel belongs to the page that showed it: no scene starts under it, whether
  // it was left through a button that rotates the adverts or not (Retry).
  const platform::Ref<AdManager> self(this);
  sceneLoads_ = platform::Subscription(engine.scenes().sceneLoading, [self](const std::string&) {
    if (AdManager* ads = self.get())
      if (platform::GameObject* panel = ads->Miniad.get()) panel->setActive(false);
  });
  // Must come before RequestRewarded, whose handler takes a weak pointer to this inbox; with none
  // there, rewards would be dropped.
  inbox_ = std::make_shared<Inbox>();
  arrived_.reserve(4);
  platform::adProvider().initialize([] {});
  RequestRewarded();
  RequestInterstitial();
}

void AdManager::onDestroy() {
  if (registered_ && _instance.get() == this) _instance.reset();
}

void AdManager::update() {
  if (!inbox_ || !inbox_->take(arrived_)) return;
  for (const platform::AdReward& reward : arrived_) OnRewardedEarned(reward);
  // take expects an empty vector, so the served rewards must be cleared before the next frame.
  arrived_.clear();
}

// ---- adverts ------------------------------------------------------------------------------

platform::AdRequest AdManager::RequestAdmobAd() const {
  platform::AdRequestBuilder builder;
  if (_testMode) builder.addTestDevice("SIMULATOR").addTestDevice(testDeviceId);
  return builder.build();
}

void AdManager::RequestRewarded() {
  _admobRewardedView = platform::adProvider().createRewarded(_admobRewarded);
  if (!_admobRewardedView) return;
  // The handler may run on the provider's thread: it only posts, and keeps the inbox alive.
  std::weak_ptr<Inbox> inbox = inbox_;
  _admobRewardedView->onUserEarnedReward([inbox](platform::RewardedAd&, const platform::AdReward& reward) {
    // lock holds the inbox for the length of the post; once the manager has let go of it, a late
    // reward is dropped.
    if (std::shared_ptr<Inbox> box = inbox.lock()) box->post(reward);
  });
  _admobRewardedView->load(RequestAdmobAd());
}

void AdManager::RequestInterstitial() {
  _admobInterstitialView = platform::adProvider().createInterstitial(_admobInterststial);
  if (_admobInterstitialView) _admobInterstitialView->load(RequestAdmobAd());
}

void AdManager::ShowInterstitial() {
  if (!_admobInterstitialView || !_admobInterstitialView->isLoaded()) return;
  _admobInterstitialView->show();
  _admobInterstitialView->destroy();
  RequestInterstitial();
}

void AdManager::ShowRewarded() {
  if (!_admobRewardedView || !_admobRewardedView->isLoaded()) return;
  _admobRewardedView->show();
  RequestRewarded();
}

// ---- reward routing -----------------------------------------------------------------------

void AdManager::routeRewardTo(RewardRoute route, platform::Component& popup, std::function<bool()> waiting,
                              std::function<void()> served) {
  // The enum value is the index, so kRouteCount must grow with RewardRoute, and the enum's order
  // is the order of serving.
  Route& r = routes()[static_cast<std::size_t>(route)];
  r.popup = &popup;
  r.waiting = std::move(waiting);
  r.served = std::move(served);
}

void AdManager::OnRewardedEarned(const platform::AdReward& /*args*/) {
  for (std::size_t i = 0; i < kRouteCount; ++i) {
    // Copied: a callback may load a scene or register a popup of the same route.
    const Route r = routes()[i];
    // The popup is tested first, so waiting isn't called for a popup that is gone. The loop goes
    // on after a served route: if ResultPage and BigSnakeOffer both wait, one reward pays coins
    // for the first and calls back both.
    if (!r.popup || !r.waiting || !r.waiting()) continue;
    const auto route = static_cast<RewardRoute>(i);
    // Names the routes that get no coins; a route added to the enum pays coins unless it is
    // excluded here too.
    const bool paysCoins = route != RewardRoute::ResumePage && route != RewardRoute::BigSnakeOffer;
    if (paysCoins) (void)payVideoReward();
    // The popup is tested again because it may have gone since the first test.
    if (r.served && r.popup) r.served();
  }
}

// ---- the rest -----------------------------------------------------------------------------

bool AdManager::isWifi_OR_Data_Availble() { return platform::networkReachable(); }

void AdManager::Callnextscene() {
  gameObject().engine().scenes().load(1);
  if (platform::GameObject* cover = Loadingpopup.get()) cover->setActive(false);
}

void AdManager::RateUS() { platform::UrlOpener::open(storeWebHost + "/store/apps/details?id=" + PackageName); }

void AdManager::showMiniadButton(const platform::Ref<platform::GameObject>& button, int number) {
  // Also switches off the buttons whose number differs, so one call for each button leaves just
  // the current one showing.
  if (platform::GameObject* b = button.get()) b->setActive(adnum == number);
}

void AdManager::Callminiad() {
  // The switch is read from the registered manager, while the panel, buttons and adnum are this
  // object's own. With no manager registered the panel is hidden.
  AdManager* settings = Instance();
  if (!settings || settings->miniadnum != "1") {
    if (platform::GameObject* panel = Miniad.get()) panel->setActive(false);
    return;
  }
  if (platform::GameObject* panel = Miniad.get()) panel->setActive(true);
  showMiniadButton(MiniadButton1, 1);
  showMiniadButton(MiniadButton2, 2);
  showMiniadButton(MiniadButton3, 3);
}

void AdManager::Hideminiad() {
  // Goes 1, 2, 3, 1, so the next Callminiad shows another button. The hiding done at a scene load
  // doesn't advance the number.
  adnum = adnum >= 3 ? 1 : adnum + 1;
  if (platform::GameObject* panel = Miniad.get()) panel->setActive(false);
}
