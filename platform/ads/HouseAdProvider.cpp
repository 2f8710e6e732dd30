/*
 * Shows adverts as cards, each run by a component on the card's root. A new advert receives the
 * provider's Shared state; load starts its LoadClock, and show checks that clock, marks the advert
 * spent and calls openCard. openCard has the maker build the card and attaches a HouseAdPlayer,
 * whose update counts the time, pays through HouseRewarded::earn and destroys the root. The
 * player's onDestroy gives back what setUp took: the back key and the place in the count of open
 * cards.
 */
#include "platform/ads/HouseAdProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiModule.h"

namespace platform {

// Owned jointly by the provider, its adverts and the running players, so a card still on screen
// can finish after the provider is gone.
struct HouseAdProvider::Shared {
  HouseAdCardMaker maker;
  HouseAdSettings settings;
  int serial = 0;  // cards shown so far
  int open = 0;    // cards on screen
  float savedTimeScale = 1.0f;

  void cardOpened() {
    // Only the first card saves the scale. With the game at 1, a second card opening over the
    // first would save 0, and closing both would leave the game stopped.
    if (open++ == 0) {
      savedTimeScale = Time::timeScale();
      Time::setTimeScale(0.0f);
    }
  }
  void cardClosed() {
    // The order of closing does not matter: the scale returns when the count reaches 0.
    if (open > 0 && --open == 0) Time::setTimeScale(savedTimeScale);
  }
};

namespace {

using Shared = HouseAdProvider::Shared;

// Load state shared by both kinds: requested at some real time, loaded a fixed time later, shown
// at most once.
struct LoadClock {
  double loadedAt = -1.0;  // < 0: never requested
  bool shown = false;
  bool destroyed = false;

