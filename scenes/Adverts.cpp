#include "scenes/Adverts.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/render/SpriteFactory.h"
#include "platform/time/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/RatePopup.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/Widgets.h"
#include "services/AdManager.h"
#include "services/PromoApp.h"
#include "services/SaveNotice.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::HouseAdKind;
using platform::Image;
using platform::Label;
using platform::SpriteFactory;
using platform::Transform;
using platform::Vector3;
using namespace widgets;

namespace {

constexpr int kAdCanvasOrder = 100;  // over every scene's interface
constexpr int kHouseAdOrder = 1000;  // over everything, the advert manager's popups included
constexpr const char* kTestDevice = "3F2A9C41D8E07B65A1C4F0E92D7B3A58";

// What a house advert promotes: a mode of the game or its skins.
struct HousePromo {
  const char* title;
  const char* tagline;
  const char* shortName;  // the mini-advert button's caption
  Color face;
  int skin;  // the pictured snake's skin; < 0: every ball a skin of its own
};
// The order counts: cards walk the table by serial number, and the mini-advert buttons take
// entries 0 to 2 by index, so the fourth promotion appears on cards only.
constexpr std::array<HousePromo, 4> kPromos{{
    {"Battle Royale", "49 rival snakes, no second lives. Be the last one standing for 5000 coins.", "Battle",
     palette::danger, 9},
    {"Challenge Ladder", "Survive, grow, destroy: three challenges lift you to the next level.", "Challenges",
     palette::accent, 1},
    {"15 Skins to Collect", "Ocean, ember, lemon and more: spend your coins in the skin shop.", "Skins", palette::gold,
     -1},
    {"Online Arena", "A crowd of named rivals with their points on show. How big can you get?", "Online",
     palette::violet, 4},
}};

// A negative skin uses the ball's index as the skin number, so an 11-ball snake shows skins 0 to
// 10. Otherwise the skin's two colours alternate along the body.
Color ballColour(const HousePromo& p, int i) {
  if (p.skin < 0) return snakeSkinColours(i).first;
  const auto [band, head] = snakeSkinColours(p.skin);
  return i % 2 == 0 ? band : head;
}

// A snake of `n` balls along a gentle wave, head last (on the right). `bob` makes the balls rise
// and fall in a travelling wave on real time, so it moves while the game stands still.
void snakeArt(Engine& e, Transform& parent, const HousePromo& p, int n, float ball, bool bob) {
  const auto circle = SpriteFactory::circle(64);
  const float step = ball * 0.82f;
  const float x0 = -step * static_cast<float>(n - 1) * 0.5f;
  for (int i = 0; i < n; ++i) {
    const bool head = i == n - 1;
    const float d = head ? ball * 1.25f : ball;
    const float y = ball * 0.45f * std::sin(static_cast<float>(i) * 0.8f);
    const std::string name = "Ball" + std::to_string(i);
    Image& b = image(e, name.c_str(), parent, {.position = {x0 + step * static_cast<float>(i), y}, .size = {d, d}},
                     circle, ballColour(p, i));
    image(e, "Shine", b.transform(), {.position = {-d * 0.18f, d * 0.18f}, .size = {d * 0.34f, d * 0.34f}}, circle,
          palette::white.withAlpha(0.45f));
    if (head)
      for (float ex : {-0.16f, 0.2f}) {
        Image& eye = image(e, "Eye", b.transform(),
                           {.position = {d * ex + d * 0.1f, d * 0.12f}, .size = {d * 0.22f, d * 0.22f}}, circle,
                           palette::white);
        image(e, "Pupil", eye.transform(), {.position = {d * 0.03f, 0}, .size = {d * 0.11f, d * 0.11f}}, circle,
              palette::cover);
      }
    if (bob)
      platform::Tween::moveLocalY(b.gameObject(), y + ball * 0.3f, 0.55f)
          .setDelay(0.06f * static_cast<float>(i))
          .setEase(platform::Ease::EaseOutQuad)
          .setLoopPingPong()
          .setIgnoreTimeScale();
  }
}

platform::HouseAdCard makeCard(Engine& e, HouseAdKind kind, int serial) {
  const HousePromo& p = kPromos[static_cast<std::size_t>(serial) % kPromos.size()];
  const bool rewarded = kind == HouseAdKind::Rewarded;
  platform::Canvas& c = canvas(e, "HouseAd", kHouseAdOrder);
  Transform& root = c.transform();
  // One opaque full-screen face: the card hides the game entirely, and an opaque fill is the
  // cheapest thing a software renderer draws.
  Image& face = dimmer(e, "Backdrop", root, Color::lerp(palette::cover, p.face, 0.22f).withAlpha(1.0f), true);
  GameObject& card = widget(e, "Card", safeArea(e, "SafeArea", face.transform()).transform(), {.size = {1100, 620}});
  Transform& t = card.transform();

  Image& badge = panel(e, "AdBadge", t, {.anchor = {0, 1}, .position = {30, -26}, .size = {64, 34}}, palette::gold, 17);
  caption(e, badge.transform(), "Ad", type::small, palette::cover);
  label(e, "Sponsor", t, {.anchor = {0, 1}, .position = {108, -26}, .size = {420, 34}}, "Twistrel", type::small,
        palette::muted, platform::TextAnchor::MiddleLeft);

  Label& title = label(e, "Title", t, {.anchor = {0.5f, 1}, .position = {0, -92}, .size = {980, 90}}, p.title,
                       type::title + 14, palette::white);
  title.outline = true;
  label(e, "Tagline", t, {.anchor = {0.5f, 1}, .position = {0, -178}, .size = {900, 80}}, p.tagline, type::body,
        palette::text);

  // Below the tagline with room for the balls' bobbing.
  GameObject& art = widget(e, "Art", t, {.position = {0, -56}, .size = {900, 200}});
  snakeArt(e, art.transform(), p, 11, 64.0f, true);

  Image& cta = panel(e, "PlayNow", t,
                     {.anchor = {0.5f, 0}, .position = {0, rewarded ? 92.0f : 60.0f}, .size = {380, 64}}, p.face, 30);
  Label& ctaText = caption(e, cta.transform(), "Play it from the menu", type::label, palette::white);
  ctaText.outline = true;
  platform::Tween::scale(ctaText.gameObject(), {1.08f, 1.08f, 1.0f}, 0.7f)
      .setEase(platform::Ease::EaseOutQuad)
      .setLoopPingPong()
      .setIgnoreTimeScale();

  platform::HouseAdCard out;
  out.root = &c.gameObject();
  Image& timer = image(e, "Timer", t, {.anchor = {1, 1}, .position = {-170, -26}, .size = {56, 56}},
                       SpriteFactory::circle(64), palette::cover.withAlpha(0.8f));
  out.countdown = &caption(e, timer.transform(), rewarded ? "5" : "2", type::label, palette::gold);
  out.countdown->gameObject().setName("HouseAdCountdown");
  out.countdownBox = &timer.gameObject();
  platform::Button& close = button(
      e, "HouseAdClose", t, {.anchor = {1, 1}, .position = {-26, -22}, .size = {128, 64}},
      {.face = palette::panel, .caption = "Close", .captionSize = type::label, .radius = 32});
  out.close = &close;
  if (rewarded) {
    label(e, "Hint", t, {.anchor = {0.5f, 0}, .position = {0, 46}, .size = {900, 34}},
          "Watch to the end for your reward", type::small, palette::muted);
    out.progress = &fillBar(e, "HouseAdProgress", t, {.anchor = {0.5f, 0}, .position = {0, 26}, .size = {900, 12}},
                            palette::gold);
    out.progress->setFillAmount(0.0f);
  }
  return out;
}

// A mini-advert button: a small picture of a house promotion under the picture a promotion
// document may bring later.
void miniadButton(Engine& e, Transform& panelRoot, const char* name, const HousePromo& p,
                  platform::Ref<GameObject>& field) {
  platform::Button& b = button(e, name, panelRoot, {.anchor = {0.5f, 0}, .position = {0, 14}, .size = {216, 118}},
                               {.face = Color::lerp(palette::panelSolid, p.face, 0.45f), .radius = 20});
  GameObject& art = widget(e, "Art", b.transform(), {.position = {0, 12}, .size = {200, 60}});
  snakeArt(e, art.transform(), p, 6, 26.0f, false);
  label(e, "Caption", b.transform(), {.anchor = {0.5f, 0}, .position = {0, 10}, .size = {196, 30}}, p.shortName,
        type::small + 2, palette::white)
      .outline = true;
  Image& picture = image(e, "Picture", b.transform(), {.size = {216, 118}}, nullptr, palette::white);
  auto& promo = b.gameObject().addComponent<PromoApp>();
  promo._image = &picture;
  promo.Setup(nullptr, storeListing());
  field = &b.gameObject();
}

}  // namespace

