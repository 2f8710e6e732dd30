/*
 * Builds the main menu's widget tree and joins it to the page component that runs it.
 * buildMenuPage adds that component first; then each builder creates one group of widgets, stores
 * them in the component's fields and notes its buttons in a MenuWidgets. Only when the tree is
 * complete does bindMenu attach the click handlers and addMenuEntrance set up the opening
 * animations, because both read what the builders stored. A new button therefore needs a builder
 * that creates it, a MenuWidgets field that carries it and a line in bindMenu.
 */
#include "scenes/MenuPage.h"

#include <vector>

#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RevealWithParent.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuPieces.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/Widgets.h"
#include "showcase/TitleSparkles.h"

using platform::Button;
using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Label;
using platform::Ref;
using platform::SpriteFactory;
using platform::TextAnchor;
using platform::Transform;
using platform::Vector2;
using namespace widgets;

namespace {

constexpr int kSparkles = 16;
constexpr int kNameLimit = 14;  // characters
// Four cards and three gaps take 4 * 250 + 3 * 20 = 1060 units, which fits the 1280-unit reference
// width; a wider card or gap has to keep that sum below it.
constexpr float kCardWidth = 250.0f;
constexpr float kCardGap = 20.0f;
// The menu's panels let the snakes behind show through.
const Color kSeeThrough = widgets::palette::panel.withAlpha(0.62f);

// A card button: its title and a line below saying what kind of match it starts.
Button& modeCard(Engine& e, const char* name, Transform& parent, Vector2 at, Color face, const char* title,
                 const char* subtitle) {
  // Both text lines are children of the button, so they move and scale with the card during its
  // entrance. The title is kept to one line and nothing here lets it shrink, so a new title has to
  // fit 230 units at heading size.
  Button& b = button(e, name, parent, {.position = at, .size = {kCardWidth, 124}}, {.face = face, .radius = 26});
  Label& t = label(e, "Title", b.transform(), {.position = {0, 16}, .size = {kCardWidth - 20, 50}}, title,
                   type::heading, palette::white);
  t.outline = true;
  t.wordWrap = false;
  Label& s = label(e, "Subtitle", b.transform(), {.position = {0, -28}, .size = {kCardWidth - 24, 30}}, subtitle,
                   type::small, palette::white.withAlpha(0.85f));
  // The subtitle gives way in size instead of wrapping: it stays on one line in 226 units and may
  // shrink to size 14.
  s.wordWrap = false;
  s.bestFit = true;
  s.bestFitMinSize = 14;
  return b;
}

// Buttons collected during the build so that bindMenu can wire them in one place; it lives only as
// long as buildMenuPage runs. Each entry repeats a field of the menu component except lbClose,
// which is kept nowhere else.
struct MenuWidgets {
  Ref<GameObject> settingsBtn, rateBtn, skinsBtn, lbBtn, lbClose;
  Ref<GameObject> online, endless, challenge, battle;
};

// Offsets count inwards from the anchored corner, so x is positive on the left side, negative on
// the right, and y is negative downwards. The level panel's -98 follows from the coin panel: 26
// down, 60 high, then a gap of 12.
void buildTopBar(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w) {
  Image& coins = panel(e, "CoinGroup", root, {.anchor = {0, 1}, .position = {28, -26}, .size = {210, 60}},
                       palette::panel, 30);
  // The picture is painted at 1.5 pixels per canvas unit, 44 * 1.5 = 66; change both numbers
  // together to keep its sharpness.
  image(e, "CoinIcon", coins.transform(), {.anchor = {0, 0.5f}, .position = {10, 0}, .size = {44, 44}},
        menuart::coin(66));
  // The text starts at 64, which is the icon's offset 10 plus its width 44 plus a gap of 10, and
  // ends at 200, 10 short of the panel's edge. A long total shrinks on its single line instead of
  // wrapping.
  Label& coinsTxt = label(e, "coinsTxt", coins.transform(),
                          {.anchor = {0, 0.5f}, .position = {64, 0}, .size = {136, 50}}, "0", type::body + 2,
                          palette::gold, TextAnchor::MiddleLeft);
  coinsTxt.wordWrap = false;
  coinsTxt.bestFit = true;
  menu.coinsTxt = &coinsTxt;

  Image& level = panel(e, "LevelGroup", root, {.anchor = {0, 1}, .position = {28, -98}, .size = {150, 48}},
                       palette::panel, 24);
  Label& levelTxt = caption(e, level.transform(), "Level 1", type::label + 2, palette::text);
  // The caption helper takes no name, so the label is renamed here to the one the page's tree
  // uses.
  levelTxt.gameObject().setName("PlayerLevelTxt");
  menu.PlayerLevelTxt = &levelTxt;

  // Round icon buttons at the top right.
  Button& settings = button(e, "settings", root, {.anchor = {1, 1}, .position = {-28, -26}, .size = {76, 76}},
                            {.face = palette::panel, .radius = 38});
  iconLabel(e, settings.transform(), menuart::kGear, 46, palette::text);
  // The round buttons stand 90 units apart, 76 of button and 14 of gap: -28, -118 and, for the
  // leaderboard button, -208. A radius of half the size, 38, is what makes them circles.
  Button& rate = button(e, "rate", root, {.anchor = {1, 1}, .position = {-118, -26}, .size = {76, 76}},
                        {.face = palette::panel, .radius = 38});
  iconLabel(e, rate.transform(), menuart::kStar, 44, palette::gold);
  menu.settings = &settings.gameObject();
  menu.rate = &rate.gameObject();
  w.settingsBtn = menu.settings;
  w.rateBtn = menu.rate;
}

// The sparkles are created before the title so that the letters, a later sibling, lie over them.
void buildTitle(Engine& e, Transform& root, menuPageHandler& menu) {
  GameObject& sparkles = widget(e, "titleParticleEffect", root,
                                {.anchor = {0.5f, 1}, .position = {0, -40}, .size = {560, 100}});
  auto& fx = sparkles.addComponent<TitleSparkles>();
  fx.tint = palette::gold;
  // The sparks get a size but no position, so all sixteen start on the same spot, as children of
  // the object that carries TitleSparkles.
  for (int i = 0; i < kSparkles; ++i)
    image(e, "Spark", sparkles.transform(), {.size = {20, 20}}, SpriteFactory::glow(48), palette::gold);
  Label& title = label(e, "title", root, {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {760, 132}}, "Twistrel",
                       104, palette::gold);
  title.outline = true;
  title.outlineThickness = 4.0f;
  title.outlineColor = Color::hex(0x3A1D00, 0.75f);
  title.wordWrap = false;
  // The tagline begins exactly where the title's box ends: 24 down plus 132 high gives 156.
  // Resizing the title means moving this line too.
  label(e, "Tagline", root, {.anchor = {0.5f, 1}, .position = {0, -156}, .size = {700, 34}},
        "Eat. Grow. Twist around them all.", type::label, palette::muted);
  menu.title = &title.gameObject();
  menu.titleParticleEffect = &sparkles;
}

void buildSkinButton(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w,
                     const SnakeSkinMaterials& skins) {
  Button& skin = button(e, "changeFidget", root, {.anchor = {0, 0.5f}, .position = {36, 60}, .size = {150, 150}},
                        {.face = palette::violet, .radius = 28});
  // Reads the fifth skin without a check, so both lists need at least five entries and a material
  // in that place.
  const Color main = skins.head[4]->color, band = skins.band[4]->color;
  // The band colour goes in as the first colour because miniSnake draws the head last. With four
  // balls the head has index 3, an odd one, and odd balls take the second colour, so balls 1 and 3
  // show the head colour and 0 and 2 the band colour. An odd number of balls would give the head
  // the band colour.
  miniSnake(e, skin.transform(), {-38, 0}, {38, 18}, 4, 40, band, main);
  Label& text = label(e, "Text", skin.transform(), {.anchor = {0.5f, 0}, .position = {0, 8}, .size = {140, 42}},
                      "Skins", type::body, palette::white);
  text.outline = true;
  menu.changeFidget = &skin.gameObject();
  w.skinsBtn = menu.changeFidget;
}

void buildNameEntry(Engine& e, Transform& root, menuPageHandler& menu) {
  // The group holds three layers in its 132 units, measured from its centre: the caption from 62
  // down to 28, the field from 26 to -38, and the hint line from -50 to -57. Making the field
  // taller eats into the 12 units above the hint.
  Image& group = panel(e, "NameEntryBtn", root, {.position = {0, 100}, .size = {560, 132}}, kSeeThrough, 28);
  label(e, "Caption", group.transform(), {.anchor = {0.5f, 1}, .position = {0, -4}, .size = {520, 34}}, "Your name",
        type::small + 2, palette::muted);
  platform::InputField& field = inputField(e, "nameEntryObj", group.transform(),
                                           {.position = {0, -6}, .size = {480, 64}}, "Type your name", kNameLimit,
                                           type::body + 4);
  // The name hint: a glowing line under the field that fills and empties while no name is stored.
  Image& hint = fillBar(e, "NameEntryBackAnimPatch", group.transform(),
                        {.anchor = {0.5f, 0}, .position = {0, 9}, .size = {480, 7}}, palette::accent,
                        palette::white.withAlpha(0.08f));
  // Starts empty, so only the bar's faint track shows until something raises the fill.
  hint.setFillAmount(0.0f);
  menu.NameEntryBtn = &group.gameObject();
  menu.nameEntryObj = &field;
  menu.NameEntryBackAnimPatch = &hint;
}

// The last match's size and the best one, side by side as the two halves of one card.
void buildScore(Engine& e, Transform& root, menuPageHandler& menu) {
  // The card is split at 560 - 180 = 380: the last size takes the left 380 units and the best size
  // the right 180. The positions below derive from these two widths.
  constexpr float kWidth = 560.0f, kBestWidth = 180.0f;
  Image& group = panel(e, "ScoreObj", root, {.position = {0, -16}, .size = {kWidth, 70}}, kSeeThrough, 24);
  const float split = kWidth - kBestWidth;
  // Runs from 20 to 360, leaving 20 units free on each side before the card's edge and the divider
  // at 380. The sentence shrinks on one line as the number grows.
  Label& last = label(e, "finalScore", group.transform(),
                      {.anchor = {0, 0.5f}, .position = {20, 0}, .size = {split - 40, 50}}, "Your final size was: 0",
                      type::small + 2, palette::text);
  last.wordWrap = false;
  last.bestFit = true;
  panel(e, "Divider", group.transform(), {.anchor = {0, 0.5f}, .position = {split, 0}, .size = {2, 40}},
        palette::white.withAlpha(0.18f), 0);
  // "Best" and its number read as one pair, meeting in the middle of their half.
  const float middle = split + kBestWidth * 0.5f;
  // With the middle of the right half at 470, the caption fills 396 to 462 and is aligned right,
  // while the number fills 468 to 544 and is aligned left. The two texts thus stay 6 units apart
  // however many digits the number has.
  label(e, "BestCaption", group.transform(), {.anchor = {0, 0.5f}, .position = {middle - 74, 0}, .size = {66, 50}},
        "Best", type::small + 2, palette::muted, TextAnchor::MiddleRight);
  Label& best = label(e, "bestScore", group.transform(),
                      {.anchor = {0, 0.5f}, .position = {middle - 2, 0}, .size = {76, 50}}, "0", type::body + 4,
                      palette::gold, TextAnchor::MiddleLeft);
  best.wordWrap = false;
  best.bestFit = true;
  menu.ScoreObj = &group.gameObject();
  menu.finalScore = &last;
  menu.bestScore = &best;
}

void buildModeRow(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w) {
  // The row's left end: the play button sits at x 0 of it, its three companions to its right.
  const float step = kCardWidth + kCardGap;
  // Shifting the row left by one and a half steps centres the four cards. With a step of 270 the
  // row sits at -405, and the cards' offsets of 0, 270, 540 and 810 put them at -405, -135, 135
  // and 405.
  GameObject& row = widget(e, "ModeButtons", root, {.position = {-1.5f * step, 0}, .size = {kCardWidth, 124}});
  Button& endless = modeCard(e, "playAIBtn", row.transform(), {0, menuPageHandler::kPlayButtonY}, palette::accent,
                             "Endless", "Named snakes, no end");
  // The other three cards are children of the Endless button, not of the row. Their y of 0 is
  // relative to that button, so they follow it when it slides in or its height on the page
  // changes.
  Transform& t = endless.transform();
  Button& online = modeCard(e, "playOnlineBtn", t, {step, 0}, Color::hex(0x2F80ED), "Online", "Online names, share");
  Button& challenge = modeCard(e, "playChallengeBtn", t, {2 * step, 0}, palette::violet, "Challenge",
                               "Levels: time, size, kills");
  Button& battle = modeCard(e, "playBattleBtn", t, {3 * step, 0}, palette::danger, "Battle",
                            "50 snakes, last one wins");
  // The companions have to be listed here as well as parented; a further mode card needs an entry
  // in this list.
  auto& reveal = endless.gameObject().addComponent<platform::RevealWithParent>();
  reveal.objects = {&online.gameObject(), &challenge.gameObject(), &battle.gameObject()};
  menu.playAIBtn = &endless.gameObject();
  menu.playOnlineBtn = &online.gameObject();
  menu.playChallengeBtn = &challenge.gameObject();
  menu.playBattleBtn = &battle.gameObject();
  w.endless = menu.playAIBtn;
  w.online = menu.playOnlineBtn;
  w.challenge = menu.playChallengeBtn;
  w.battle = menu.playBattleBtn;
}

// The leaderboard has no data source: its button stays hidden, so the panel never shows.
void buildLeaderboard(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w) {
  // Third place in the row of round buttons, 90 units left of the rate button.
  Button& lb = button(e, "LBBtn", root, {.anchor = {1, 1}, .position = {-208, -26}, .size = {76, 76}},
                      {.face = palette::panel, .radius = 38});
  iconLabel(e, lb.transform(), menuart::kStar, 40, palette::neon);
  Image& board = panel(e, "leaderBoardObj", root, {.size = {520, 460}}, palette::panelSolid, 28);
  label(e, "Title", board.transform(), {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {480, 50}}, "Leaderboard",
        type::heading, palette::gold);
  Label& loading = label(e, "leaderBoardLoading", board.transform(), {.size = {480, 50}}, "Loading...", type::body,
                         palette::muted);
  GameObject& content = widget(e, "leaderBoardContent", board.transform(), {.size = {480, 300}});
  // Five empty rows hung from the top of the content area, 36 units apart for a height of 34:
  // their offsets run 0, -36, -72, -108, -144.
  for (int i = 0; i < 5; ++i)
    label(e, "Row", content.transform(),
          {.anchor = {0.5f, 1}, .position = {0, -36.0f * static_cast<float>(i)}, .size = {460, 34}}, "", type::label,
          palette::text, TextAnchor::MiddleLeft);
  Label& mine = label(e, "myLeaderBoardObj", board.transform(),
                      {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {460, 34}}, "", type::label, palette::gold,
                      TextAnchor::MiddleLeft);
  Label& detail = label(e, "playerDetail", board.transform(),
                        {.anchor = {0.5f, 0}, .position = {0, 110}, .size = {460, 30}}, "", type::small,
                        palette::muted);
  // The two id labels are children of the detail line, so hiding that line hides them as well.
  Label& id = label(e, "dummyPlayfabID", detail.transform(), {.size = {200, 30}}, "", type::small, palette::muted);
  Label& country = label(e, "dummyCountryID", detail.transform(), {.size = {200, 30}}, "", type::small, palette::muted);
  Button& close = button(e, "hideLeaderBoard", board.transform(),
                         {.anchor = {1, 1}, .position = {-14, -14}, .size = {64, 64}},
                         {.face = palette::danger, .radius = 32});
  iconLabel(e, close.transform(), menuart::kCross, 28, palette::white);
  menu.LBBtn = &lb.gameObject();
  menu.leaderBoardObj = &board.gameObject();
  menu.leaderBoardLoading = &loading.gameObject();
  menu.leaderBoardContent = &content;
  menu.myLeaderBoardObj = &mine.gameObject();
  menu.playerDetail = &detail.gameObject();
  menu.dummyPlayfabID = &id;
  menu.dummyCountryID = &country;
  w.lbBtn = menu.LBBtn;
  w.lbClose = &close.gameObject();
}

// Connects every collected button to its method on the menu component. The component is passed as
// a Ref, and that is what each click callback is given to reach it.
void bindMenu(const MenuWidgets& w, Ref<menuPageHandler> menu) {
  // The method pointer is captured by value because the click comes long after this call has
  // returned; a reference to the parameter would dangle by then.
  auto bind = [&](const Ref<GameObject>& o, void (menuPageHandler::*handler)()) {
    // An empty entry, or an object without a Button, is passed over silently, so a button that
    // does nothing when pressed may simply not have been stored by its builder.
    if (GameObject* g = o.get())
      if (auto* b = g->getComponent<Button>()) onClick(*b, menu, [handler](menuPageHandler& m) { (m.*handler)(); });
  };
  bind(w.endless, &menuPageHandler::playAgainstAI);
  bind(w.online, &menuPageHandler::playOnline);
  bind(w.challenge, &menuPageHandler::playChallengeMode);
  bind(w.battle, &menuPageHandler::playBattleMode);
  bind(w.skinsBtn, &menuPageHandler::changeFidgetClick);
  bind(w.settingsBtn, &menuPageHandler::settingsClick);
  bind(w.rateBtn, &menuPageHandler::rateClick);
  bind(w.lbBtn, &menuPageHandler::leaderBoardClick);
  bind(w.lbClose, &menuPageHandler::hideLeaderBoard);
}

// The buttons grow in and the play row rises, one after another from the menu's base delay; the
// rate button only while the game is not rated (the menu decides when it opens).
void addMenuEntrance(platform::Page& page, menuPageHandler& menu) {
  using platform::growFromNothing;
  // Read once while the page is built, so changing the delay afterwards does not move these
  // entrances. The starts are staggered after it by 0, 0.25, 0.35, 0.4 and 0.45 seconds, and the
  // last of the queued ones ends 0.85 seconds after it.
  const float d = menu.dummyDelay;
  page.addEntrance(growFromNothing(menu.NameEntryBtn, 0.4f, d));
  // Only the Endless button is animated; it comes up from 500 units below and its child cards ride
  // along, so they need no entrances of their own.
  page.addEntrance(platform::slideFrom(menu.playAIBtn, platform::kAxisY, {0.0f, -500.0f, 0.0f}, 0.5f, d + 0.25f));
  page.addEntrance(growFromNothing(menu.settings, 0.5f, d + 0.35f));
  page.addEntrance(growFromNothing(menu.changeFidget, 0.4f, d + 0.4f));
  // Stored on the menu and not added to the page, so showing the page does not play it by itself.
  menu.rateEntrance = growFromNothing(menu.rate, 0.5f, d + 0.4f);
  page.addEntrance(growFromNothing(menu.ScoreObj, 0.4f, d + 0.45f));
}

}  // namespace

