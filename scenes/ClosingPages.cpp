/*
 * Builds four pages as widget trees under one canvas and gives each page's component the
 * references it works with. Every builder takes the same path: page root and component, card and
 * widgets, field assignments, click handlers, then the entrance tweens. The order matters, since
 * fields, handlers and tweens can only point at widgets that already exist. Clicks go to the
 * component's own methods, so no match logic sits here; sharing is the exception and goes straight
 * to a URL. Small helpers draw the parts that several pages share.
 */
#include "scenes/ClosingPages.h"

#include <memory>

#include "match/LevelUpPop.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "match/TargetCompletePop.h"
#include "menu/RatePopHandler.h"
#include "menu/ShareManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "scenes/Widgets.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Label;
using platform::PageProperty;
using platform::PageTween;
using platform::Ref;
using platform::SpriteFactory;
using platform::TextAnchor;
using platform::Transform;
using platform::Vector3;
using platform::growFromNothing;
using platform::kAxisX;
using platform::kAxisY;
using platform::slideFrom;
using namespace widgets;

namespace {

constexpr Color kQuietFace = Color::hex(0xEAF2FF, 0.12f);  // secondary buttons on a card
constexpr const char* kPlay = "\xE2\x96\xB6";              // U+25B6 BLACK RIGHT-POINTING TRIANGLE
constexpr const char* kHeart = "\xE2\x99\xA5";             // U+2665 BLACK HEART SUIT

// Handed to ResultPage and TargetCompletePop as their openRatePopup hook. The instance is looked
// up at each call rather than stored, and with no handler present the call does nothing.
void openRatePopup() {
  if (RatePopHandler* rate = RatePopHandler::instance.get()) rate->Open();
}

// Reads shareURL at the moment of the click, so a change made after the page was built still
// counts. Without a ShareManager the click does nothing.
void shareGame() {
  if (ShareManager* share = ShareManager::instance.get()) platform::UrlOpener::open(share->shareURL);
}

// A coin: a gold disc with a lighter rim.
void coinIcon(Engine& e, Transform& parent, const Place& p) {
  // The rim is what the face leaves uncovered: a 64-unit coin has a face of 64 * 0.72 = 46.08, so
  // about 9 units of rim on each side. Both discs are sized from p.size, which the caller
  // therefore has to give.
  Image& coin = image(e, "Coin", parent, p, SpriteFactory::circle(64), Color::hex(0xE0A526));
  image(e, "Face", coin.transform(), {.size = {p.size.x * 0.72f, p.size.y * 0.72f}}, SpriteFactory::circle(64),
        palette::gold);
}

// The video button of every closing page: a play mark and what the video pays.
platform::Button& videoButton(Engine& e, Transform& parent, const Place& p, const char* text) {
  platform::Button& b = button(e, "WatchVideoBtn", parent, p, {.face = palette::violet, .radius = 30});
  label(e, "Play", b.transform(), {.anchor = {0, 0.5f}, .position = {30, 0}, .size = {40, 40}}, kPlay, type::body,
        palette::white);
  // The text starts at 78, clear of the mark at 30 to 70, and its width is the button's less 96,
  // which leaves 18 free on the right: 324 units on a 420 button, 284 on a 380 one.
  label(e, "Text", b.transform(), {.anchor = {0, 0.5f}, .position = {78, 0}, .size = {p.size.x - 96, p.size.y}}, text,
        type::label, palette::white, TextAnchor::MiddleLeft)
      .outline = true;
  return b;
}

// A figure of the match: its caption above, its number below. With `coin`, a coin stands before
// the caption, the two centred together (the caption is a short word: 80 units hold it).
Label& stat(Engine& e, Transform& parent, const char* name, const char* title, float x, Color colour,
            bool coin = false) {
  Image& box = panel(e, "Stat", parent, {.position = {x, 46}, .size = {190, 120}}, palette::cover.withAlpha(0.7f), 20);
  if (coin) {
    constexpr float kCoin = 22.0f, kGap = 8.0f, kWord = 80.0f;
    // The row is 22 + 8 + 80 = 110 units wide, so it starts at -55: the coin's centre falls at -55
    // + 11 = -44 and the caption's at -55 + 30 + 40 = 15. The caption is aligned left so that a
    // short word stays next to the coin.
    const float left = -(kCoin + kGap + kWord) * 0.5f;
    coinIcon(e, box.transform(), {.anchor = {0.5f, 1}, .position = {left + kCoin * 0.5f, -14}, .size = {kCoin, kCoin}});
    label(e, "Caption", box.transform(),
          {.anchor = {0.5f, 1}, .position = {left + kCoin + kGap + kWord * 0.5f, -10}, .size = {kWord, 30}}, title,
          type::small, palette::muted, TextAnchor::MiddleLeft);
  } else {
    label(e, "Caption", box.transform(), {.anchor = {0.5f, 1}, .position = {0, -10}, .size = {180, 30}}, title,
          type::small, palette::muted);
  }
  Label& value = label(e, name, box.transform(), {.anchor = {0.5f, 0}, .position = {0, 14}, .size = {180, 60}}, "0",
                       type::heading + 4, colour);
  // A long number shrinks to fit its 180 units instead of running out of the box, but not below
  // size 20.
  value.bestFit = true;
  value.bestFitMinSize = 20;
  return value;
}

void buildResumePage(Engine& e, Transform& canvas) {
  platform::Page& page = widgets::page(e, "ResumePage", canvas);
  auto& resume = page.gameObject().addComponent<ResumePage>();
  // This page makes its own dimmer where the other three call modalBackdrop, because the component
  // keeps it as BG and the entrance fades it in two steps.
  Image& bg = dimmer(e, "BG", page.transform(), palette::dim, true);
  page.setBackdrop(bg.gameObject(), 0.0f);  // its own fades below
  Image& card = panel(e, "popUp", page.transform(), {.position = {0, 50}, .size = {560, 520}}, palette::panelSolid, 32);
  Transform& t = card.transform();
  label(e, "Title", t, {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {520, 56}}, "Continue?", type::title - 6,
        palette::gold)
      .outline = true;

  GameObject& dial = widget(e, "Dial", t, {.position = {0, 50}, .size = {210, 210}});
  Image& ring = widgets::ring(e, "timerRing", dial.transform(), {.size = {210, 210}}, 16.0f, palette::gold);
  ring.setFillAmount(0.0f);
  // The heart over the number, apart, both inside the ring.
  Label& heart = label(e, "Heart", dial.transform(), {.position = {0, 48}, .size = {90, 64}}, kHeart, 50,
                       palette::danger);
  // Heights count from the dial's centre: the heart covers 16 to 80 and the number -77 to 13,
  // which leaves 3 units between them. Enlarging either one closes that gap.
  Label& count = label(e, "timeCount", dial.transform(), {.position = {0, -32}, .size = {140, 90}}, "5",
                       type::display - 78, palette::white);
  count.outline = true;

  platform::Button& go = videoButton(e, t, {.anchor = {0.5f, 0}, .position = {0, 100}, .size = {380, 76}},
                                     "Watch to continue");
  // Replaces the name WatchVideoBtn that videoButton gave it, so that the object carries the name
  // of the field it is assigned to.
  go.gameObject().setName("Continue");
  platform::Button& no = button(e, "NoThanksClick", t, {.anchor = {0.5f, 0}, .position = {0, 20}, .size = {220, 64}},
                                {.face = kQuietFace, .caption = "No thanks", .captionSize = type::label});

  resume.popUp = &card.gameObject();
  resume.BG = &bg.gameObject();
  resume.Continue = &go.gameObject();
  resume.timerRing = &ring;
  resume.timeCount = &count;
  resume.Heart = &heart.gameObject();
  // The handlers reach the component through this Ref and receive it as their argument, so the
  // lambdas capture nothing.
  const Ref<ResumePage> self(&resume);
  onClick(go, self, [](ResumePage& p) { p.ContinueClick(); });
  onClick(no, self, [](ResumePage& p) { p.NoThanksClick(); });

  // The background fades out at once, then back in; the panel slides up to its place above the
  // centre; the continue button grows in; the heart beats for as long as the page shows.
  page.addEntrance({.target = &bg.gameObject(),
                    .property = PageProperty::Alpha,
                    .to = Vector3(0, 0, 0),
                    .time = 0.1f,
                    .ignoreTimeScale = true});
  // The delay of 0.1 equals the time of the fade-out above, so this tween starts as that one ends
  // and the background is full again at 0.1 + 0.4 = 0.5. Lengthening the first alone would set
  // both tweens on the same alpha at once.
  page.addEntrance({.target = &bg.gameObject(),
                    .property = PageProperty::Alpha,
                    .to = Vector3(1, 1, 1),
                    .time = 0.4f,
                    .delay = 0.1f});
  page.addEntrance(slideFrom(&card.gameObject(), kAxisY, Vector3(0, -1000, 0), 0.5f, 0.4f));
  page.addEntrance(growFromNothing(&go.gameObject(), 0.4f, 0.8f));
  page.addEntrance({.target = &heart.gameObject(),
                    .property = PageProperty::Scale,
                    .from = Vector3(0.9f, 0.9f, 1.0f),
                    .axes = kAxisX | kAxisY,
                    .time = 0.5f,
                    .pingPong = -1});
}

void buildResultPage(Engine& e, Transform& canvas) {
  platform::Page& page = widgets::page(e, "ResultPage", canvas);
  auto& result = page.gameObject().addComponent<ResultPage>();
  modalBackdrop(e, page);
  // Narrow enough to leave the mini adverts their corner on a 16:9 screen.
  Image& card = panel(e, "popUp", page.transform(), {.size = {700, 580}}, palette::panelSolid, 34);
  Transform& t = card.transform();
  const Place titlePlace{.anchor = {0.5f, 1}, .position = {0, -26}, .size = {600, 70}};
  // Both titles stand in the same place and would print over each other, so only one may be active
  // at a time. ResultPage is given both objects to choose from.
  Label& lost = label(e, "titleTryAgain", t, titlePlace, "Game Over", type::title, palette::danger);
  lost.outline = true;
  Label& won = label(e, "titleYouWin", t, titlePlace, "Victory!", type::title, palette::gold);
  won.outline = true;
  Label& desc = label(e, "BattleModeDesc", t, {.anchor = {0.5f, 1}, .position = {0, -96}, .size = {600, 40}}, "",
                      type::body, palette::text);

  // Three boxes of 190 at steps of 210 leave gaps of 20 and span -305 to 305, inside the card's
  // 350 to each side. The returned label lets the component write the figure without searching the
  // tree.
  result.sizeCount = &stat(e, t, "sizeCount", "Size", -210, palette::white);
  result.enemiesCollectedCount = &stat(e, t, "enemiesCollectedCount", "Kills", 0, palette::white);
  result.coinsTxt = &stat(e, t, "coinsTxt", "Coins", 210, palette::gold, true);

  platform::Button& video = videoButton(e, t, {.anchor = {0.5f, 0}, .position = {0, 124}, .size = {420, 76}},
                                        "Watch: +1000 coins");
  // The buttons take only anchor and size from here and give their own positions. Steps of 216 put
  // 16 between buttons of 200, and the three span -316 to 316 on a card that reaches 350. Their
  // tops at 30 + 72 = 102 stay 22 below the video button.
  const Place row{.anchor = {0.5f, 0}, .position = {0, 30}, .size = {200, 72}};
  platform::Button& home = button(e, "homeBtn", t, {.anchor = row.anchor, .position = {-216, 30}, .size = row.size},
                                  {.face = kQuietFace, .caption = "Menu"});
  platform::Button& retry = button(e, "retryBtn", t, {.anchor = row.anchor, .position = {0, 30}, .size = row.size},
                                   {.face = palette::neon.withAlpha(0.85f), .caption = "Retry"});
  platform::Button& next = button(e, "nextBtn", t, {.anchor = row.anchor, .position = {216, 30}, .size = row.size},
                                  {.face = palette::accent, .caption = "Continue"});
  platform::Button& share = button(e, "shareNew", t, {.anchor = {1, 1}, .position = {-20, -20}, .size = {120, 64}},
                                   {.face = kQuietFace, .caption = "Share", .captionSize = type::small, .radius = 32});

  result.BattleModeDesc = &desc;
  result.popUp = &card.gameObject();
  result.nextBtn = &next.gameObject();
  result.homeBtn = &home.gameObject();
  result.retryBtn = &retry.gameObject();
  result.shareNew = &share.gameObject();
  result.titleTryAgain = &lost.gameObject();
  result.titleYouWin = &won.gameObject();
  result.WatchVideoBtn = &video.gameObject();
  result.openRatePopup = openRatePopup;
  const Ref<ResultPage> r(&result);
  onClick(next, r, [](ResultPage& p) { p.playClick(); });
  onClick(home, r, [](ResultPage& p) { p.homeBtnClick(); });
  onClick(retry, r, [](ResultPage& p) { p.retryClick(); });
  onClick(video, r, [](ResultPage& p) { p.watchVideoBtnClick(); });
  // Bound without a Ref, as shareGame is a free function that needs nothing from the page.
  share.onClick.addListener(shareGame);

  // This card drops in from above, from y 1000, where the other three come up from -1000.
  page.addEntrance(slideFrom(&card.gameObject(), kAxisY, Vector3(0, 1000, 0), 0.5f));
  page.addEntrance(growFromNothing(&share.gameObject(), 0.4f, 0.4f));
  page.addEntrance(growFromNothing(&next.gameObject(), 0.4f, 0.5f));
  page.addEntrance(growFromNothing(&home.gameObject(), 0.3f, 0.5f));
  page.addEntrance(growFromNothing(&video.gameObject(), 0.4f, 0.5f));
}

void buildTargetCompletePop(Engine& e, Transform& canvas) {
  platform::Page& page = widgets::page(e, "TargetCompletePop", canvas);
  auto& pop = page.gameObject().addComponent<TargetCompletePop>();
  modalBackdrop(e, page);
  Image& card = panel(e, "popUp", page.transform(), {.size = {660, 480}}, palette::panelSolid, 34);
  Transform& t = card.transform();
  label(e, "Title", t, {.anchor = {0.5f, 1}, .position = {0, -26}, .size = {600, 66}}, "Challenge Complete!",
        type::title - 6, palette::gold)
      .outline = true;
  Label& achieved = label(e, "challengeResultTxt", t, {.position = {0, 70}, .size = {600, 80}}, "", type::title,
                          palette::white);
  achieved.outline = true;
  platform::Button& video = videoButton(e, t, {.anchor = {0.5f, 0}, .position = {0, 124}, .size = {420, 76}},
                                        "Watch: +1000 coins");
  // Two buttons of 220 centred at -130 and 130 leave 40 between them.
  platform::Button& home = button(e, "homeBtn", t, {.anchor = {0.5f, 0}, .position = {-130, 30}, .size = {220, 72}},
                                  {.face = kQuietFace, .caption = "Menu"});
  platform::Button& next = button(e, "nextBtn", t, {.anchor = {0.5f, 0}, .position = {130, 30}, .size = {220, 72}},
                                  {.face = palette::accent, .caption = "Next"});
  pop.nextBtn = &next.gameObject();
  pop.homeBtn = &home.gameObject();
  pop.challengeResultTxt = &achieved;
  pop.popUp = &card.gameObject();
  pop.WatchVideoBtn = &video.gameObject();
  pop.openRatePopup = openRatePopup;
  const Ref<TargetCompletePop> p(&pop);
  onClick(next, p, [](TargetCompletePop& x) { x.nextClick(); });
  onClick(home, p, [](TargetCompletePop& x) { x.homeBtnClick(); });
  onClick(video, p, [](TargetCompletePop& x) { x.watchVideoBtnClick(); });

  page.addEntrance(slideFrom(&card.gameObject(), kAxisY, Vector3(0, -1000, 0), 0.5f));
  page.addEntrance(growFromNothing(&next.gameObject(), 0.4f, 0.35f));
  page.addEntrance(growFromNothing(&home.gameObject(), 0.4f, 0.25f));
  page.addEntrance(growFromNothing(&video.gameObject(), 0.4f, 0.5f));
}

void buildLevelUpPop(Engine& e, Transform& canvas) {
  platform::Page& page = widgets::page(e, "LevelUpPop", canvas);
  auto& pop = page.gameObject().addComponent<LevelUpPop>();
  modalBackdrop(e, page);
  Image& card = panel(e, "popUp", page.transform(), {.size = {620, 570}}, palette::panelSolid, 34);
  Transform& t = card.transform();
  label(e, "Title", t, {.anchor = {0.5f, 1}, .position = {0, -26}, .size = {560, 66}}, "Level Up!", type::title,
        palette::gold)
      .outline = true;
  label(e, "Heading", t, {.anchor = {0.5f, 1}, .position = {0, -100}, .size = {560, 36}}, "Your reward", type::body,
        palette::muted);
  // On a card 570 high, a centre 72 above the middle puts this row at 317 to 397 from the foot:
  // above the claim button, whose top is at 296, and below the heading, which ends at 434. A
  // change of the card's height shifts these gaps.
  GameObject& reward = widget(e, "Reward", t, {.position = {0, 72}, .size = {300, 80}});
  coinIcon(e, reward.transform(), {.anchor = {0, 0.5f}, .position = {20, 0}, .size = {64, 64}});
  Label& amount = label(e, "RewardValueTxt", reward.transform(),
                        {.anchor = {1, 0.5f}, .position = {-10, 0}, .size = {190, 80}}, "100", type::title + 6,
                        palette::gold, TextAnchor::MiddleLeft);
  amount.outline = true;
  // The buttons stack from the foot: Menu 36 to 100, the video 128 to 204, claim 220 to 296. A
  // taller button needs those above it moved up too, since each place is counted from the card's
  // foot and not from its neighbour.
  platform::Button& claim = button(e, "claimBtn", t, {.anchor = {0.5f, 0}, .position = {0, 220}, .size = {300, 76}},
                                   {.face = palette::accent, .caption = "Claim"});
  platform::Button& video = videoButton(e, t, {.anchor = {0.5f, 0}, .position = {0, 128}, .size = {420, 76}},
                                        "Watch: +1000 coins");
  platform::Button& home = button(e, "homeBtn", t, {.anchor = {0.5f, 0}, .position = {0, 36}, .size = {200, 64}},
                                  {.face = kQuietFace, .caption = "Menu", .captionSize = type::label});
  pop.claimBtn = &claim.gameObject();
  pop.homeBtn = &home.gameObject();
  pop.RewardValueTxt = &amount;
  pop.popUp = &card.gameObject();
  pop.WatchVideoBtn = &video.gameObject();
  const Ref<LevelUpPop> p(&pop);
  onClick(claim, p, [](LevelUpPop& x) { x.claimClick(); });
  onClick(home, p, [](LevelUpPop& x) { x.homeBtnClick(); });
  onClick(video, p, [](LevelUpPop& x) { x.watchVideoBtnClick(); });

  page.addEntrance(slideFrom(&card.gameObject(), kAxisY, Vector3(0, -1000, 0), 0.5f));
  page.addEntrance(growFromNothing(&claim.gameObject(), 0.4f, 0.3f));
  page.addEntrance(growFromNothing(&video.gameObject(), 0.4f, 0.5f));
}

}  // namespace

// Each call adds a full set of pages, so one call per canvas is enough. The order of the calls
// decides what covers what, later pages lying over earlier ones.
void buildClosingPages(Engine& e, Transform& canvas) {
  buildResumePage(e, canvas);
  buildTargetCompletePop(e, canvas);
  buildLevelUpPop(e, canvas);
  buildResultPage(e, canvas);  // last: it opens over the continue page
}