platform::HouseAdCardMaker houseAdCards() { return makeCard; }

platform::Ref<AdManager> ensureAdManager(Engine& e) {
  if (AdManager* existing = AdManager::_instance.get()) return existing;
  // One build: the manager wakes with its objects in place.
  e.beginBuild();
  GameObject& root = e.createObject("AdManager");
  auto& ads = root.addComponent<AdManager>();
  ads._testMode = false;  // the shipped game asks for real adverts
  ads.testDeviceId = kTestDevice;
  ads.PackageName = platform::deviceInfo().applicationIdentifier;
  ads._admobInterststial = "twistrel-interstitial";
  ads._admobRewarded = "twistrel-rewarded";
  ads.Ratelvlnum = kRatePromptMatches;
  ads.Ratetext = kRatePromptText;
  ads.Adsinpagesnum = "0";
  ads.miniadnum = "1";

  auto& c = root.addComponent<platform::Canvas>();
  c.scaling = platform::CanvasScaling::Expand;
  c.sortingOrder = kAdCanvasOrder;
  Transform& canvasRoot = root.transform();
  // The mini adverts and the notice keep clear of notches; the covers reach under them.
  Transform& t = safeArea(e, "SafeArea", canvasRoot).transform();

  Image& loading = dimmer(e, "Loadingpopup", t, palette::cover, true);
  label(e, "Text", loading.transform(), {.size = {600, 60}}, "Loading...", type::heading, palette::muted);
  loading.gameObject().setActive(false);
  ads.Loadingpopup = &loading.gameObject();

  // Narrow enough to keep clear of the result page's card on a 16:9 screen.
  Image& mini = panel(e, "Miniad", t, {.anchor = {1, 0}, .position = {-24, 24}, .size = {244, 176}},
                      palette::panelSolid, 24);
  label(e, "Title", mini.transform(), {.anchor = {0.5f, 1}, .position = {0, -8}, .size = {224, 30}}, "More to play",
        type::small, palette::gold);
  miniadButton(e, mini.transform(), "MiniadButton1", kPromos[0], ads.MiniadButton1);
  miniadButton(e, mini.transform(), "MiniadButton2", kPromos[1], ads.MiniadButton2);
  miniadButton(e, mini.transform(), "MiniadButton3", kPromos[2], ads.MiniadButton3);
  ads.Miniad = &mini.gameObject();

  GameObject& rate = cover(e, "Ratepopup", t);
  buildRatePopup(e, rate.transform(), t);
  e.deactivateAfterBuild(rate);  // hidden once the popup inside it has woken
  ads.Ratepopup = &rate;

  // Last, so it lies over the mini adverts and the rating popup; presses pass through it.
  GameObject& notice = widget(e, "SaveNotice", t, {.anchor = {0.5f, 1}, .position = {0, -12}, .size = {560, 56}});
  auto& group = notice.addComponent<platform::CanvasGroup>();
  group.blocksRaycasts = false;
  Image& card = panel(e, "Card", notice.transform(), {.size = {560, 56}},
                      Color::lerp(palette::cover, palette::danger, 0.4f).withAlpha(1.0f), 28);
  caption(e, card.transform(), SaveNotice::kText, type::label, palette::white);
  root.addComponent<SaveNotice>().card = &group;
  notice.setActive(false);
  e.endBuild();
  return &ads;
}