// The canvas becomes the parent of the page, and the returned reference is to a component on the
// page's root object, so it is good only while that object exists.
menuPageHandler& buildMenuPage(Engine& e, Transform& canvas, const SnakeSkinMaterials& skins) {
  platform::Page& page = widgets::page(e, "menuPageHandler", canvas);
  page.startsShown = true;  // the scene's own screen
  GameObject& root = page.gameObject();
  auto& menu = root.addComponent<menuPageHandler>();
  MenuWidgets w;
  // The title and the column under it keep together on any screen; the buttons at the edges
  // keep to the safe area's sides.
  Transform& middle = stage(e, "Stage", root.transform()).transform();
  buildTitle(e, middle, menu);
  buildTopBar(e, root.transform(), menu, w);
  buildSkinButton(e, root.transform(), menu, w, skins);
  buildNameEntry(e, middle, menu);
  buildScore(e, middle, menu);
  buildModeRow(e, middle, menu, w);
  // Comes last among the root's children so that the panel lies over the other widgets whenever it
  // is shown.
  buildLeaderboard(e, root.transform(), menu, w);
  // Heads and even pieces in the head colour, odd pieces in the band colour, as in a match.
  menu.snakeMaterial1 = skins.head;
  menu.snakeMaterial2 = skins.band;
  bindMenu(w, &menu);
  addMenuEntrance(page, menu);
  return menu;
}