  void request(double loadSeconds) {
    // A spent or destroyed advert cannot be loaded again. A repeated request before showing
    // restarts the wait: with 1 second to load, asking at 10.0 and again at 10.5 moves the load
    // from 11.0 to 11.5.
    if (destroyed || shown) return;
    loadedAt = Time::unscaledTimeAsDouble() + loadSeconds;
  }
  [[nodiscard]] bool loaded() const {
    // The small tolerance keeps rounding in the sum from delaying the load by a frame.
    return !destroyed && !shown && loadedAt >= 0.0 && Time::unscaledTimeAsDouble() + 1e-9 >= loadedAt;
  }
};

class HouseRewarded final : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
 public:
  explicit HouseRewarded(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void onUserEarnedReward(EarnedHandler handler) override {
    if (handler) handlers_.push_back(std::move(handler));
  }
  void load(const AdRequest&) override { clock_.request(shared_->settings.loadSeconds); }
  [[nodiscard]] bool isLoaded() const override { return clock_.loaded(); }
  void show() override;
  void earn() {
    const AdReward reward{"Reward", 1.0};
    for (const EarnedHandler& h : handlers_) h(*this, reward);
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::vector<EarnedHandler> handlers_;
  LoadClock clock_;
};

class HouseInterstitial final : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
 public:
  explicit HouseInterstitial(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void load(const AdRequest&) override { clock_.request(shared_->settings.loadSeconds); }
  [[nodiscard]] bool isLoaded() const override { return clock_.loaded(); }
  void show() override;
  // Touches the clock alone; a card already open is run by its player and goes on.
  void destroy() override { clock_.destroyed = true; }

 private:
  std::shared_ptr<Shared> shared_;
  LoadClock clock_;
};

// Runs one card on real time: the countdown, the close button, the reward, and the card's end.
class HouseAdPlayer final : public Component {
 public:
  // Call once, straight after adding the component: the cardOpened here is paired with the
  // cardClosed in onDestroy.
  void setUp(std::shared_ptr<Shared> shared, HouseAdKind kind, const HouseAdCard& card,
             std::shared_ptr<HouseRewarded> rewarded, std::shared_ptr<InterstitialAd> interstitial) {
    shared_ = std::move(shared);
    kind_ = kind;
    card_ = card;
    rewarded_ = std::move(rewarded);
    interstitial_ = std::move(interstitial);
    duration_ = kind == HouseAdKind::Rewarded ? shared_->settings.rewardedSeconds
                                              : shared_->settings.interstitialClosableAfter;
    shared_->cardOpened();
    // The listeners hold this Ref instead of a bare pointer and test it, since they may be called
    // once the player is gone.
    Ref<HouseAdPlayer> self(this);
    if (Button* close = card_.close.get()) {
      // A rewarded card can be left at any time, unpaid; an interstitial starts locked unless its
      // wait is zero or less.
      close->setInteractable(kind == HouseAdKind::Rewarded || duration_ <= 0.0f);
      close->onClick.addListener([self] {
        if (HouseAdPlayer* p = self.get()) p->finish();
      });
    }
    // The card covers everything: the back key is its close button, or nothing while that is
    // not yet pressable; what lies under the card never hears it.
    if (auto* ui = gameObject().engine().findModule<UiModule>()) {
      ui_ = ui;
      backCapture_ = ui->captureBack([self] {
        HouseAdPlayer* p = self.get();
        Button* close = p ? p->card_.close.get() : nullptr;
        if (close && close->interactable()) close->onClick.invoke();
      });
    }
    // Fills in the label and bar at once, before the first update.
    show(0.0);
  }

  void update() override {
    if (finished_) return;
    elapsed_ += Time::unscaledDeltaTime();
    show(elapsed_);
    // Frame times add up inexactly; the tolerance lets a sum a hair under the duration count as
    // complete.
    if (elapsed_ + 1e-6 < duration_) return;
    if (kind_ == HouseAdKind::Rewarded) {
      // Pays before closing; finish then sets finished_, which keeps a later update from paying
      // again.
      if (HouseRewarded* ad = rewarded_.get()) ad->earn();
      finish();
    } else if (Button* close = card_.close.get()) {
      close->setInteractable(true);
    }
  }

  // Runs however the card goes, so the time scale and the back key are released even when finish
  // was not what destroyed it.
  void onDestroy() override {
    if (ui_) ui_->releaseBack(backCapture_);
    if (shared_) shared_->cardClosed();
    shared_.reset();
  }

 private:
  // Countdown and progress for `t` seconds into the card; label text changes once a second.
  void show(double t) {
    const double left = std::max(0.0, static_cast<double>(duration_) - t);
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. Taking off 1e-6 first
    // makes 4.0000004 read 4, not 5.
    const int seconds = static_cast<int>(std::ceil(left - 1e-6));
    if (Label* l = card_.countdown.get(); l && seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      if (kind_ == HouseAdKind::Interstitial && seconds == 0) {
        // Closable now: the close button says the rest.
        GameObject* box = card_.countdownBox.get();
        (box ? *box : l->gameObject()).setActive(false);
      } else {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%d", seconds);
        l->setText(std::string_view(text, static_cast<std::size_t>(n > 0 ? n : 0)));
      }
    }
    // The duration test avoids dividing by zero when the settings give no wait.
    if (Image* bar = card_.progress.get(); bar && duration_ > 0.0f)
      bar->setFillAmount(static_cast<float>(std::min(1.0, t / static_cast<double>(duration_))));
  }

  void finish() {
    // The countdown and the close button both end here; the second call does nothing.
    if (finished_) return;
    finished_ = true;
    if (GameObject* root = card_.root.get()) root->engine().destroy(*root);
  }

  std::shared_ptr<Shared> shared_;
  HouseAdKind kind_ = HouseAdKind::Interstitial;
  HouseAdCard card_;
  std::shared_ptr<HouseRewarded> rewarded_;       // kept alive while its card shows
  std::shared_ptr<InterstitialAd> interstitial_;  // likewise
  float duration_ = 0.0f;
  double elapsed_ = 0.0;
  // Matches no real count, so the first show writes the label.
  int shownSeconds_ = -1;
  bool finished_ = false;
  UiModule* ui_ = nullptr;  // the engine's, which outlives the card
  ListenerId backCapture_ = ListenerId::None;
};

bool openCard(const std::shared_ptr<Shared>& shared, HouseAdKind kind, std::shared_ptr<HouseRewarded> rewarded,
              std::shared_ptr<InterstitialAd> interstitial) {
  if (!Engine::hasCurrent() || !shared->maker) {
    logError("ads: no engine or no card maker; the house advert cannot show");
    return false;
  }
  Engine& engine = Engine::current();
  // The serial is taken as the maker is called, so a card rejected below still uses up its number.
  const HouseAdCard card = shared->maker(engine, kind, shared->serial++);
  GameObject* root = card.root.get();
  if (!root || !card.close) {
    logError("ads: the card maker made no card with a close button");
    // A card without a close button would trap the player, so a half-made one is removed before
    // any player or time stop is attached to it.
    if (root) engine.destroy(*root);
    return false;
  }
  engine.dontDestroyOnLoad(*root);
  root->addComponent<HouseAdPlayer>().setUp(shared, kind, card, std::move(rewarded), std::move(interstitial));
  logInfo("ads: house %s shown", kind == HouseAdKind::Rewarded ? "rewarded video" : "interstitial");
  return true;
}

void HouseRewarded::show() {
  if (!clock_.loaded()) return;
  // Set before the card is made: if openCard fails, the advert is spent all the same and a new one
  // must be created.
  clock_.shown = true;
  openCard(shared_, HouseAdKind::Rewarded, shared_from_this(), nullptr);
}

void HouseInterstitial::show() {
  if (!clock_.loaded()) return;
  clock_.shown = true;
  // Hands the player a share of this advert; shared_from_this needs a shared owner, which
  // createInterstitial provides.
  openCard(shared_, HouseAdKind::Interstitial, nullptr, shared_from_this());
}

}  // namespace

HouseAdProvider::HouseAdProvider(HouseAdCardMaker maker, HouseAdSettings settings)
    : shared_(std::make_shared<Shared>()) {
  shared_->maker = std::move(maker);
  shared_->settings = settings;
}

HouseAdProvider::~HouseAdProvider() = default;

void HouseAdProvider::initialize(std::function<void()> onComplete) {
  if (onComplete) onComplete();
}

std::shared_ptr<InterstitialAd> HouseAdProvider::createInterstitial(std::string_view) {
  return std::make_shared<HouseInterstitial>(shared_);
}

std::shared_ptr<RewardedAd> HouseAdProvider::createRewarded(std::string_view) {
  // The ad-unit identifier is ignored; adverts differ by the serial their card gets.
  return std::make_shared<HouseRewarded>(shared_);
}

int HouseAdProvider::cardsShowing() const noexcept { return shared_->open; }

}  // namespace platform
