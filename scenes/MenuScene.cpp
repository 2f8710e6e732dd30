/*
 * Builds the menu scene in code: a field of moving snakes behind a canvas that holds the menu, the
 * help page, the settings, the big-snake offer and a loading cover. buildMenuScene runs the
 * builders in order; they create widgets, then store pointers to them in the fields of the page
 * components, which is how the page logic reaches its widgets. Clicks are bound once the buttons
 * exist and reach the component through a Ref. One set of skin materials, made at the start,
 * colours the live snakes, the menu's material lists and the little snakes drawn on the panels.
 */
#include "scenes/MenuScene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/joyStickPositionSet.h"
#include "input/virtualjoystick2.h"
#include "menu/BackButton.h"
#include "menu/menuPageHandler.h"
#include "menu/settingsPage.h"
#include "menu/startPage.h"
#include "menu/watchVideoPop2.h"
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/Adverts.h"
#include "scenes/MenuArt.h"
#include "scenes/ShowcaseWorld.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
#include "scenes/Widgets.h"
#include "showcase/ShowcaseArea.h"
#include "showcase/TitleSparkles.h"
#include "showcase/snakeDummy.h"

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
using platform::Vector3;
using namespace widgets;

namespace {

constexpr int kMenuQualityLevel = 1;
// Sizes the start, heading and length tables in buildWorld. Raising it without adding rows there
// still compiles, but the extra snakes get zeros for position, heading and segment count.
constexpr int kShowcaseSnakes = 7;
constexpr int kShowcaseFood = 90;
constexpr int kSparkles = 16;
constexpr int kNameLimit = 14;  // characters
constexpr float kCardWidth = 250.0f;
constexpr float kCardGap = 20.0f;
// The menu's panels let the snakes behind show through.
const Color kSeeThrough = widgets::palette::panel.withAlpha(0.62f);

// ---- scene wiring -------------------------------------------------------------------------

// Shows the listed objects whenever its own object is shown: the mode row's other buttons come
// and go with the play button they belong to.
class RevealWithParent final : public platform::Component {
 public:
  // Filled after the component is added, so an onEnable that runs during addComponent finds an
  // empty list and does nothing. Entries whose object is gone are skipped. There is no matching
  // hide step: in the mode row the listed objects are children of the button that carries this
  // component.
  std::vector<Ref<GameObject>> objects;
  void onEnable() override {
    for (const Ref<GameObject>& o : objects)
      if (GameObject* g = o.get()) g->setActive(true);
  }
};

// Turns the help page's arrow toward the practice stick's direction.
class PracticeArrow final : public platform::Component {
 public:
  void update() override {
    // Looked up again on each update through the stick's static reference, so the arrow needs no
    // link to the stick and simply waits while there is none.
    const virtualjoystick2* stick = virtualjoystick2::mee.get();
    if (!stick) return;
    // The two axes become an angle from straight up: full right, x = 1 and z = 0, gives atan2(-1,
    // 0) = -90 degrees, a clockwise quarter turn.
    const float x = stick->Horizontal(), z = stick->Vertical();
    // A deflection below 0.001 (its square below 1e-6) keeps the last angle. Without this a
    // released stick would give atan2 of two zeros and snap the arrow upright.
    if (x * x + z * z < 1e-6f) return;
    // The arrow points up at rest; screen angles turn counter-clockwise.
    transform().setLocalEulerAngles({0.0f, 0.0f, std::atan2(-x, z) * platform::kRad2Deg});
  }
};

Label& iconLabel(Engine& e, Transform& parent, const char* glyph, int size, Color colour) {
  Label& l = caption(e, parent, glyph, size, colour);
  l.gameObject().setName("Icon");
  // One glyph must stay on one line even where its size comes close to the button's width.
  l.wordWrap = false;
  return l;
}

// A card button: its title and a line below saying what kind of match it starts.
Button& modeCard(Engine& e, const char* name, Transform& parent, Vector2 at, Color face, const char* title,
                 const char* subtitle) {
  // The height of 124 is repeated by the row widget in buildModeRow; change both together.
  Button& b = button(e, name, parent, {.position = at, .size = {kCardWidth, 124}}, {.face = face, .radius = 26});
  Label& t = label(e, "Title", b.transform(), {.position = {0, 16}, .size = {kCardWidth - 20, 50}}, title, type::heading, palette::white);
  t.outline = true;
  t.wordWrap = false;
  Label& s = label(e, "Subtitle", b.transform(), {.position = {0, -28}, .size = {kCardWidth - 24, 30}}, subtitle, type::small,
                   palette::white.withAlpha(0.85f));
  s.wordWrap = false;
  // With wrapping off, a long subtitle has to shrink to fit its 226 unit width; 14 is the smallest
  // size it may take.
  s.bestFit = true;
  s.bestFitMinSize = 14;
  return b;
}

// A row of glossy balls, head last: the help panels' little snakes.
void miniSnake(Engine& e, Transform& parent, Vector2 from, Vector2 to, int balls, float size, Color main, Color highlight) {
  // Sprites are painted at one and a half times the layout size, cut to a whole number: size 40
  // asks for 60 pixels. Snakes of equal size and colours share them through the cache in menuart.
  auto sprite = menuart::ball(static_cast<int>(size * 1.5f), main, highlight);
  auto band = menuart::ball(static_cast<int>(size * 1.5f), highlight, Color::white());
  for (int i = 0; i < balls; ++i) {
    // Runs from 0 at the tail to 1 at the head. A single ball takes 1, which avoids dividing by
    // zero and draws it full size at the end point.
    const float t = balls > 1 ? static_cast<float>(i) / static_cast<float>(balls - 1) : 1.0f;
    // The tail is 70 percent of the head: four balls of size 40 come out 28, 32, 36 and 40 wide.
    const float d = size * (0.7f + 0.3f * t);
    // Colours alternate from the tail, so the head's colour depends on the count: an odd count
    // ends on the main-to-highlight ball, an even count on the highlight-to-white one. Adding one
    // ball therefore swaps the head's look.
    image(e, "Ball", parent, {.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, .size = {d, d}},
          i % 2 == 0 ? sprite : band);
  }
}

void pellet(Engine& e, Transform& parent, Vector2 at, Color c) {
  // Halo and dot share one centre; the halo is 38 wide and slightly transparent, the dot 14 wide
  // and in the full colour given.
  image(e, "Glow", parent, {.position = at, .size = {38, 38}}, SpriteFactory::glow(64), c.withAlpha(0.8f));
  image(e, "Pellet", parent, {.position = at, .size = {14, 14}}, SpriteFactory::circle(32), c);
}

// ---- the world ----------------------------------------------------------------------------

std::vector<Ref<GameObject>> buildWorld(Engine& e, const SnakeSkinMaterials& skins) {
  // Collected as Refs to the game objects; the list ends up in the menu component, which is handed
  // it after the canvas is built.
  std::vector<Ref<GameObject>> snakes;
  const ShowcaseArea& area = kMenuArea;
  // Spread over the field, each heading its own way; the first is the camera's.
  constexpr std::array<Vector3, kShowcaseSnakes> kStarts{{
      {160.0f, 0.0f, -30.0f}, {95.0f, 0.0f, 20.0f}, {250.0f, 0.0f, -90.0f}, {300.0f, 0.0f, 30.0f},
      {70.0f, 0.0f, -120.0f}, {210.0f, 0.0f, 50.0f}, {340.0f, 0.0f, -140.0f},
  }};
  // Entry k of this table and of the lengths below belongs to start position k, so the three
  // tables must be reordered together.
  constexpr std::array<float, kShowcaseSnakes> kHeadings{{70.0f, 150.0f, -40.0f, 230.0f, 20.0f, 110.0f, 300.0f}};
  constexpr std::array<int, kShowcaseSnakes> kLengths{{44, 34, 52, 30, 40, 26, 36}};
  for (int i = 0; i < kShowcaseSnakes; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Snake k wears skin k, so both skin arrays need at least kShowcaseSnakes entries. The number
    // in the object's name starts at 0.
    snakeDummy& snake = buildShowcaseSnake(e, ("showcaseSnake" + std::to_string(i)).c_str(),
                                           {.head = kStarts[k], .heading = kHeadings[k], .segments = kLengths[k], .spacing = 1.0f,
                                            .rootScale = 2.5f, .speed = 5.0f, .head1 = skins.head[k], .body2 = skins.band[k]});
    snakes.emplace_back(&snake.gameObject());
  }
  // Food keeps 10 units away from the field's edges, which puts it further in than the end walls,
  // centred 4 units inside the same ends.
  buildShowcaseFood(e, kShowcaseFood, area.minX + 10.0f, area.maxX - 10.0f, area.minZ + 10.0f, area.maxZ - 10.0f);
  buildObstacle(e, {130.0f, 0.0f, -70.0f}, 9.0f);
  buildObstacle(e, {280.0f, 0.0f, -10.0f}, 9.0f);
  // Walls just inside the field's left and right ends turn a food-chasing snake's aim around.
  const float depth = area.maxZ - area.minZ;
  // The walls are centred here and given the full depth, so they close the left and right ends
  // from front to back. The other two sides get no wall in this function.
  const float midZ = (area.maxZ + area.minZ) * 0.5f;
  buildMirrorWall(e, {area.minX + 4.0f, 0.0f, midZ}, {4.0f, 20.0f, depth});
  buildMirrorWall(e, {area.maxX - 4.0f, 0.0f, midZ}, {4.0f, 20.0f, depth});
  // front() needs a non-empty list, so kShowcaseSnakes must stay at 1 or more. The snake component
  // is fetched back from its game object because the list holds objects, not components.
  buildShowcaseCamera(e, snakes.front()->getComponent<snakeDummy>(), {.height = 120.0f});
  return snakes;
}

// ---- the menu -----------------------------------------------------------------------------

struct MenuWidgets {
  // Gathers the clickable objects while the builders run, so that bindMenu can connect them in one
  // place afterwards. An entry left empty is skipped there without a message.
  Ref<GameObject> settingsBtn, rateBtn, skinsBtn, lbBtn, lbClose;
  Ref<GameObject> online, endless, challenge, battle;
};

void buildTopBar(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w) {
  // Positions count from the anchored corner: with the anchor at the top left, 28 goes right and
  // -26 goes down. The level panel below uses the same left margin.
  Image& coins = panel(e, "CoinGroup", root, {.anchor = {0, 1}, .position = {28, -26}, .size = {210, 60}}, palette::panel, 30);
  image(e, "CoinIcon", coins.transform(), {.anchor = {0, 0.5f}, .position = {10, 0}, .size = {44, 44}}, menuart::coin(66));
  Label& coinsTxt = label(e, "coinsTxt", coins.transform(), {.anchor = {0, 0.5f}, .position = {64, 0}, .size = {136, 50}}, "0",
                          type::body + 2, palette::gold, TextAnchor::MiddleLeft);
  coinsTxt.wordWrap = false;
  coinsTxt.bestFit = true;
  // The "0" is just the starting text; the menu component gets the label itself so that it can
  // write the amount.
  menu.coinsTxt = &coinsTxt;

  Image& level = panel(e, "LevelGroup", root, {.anchor = {0, 1}, .position = {28, -98}, .size = {150, 48}}, palette::panel, 24);
  Label& levelTxt = caption(e, level.transform(), "Level 1", type::label + 2, palette::text);
  levelTxt.gameObject().setName("PlayerLevelTxt");
  menu.PlayerLevelTxt = &levelTxt;

  // Round icon buttons at the top right.
  Button& settings = button(e, "settings", root, {.anchor = {1, 1}, .position = {-28, -26}, .size = {76, 76}},
                            {.face = palette::panel, .radius = 38});
  iconLabel(e, settings.transform(), menuart::kGear, 46, palette::text);
  // The radius is half of the 76 side, which makes the button round. Its x is 90 further left than
  // the settings button, leaving a gap of 14; the leaderboard button continues the row with the
  // same step at -208.
  Button& rate = button(e, "rate", root, {.anchor = {1, 1}, .position = {-118, -26}, .size = {76, 76}},
                        {.face = palette::panel, .radius = 38});
  iconLabel(e, rate.transform(), menuart::kStar, 44, palette::gold);
  menu.settings = &settings.gameObject();
  menu.rate = &rate.gameObject();
  // Copied from the menu's own fields, so the object that gets the click handler is the one the
  // menu shows or hides.
  w.settingsBtn = menu.settings;
  w.rateBtn = menu.rate;
}

void buildTitle(Engine& e, Transform& root, menuPageHandler& menu) {
  GameObject& sparkles = widget(e, "titleParticleEffect", root, {.anchor = {0.5f, 1}, .position = {0, -44}, .size = {560, 100}});
  auto& fx = sparkles.addComponent<TitleSparkles>();
  fx.tint = palette::gold;
  // The sparks are children of the object that carries TitleSparkles and are created without a
  // position, so they all start in one place; nothing here spreads them.
  for (int i = 0; i < kSparkles; ++i) image(e, "Spark", sparkles.transform(), {.size = {20, 20}}, SpriteFactory::glow(48), palette::gold);
  Label& title = label(e, "title", root, {.anchor = {0.5f, 1}, .position = {0, -34}, .size = {760, 120}}, "Twistrel", 104,
                       palette::gold);
  title.outline = true;
  title.outlineThickness = 4.0f;
  title.outlineColor = Color::hex(0x3A1D00, 0.75f);
  title.wordWrap = false;
  label(e, "Tagline", root, {.anchor = {0.5f, 1}, .position = {0, -152}, .size = {700, 34}}, "Eat. Grow. Twist around them all.",
        type::label, palette::muted);
  // The title and its sparkles are separate siblings under the root, so the menu needs a pointer
  // to both; hiding one leaves the other. The tagline is not handed over.
  menu.title = &title.gameObject();
  menu.titleParticleEffect = &sparkles;
}

void buildSkinButton(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w, const SnakeSkinMaterials& skins) {
  Button& skin = button(e, "changeFidget", root, {.anchor = {0, 0.5f}, .position = {36, 60}, .size = {150, 150}},
                        {.face = palette::violet, .radius = 28});
  // Reads the colours straight from the materials, so entry 4 must exist in both arrays and must
  // not be null.
  const Color main = skins.head[4]->color, band = skins.band[4]->color;
  // The band colour is passed as main and the head colour as highlight. With four balls the front
  // one has index 3, which is odd, so it is painted from the head colour to white.
  miniSnake(e, skin.transform(), {-38, 0}, {38, 18}, 4, 40, band, main);
  Label& text = label(e, "Text", skin.transform(), {.anchor = {0.5f, 0}, .position = {0, 12}, .size = {140, 34}}, "Skins",
                      type::body, palette::white);
  text.outline = true;
  menu.changeFidget = &skin.gameObject();
  w.skinsBtn = menu.changeFidget;
}

void buildNameEntry(Engine& e, Transform& root, menuPageHandler& menu) {
  Image& group = panel(e, "NameEntryBtn", root, {.position = {0, 98}, .size = {560, 124}}, kSeeThrough, 28);
  label(e, "Caption", group.transform(), {.anchor = {0.5f, 1}, .position = {0, -4}, .size = {520, 34}}, "Your name", type::small + 2,
        palette::muted);
  platform::InputField& field = inputField(e, "nameEntryObj", group.transform(), {.position = {0, -10}, .size = {480, 60}},
                                           "Type your name", kNameLimit, type::body + 4);
  // The name hint: a glowing line under the field that fills and empties while no name is stored.
  Image& hint = fillBar(e, "NameEntryBackAnimPatch", group.transform(), {.anchor = {0.5f, 0}, .position = {0, 9}, .size = {480, 7}},
                        palette::accent, palette::white.withAlpha(0.08f));
  // Starts empty, so the line shows nothing but its faint track until the menu fills it.
  hint.setFillAmount(0.0f);
  // Despite the field's name this is the whole panel, with caption, field and hint inside it, and
  // no click is bound to it here.
  menu.NameEntryBtn = &group.gameObject();
  menu.nameEntryObj = &field;
  menu.NameEntryBackAnimPatch = &hint;
}

void buildScore(Engine& e, Transform& root, menuPageHandler& menu) {
  Image& group = panel(e, "ScoreObj", root, {.position = {0, -12}, .size = {560, 70}}, kSeeThrough, 24);
  Label& last = label(e, "finalScore", group.transform(), {.anchor = {0, 0.5f}, .position = {22, 0}, .size = {330, 50}},
                      "Your final size was: 0", type::small + 2, palette::text, TextAnchor::MiddleLeft);
  // The sentence grows with the number at its end; wrapping off and best fit on keep it on one
  // line inside its 330 units. The best score below is treated the same way for its 96.
  last.wordWrap = false;
  last.bestFit = true;
  label(e, "BestCaption", group.transform(), {.anchor = {1, 0.5f}, .position = {-120, 0}, .size = {90, 50}}, "Best", type::small + 2,
        palette::muted, TextAnchor::MiddleRight);
  Label& best = label(e, "bestScore", group.transform(), {.anchor = {1, 0.5f}, .position = {-20, 0}, .size = {96, 50}}, "0",
                      type::body + 4, palette::gold, TextAnchor::MiddleRight);
  best.wordWrap = false;
  best.bestFit = true;
  // The group is handed over beside the two value labels, so the panel can be shown or hidden as a
  // whole, its fixed "Best" caption included.
  menu.ScoreObj = &group.gameObject();
  menu.finalScore = &last;
  menu.bestScore = &best;
}

void buildModeRow(Engine& e, Transform& root, menuPageHandler& menu, MenuWidgets& w) {
  // The row's left end: the play button sits at x 0 of it, its three companions to its right.
  const float step = kCardWidth + kCardGap;
  GameObject& row = widget(e, "ModeButtons", root, {.position = {-1.5f * step, 0}, .size = {kCardWidth, 124}});
  // The row itself sits at y 0, so the height of the cards on screen comes from the menu's
  // constant alone.
  Button& endless = modeCard(e, "playAIBtn", row.transform(), {0, menuPageHandler::kPlayButtonY}, palette::accent, "Endless",
                             "Named snakes, no end");
  // The other three cards are children of the play button and placed relative to it, hence y 0 for
  // them. Moving or hiding the play button takes the whole row along.
  Transform& t = endless.transform();
  Button& online = modeCard(e, "playOnlineBtn", t, {step, 0}, Color::hex(0x2F80ED), "Online", "Online names, share");
  Button& challenge = modeCard(e, "playChallengeBtn", t, {2 * step, 0}, palette::violet, "Challenge", "Levels: time, size, kills");
  Button& battle = modeCard(e, "playBattleBtn", t, {3 * step, 0}, palette::danger, "Battle", "50 snakes, last one wins");
  auto& reveal = endless.gameObject().addComponent<RevealWithParent>();
  // The menu also holds pointers to these three and may switch one off by itself; showing the play
  // button again brings them back, because the component switches on whatever is listed.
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
  // Takes the third place in the row of round buttons begun in buildTopBar, 90 units left of the
  // star.
  Button& lb = button(e, "LBBtn", root, {.anchor = {1, 1}, .position = {-208, -26}, .size = {76, 76}}, {.face = palette::panel, .radius = 38});
  iconLabel(e, lb.transform(), menuart::kStar, 40, palette::neon);
  Image& board = panel(e, "leaderBoardObj", root, {.size = {520, 460}}, palette::panelSolid, 28);
  label(e, "Title", board.transform(), {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {480, 50}}, "Leaderboard", type::heading,
        palette::gold);
  Label& loading = label(e, "leaderBoardLoading", board.transform(), {.size = {480, 50}}, "Loading...", type::body, palette::muted);
  GameObject& content = widget(e, "leaderBoardContent", board.transform(), {.size = {480, 300}});
  // Five empty rows, 36 apart and 34 high, at y 0 down to -144, so they stay within the content's
  // height of 300.
  for (int i = 0; i < 5; ++i)
    label(e, "Row", content.transform(), {.anchor = {0.5f, 1}, .position = {0, -36.0f * static_cast<float>(i)}, .size = {460, 34}}, "",
          type::label, palette::text, TextAnchor::MiddleLeft);
  Label& mine = label(e, "myLeaderBoardObj", board.transform(), {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {460, 34}}, "",
                      type::label, palette::gold, TextAnchor::MiddleLeft);
  Label& detail = label(e, "playerDetail", board.transform(), {.anchor = {0.5f, 0}, .position = {0, 110}, .size = {460, 30}}, "",
                        type::small, palette::muted);
  // Both labels start empty and sit inside the detail label, so they appear and vanish with it.
  // Neither is given a position, so they occupy the same spot.
  Label& id = label(e, "dummyPlayfabID", detail.transform(), {.size = {200, 30}}, "", type::small, palette::muted);
  Label& country = label(e, "dummyCountryID", detail.transform(), {.size = {200, 30}}, "", type::small, palette::muted);
  Button& close = button(e, "hideLeaderBoard", board.transform(), {.anchor = {1, 1}, .position = {-14, -14}, .size = {56, 56}},
                         {.face = palette::danger, .radius = 28});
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
  // The close button has no field in the menu component; this entry is its one way to bindMenu.
  w.lbClose = &close.gameObject();
}

void bindMenu(const MenuWidgets& w, Ref<menuPageHandler> menu) {
  // Accepts menu methods without arguments or result. The method pointer is copied into the click
  // callback, which stays valid after bindMenu returns; the callback receives the menu as a
  // reference when the click comes.
  auto bind = [&](const Ref<GameObject>& o, void (menuPageHandler::*handler)()) {
    // An object that is gone, or that has no Button, is passed over, and a click on it then does
    // nothing.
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

menuPageHandler& buildMenu(Engine& e, Transform& canvasRoot, const SnakeSkinMaterials& skins) {
  GameObject& root = cover(e, "menuPageHandler", canvasRoot);
  auto& menu = root.addComponent<menuPageHandler>();
  // Lives just for this function: the builders below fill it and bindMenu reads it at the end.
  MenuWidgets w;
  buildTitle(e, root.transform(), menu);
  buildTopBar(e, root.transform(), menu, w);
  buildSkinButton(e, root.transform(), menu, w, skins);
  buildNameEntry(e, root.transform(), menu);
  buildScore(e, root.transform(), menu);
  buildModeRow(e, root.transform(), menu, w);
  buildLeaderboard(e, root.transform(), menu, w);
  // Heads and even pieces in the head colour, odd pieces in the band colour, as in a match.
  menu.snakeMaterial1 = skins.head;
  menu.snakeMaterial2 = skins.band;
  // Must follow the builders, since the entries of w are empty before they run and would be
  // skipped.
  bindMenu(w, &menu);
  return menu;
}

// ---- the help page ------------------------------------------------------------------------

GameObject& helpPanel(Engine& e, const char* name, Transform& parent, float x, const char* heading, const char* text) {
  // The heading starts 112 above the card's lower edge and the text fills 20 to 110, so the part
  // above 160 is left for the picture that the caller adds. Picture positions count from the
  // card's centre, at 165.
  Image& card = panel(e, name, parent, {.position = {x, 40}, .size = {340, 330}}, palette::panelSolid, 28);
  Label& h = label(e, "Heading", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 112}, .size = {300, 48}}, heading, type::heading,
                   palette::gold);
  h.outline = true;
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 20}, .size = {296, 90}}, text, type::small + 1, palette::text);
  return card.gameObject();
}

void buildPracticeStick(Engine& e, Transform& parent) {
  GameObject& group = widget(e, "PracticeStick", parent, {.anchor = {0, 0}, .position = {40, 30}, .size = {300, 150}});
  // The component gets the same object it is attached to, so the stick's background, the arrow and
  // the hint all belong to the group it works on.
  group.addComponent<joyStickPositionSet>().joyStickParent = &group;
  // Mapping variant 0: the background's pivot at its lower right, so u runs over -1..0.
  const float side = 130.0f;
  // The pivot is the lower right corner, so x = 130 puts the left edge on the group's left edge,
  // and y = -65 from the middle anchor centres the 130 unit square vertically.
  Image& background = image(e, "virtualjoystick2", group.transform(),
                            {.anchor = {0, 0.5f}, .position = {side, -side * 0.5f}, .size = {side, side}, .pivot = {1, 0}},
                            joystickBaseSprite(side), palette::white, true);
  image(e, "Knob", background.transform(), {.size = {56, 56}}, joystickKnobSprite(56));
  // Sidecount 0 and the pivot {1, 0} above belong together; changing one without the other moves
  // the point from which the stick measures its deflection.
  background.gameObject().addComponent<virtualjoystick2>().Sidecount = 0;
  Image& arrow = image(e, "PracticeArrow", group.transform(), {.anchor = {0, 0.5f}, .position = {side + 60, 0}, .size = {44, 60}},
                       SpriteFactory::arrow(64, 88), palette::neon);
  // Gets no pointer to the stick, as PracticeArrow finds it through the static reference. The
  // arrow sits to the right of the background, so a thumb on the stick leaves it in view.
  arrow.gameObject().addComponent<PracticeArrow>();
  label(e, "Hint", group.transform(), {.anchor = {0, 0.5f}, .position = {side + 96, 0}, .size = {120, 80}}, "Drag to steer",
        type::small, palette::muted, TextAnchor::MiddleLeft);
}

void buildHelp(Engine& e, Transform& canvasRoot, const SnakeSkinMaterials& skins) {
  GameObject& root = cover(e, "startPage", canvasRoot);
  dimmer(e, "Backdrop", root.transform(), palette::dim.withAlpha(0.78f), true);
  auto& help = root.addComponent<startPage>();
  Label& heading = label(e, "Heading", root.transform(), {.anchor = {0.5f, 1}, .position = {0, -36}, .size = {800, 70}}, "How to play",
                         type::title, palette::gold);
  heading.outline = true;

  // The help pictures use skins 1, 3 and 9, so both arrays need at least ten entries, more than
  // the seven that the showcase snakes take.
  const Color c1 = skins.head[1]->color, b1 = skins.band[1]->color;
  const Color c3 = skins.head[3]->color, b3 = skins.band[3]->color;
  const Color c9 = skins.head[9]->color, b9 = skins.band[9]->color;
  // The three panels stand at x -370, 0 and 370; at 340 wide that leaves gaps of 30.
  GameObject& eat = helpPanel(e, "eatObj", root.transform(), -370, "Eat", "Glowing food makes your snake longer and thicker.");
  // The snake's head ends at x 10, so the three pellets at 50, 90 and 122 lie in front of it.
  miniSnake(e, eat.transform(), {-110, 64}, {10, 64}, 5, 38, b1, c1);
  pellet(e, eat.transform(), {50, 64}, Color::hex(0xFFE03B));
  pellet(e, eat.transform(), {90, 80}, Color::hex(0x2BFFB8));
  pellet(e, eat.transform(), {122, 58}, Color::hex(0xFF4FD8));

  GameObject& big = helpPanel(e, "bigObj", root.transform(), 0, "Trap", "Make other snakes run their heads into your body.");
  miniSnake(e, big.transform(), {-120, 40}, {110, 40}, 8, 40, b3, c3);
  // The small snake runs straight down and its head stops at y 70, just above the long body along
  // y 40; the cross beside it marks the crash.
  miniSnake(e, big.transform(), {-10, 110}, {-10, 70}, 2, 30, b9, c9);
  label(e, "Bump", big.transform(), {.position = {18, 58}, .size = {30, 30}}, menuart::kCross, 24, palette::danger);

  GameObject& small = helpPanel(e, "smallObj", root.transform(), 370, "Dodge",
                                "Keep your head off other bodies. Hold the booster to sprint.");
  miniSnake(e, small.transform(), {-120, 64}, {120, 64}, 7, 34, b9, c9);
  // Passes above the larger snake without touching it: its path drops from y 110 to 100 while the
  // other stays at 64.
  miniSnake(e, small.transform(), {-40, 110}, {40, 100}, 3, 28, b1, c1);

  buildPracticeStick(e, root.transform());
  Button& go = button(e, "conquerBtn", root.transform(), {.anchor = {0.5f, 0}, .position = {0, 44}, .size = {320, 88}},
                      {.face = palette::accent, .caption = "Let's go!", .captionSize = type::heading, .radius = 44});
  // The page component receives the three panels and the button as objects; the practice stick is
  // not handed to it.
  help.eatObj = &eat;
  help.bigObj = &big;
  help.smallObj = &small;
  help.conquerBtn = &go.gameObject();
  onClick(go, Ref<startPage>(&help), [](startPage& p) { p.conquerClick(); });
}

// ---- settings -----------------------------------------------------------------------------

// A joystick layout: a card with a little picture of where the stick goes and a tick when chosen.
Button& layoutCard(Engine& e, const char* name, const char* tickName, Transform& parent, float x, const char* text,
                       float stickX, bool floating, Ref<GameObject>& tick) {
  // The tick's label hangs on this card, so moving a card in the row moves its tick too.
  Button& card = button(e, name, parent, {.position = {x, -62}, .size = {150, 130}}, {.face = palette::cover, .radius = 22});
  Image& screen = panel(e, "Screen", card.transform(), {.position = {0, 16}, .size = {110, 62}}, palette::white.withAlpha(0.08f), 10);
  // stickX counts from the middle of the 110 wide screen: -30 draws the stick on the left, 30 on
  // the right, and 0 is used for the floating layout.
  image(e, "Stick", screen.transform(), {.position = {stickX, -8}, .size = {30, 30}}, SpriteFactory::ring(48, 6),
        floating ? palette::neon.withAlpha(0.5f) : palette::neon);
  // The floating layout has no fixed place: its ring is half transparent, and three dots at -34, 0
  // and 34 spread over the screen's width.
  if (floating)
    for (float dx : {-34.0f, 0.0f, 34.0f})
      image(e, "Dot", screen.transform(), {.position = {dx, 14}, .size = {8, 8}}, SpriteFactory::circle(16), palette::neon.withAlpha(0.6f));
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 8}, .size = {140, 34}}, text, type::small + 1, palette::text);
  Label& mark = label(e, tickName, card.transform(), {.anchor = {1, 1}, .position = {6, 10}, .size = {44, 44}}, menuart::kTick, 34,
                      palette::gold);
  mark.outline = true;
  // Writes straight into the caller's field, so buildSettings passes the page's three tick fields
  // here and has no tick to assign afterwards. Which tick is shown is not decided here.
  tick = &mark.gameObject();
  return card;
}

settingsPage& buildSettings(Engine& e, Transform& canvasRoot) {
  platform::Page& page = widgets::page(e, "settingsPage", canvasRoot);
  modalBackdrop(e, page);
  // Created before the widgets because the layout cards below write their ticks into its fields.
  auto& settings = page.gameObject().addComponent<settingsPage>();
  Image& pop = panel(e, "popUp", page.transform(), {.position = {0, -15}, .size = {600, 400}}, palette::panelSolid, 32);
  Transform& p = pop.transform();
  Label& title = label(e, "title", p, {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {400, 56}}, "Settings", type::title - 6,
                       palette::gold);
  title.outline = true;
  Button& close = button(e, "CloseBtn", p, {.anchor = {1, 1}, .position = {-18, -18}, .size = {60, 60}}, {.face = palette::danger, .radius = 30});
  iconLabel(e, close.transform(), menuart::kCross, 30, palette::white);

  label(e, "SoundCaption", p, {.anchor = {0, 1}, .position = {40, -112}, .size = {300, 50}}, "Sound & music", type::body, palette::text,
        TextAnchor::MiddleLeft);
  // The switch: one button, two faces; the shown face has scale 1, the other 0.
  Button& sw = button(e, "SoundOnOff", p, {.anchor = {1, 1}, .position = {-40, -108}, .size = {180, 60}}, {.face = Color::clear()});
  // Both faces have the size of the button, whose own face is clear, and lie in the same place.
  // They are built at the same scale, so the page has to choose between them.
  Image& on = panel(e, "soundOn", sw.transform(), {.size = {180, 60}}, palette::accent, 30);
  Label& onText = caption(e, on.transform(), std::string(menuart::kNote) + "  ON", type::body, palette::white);
  onText.outline = true;
  Image& off = panel(e, "soundOff", sw.transform(), {.size = {180, 60}}, Color::hex(0x5A6478), 30);
  caption(e, off.transform(), std::string(menuart::kNote) + "  OFF", type::body, palette::muted);

  label(e, "JoystickCaption", p, {.anchor = {0, 1}, .position = {40, -190}, .size = {400, 44}}, "Joystick", type::body, palette::text,
        TextAnchor::MiddleLeft);
  // The cards stand at -170, 0 and 170; with a width of 150 the gaps are 20 and the row is 490
  // wide, within the 520 given here.
  GameObject& layouts = widget(e, "Layouts", p, {.anchor = {0.5f, 1}, .position = {0, -196}, .size = {520, 140}});
  Button& left = layoutCard(e, "leftHandToggleClick", "leftHandTickMark", layouts.transform(), -170, "Left", -30, false,
                                settings.leftHandTickMark);
  Button& right = layoutCard(e, "rightHandToggleClick", "rightHandTickMark", layouts.transform(), 0, "Right", 30, false,
                                 settings.rightHandTickMark);
  Button& floating = layoutCard(e, "floatHandToggleClick", "floatingHandTickMark", layouts.transform(), 170, "Floating", 0, true,
                                    settings.floatingHandTickMark);

  // Nothing to open yet: built for their handlers, kept hidden rather than doing nothing.
  struct Hidden {
    const char* name;
    const char* text;
  };
  for (const Hidden& h : {Hidden{"privacyPolicyClick", "Privacy policy"}, Hidden{"Termsbuttonclick", "Terms"},
                          Hidden{"promoBtn", "More games"}}) {
    // The three buttons share one position, which works while they are hidden; to show more than
    // one, give them places of their own.
    Button& b = button(e, h.name, p, {.anchor = {0.5f, 0}, .position = {0, 20}, .size = {200, 44}},
                       {.face = palette::cover, .caption = h.text, .captionSize = type::small});
    b.gameObject().setActive(false);
    settings.promoBtn = &b.gameObject();  // the last one
  }

  settings.title = &title.gameObject();
  settings.popUp = &pop.gameObject();
  settings.CloseBtn = &close.gameObject();
  settings.soundOn = &on.gameObject();
  settings.soundOff = &off.gameObject();
  // The click callbacks take this Ref instead of a captured pointer or reference to the component,
  // so the callbacks themselves capture nothing.
  const Ref<settingsPage> self(&settings);
  onClick(close, self, [](settingsPage& s) { s.close(); });
  // The whole switch is one button, so the same handler serves both directions and has to work out
  // the new state itself.
  onClick(sw, self, [](settingsPage& s) { s.SoundOnOff(); });
  onClick(left, self, [](settingsPage& s) { s.leftHandToggleClick(); });
  onClick(right, self, [](settingsPage& s) { s.rightHandToggleClick(); });
  onClick(floating, self, [](settingsPage& s) { s.floatHandToggleClick(); });
  return settings;
}

// ---- the big-snake offer ------------------------------------------------------------------

watchVideoPop2& buildBigSnakeOffer(Engine& e, Transform& canvasRoot, const SnakeSkinMaterials& skins) {
  platform::Page& page = widgets::page(e, "watchVideoPop2", canvasRoot);
  modalBackdrop(e, page);
  auto& offer = page.gameObject().addComponent<watchVideoPop2>();
  Image& pop = panel(e, "popUp", page.transform(), {.size = {620, 400}}, palette::panelSolid, 32);
  Transform& p = pop.transform();
  Label& title = label(e, "Title", p, {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {560, 60}}, "Start big!", type::title - 4,
                       palette::gold);
  title.outline = true;
  label(e, "Text", p, {.anchor = {0.5f, 1}, .position = {0, -92}, .size = {540, 70}},
        "Watch a short video and begin this match as a big snake.", type::body - 2, palette::text);
  const Color c = skins.head[6]->color, b = skins.band[6]->color;
  // Eleven balls over 340 units are 34 apart, less than even the tail's width of 36.4, so the body
  // has no gaps. The last index is 10, which is even, so the head runs from the band colour to the
  // head colour.
  miniSnake(e, p, {-170, 10}, {170, 10}, 11, 52, b, c);
  // Spans -265 to 5 around the middle, and the other button spans 40 to 260, so the two differ in
  // width but leave a gap of 35.
  Button& yes = button(e, "yesBtn", p, {.anchor = {0.5f, 0}, .position = {-130, 36}, .size = {270, 84}},
                       {.face = palette::gold, .radius = 42});
  // Captioned by a separate call because the gold face needs dark text and the glyph has to be
  // joined to the words first; wrapping off keeps both on one line.
  Label& yesText = caption(e, yes.transform(), std::string(menuart::kPlay) + "  Watch video", type::body + 2, Color::hex(0x3A2400));
  yesText.wordWrap = false;
  Button& no = button(e, "noBtn", p, {.anchor = {0.5f, 0}, .position = {150, 36}, .size = {220, 84}},
                      {.face = palette::cover, .caption = "No thanks", .radius = 42});
  Button& close = button(e, "closeBtn", p, {.anchor = {1, 1}, .position = {-18, -18}, .size = {60, 60}}, {.face = palette::danger, .radius = 30});
  iconLabel(e, close.transform(), menuart::kCross, 30, palette::white);
  // The corner close button has no field in the component and is reached through its click handler
  // below.
  offer.popUp = &pop.gameObject();
  offer.yesBtn = &yes.gameObject();
  offer.noBtn = &no.gameObject();
  const Ref<watchVideoPop2> self(&offer);
  // Accepting, declining and closing go to three separate methods, so the corner button does not
  // count as "No thanks" at this level.
  onClick(yes, self, [](watchVideoPop2& o) { o.yesClick(); });
  onClick(no, self, [](watchVideoPop2& o) { o.noClick(); });
  onClick(close, self, [](watchVideoPop2& o) { o.close(); });
  return offer;
}

GameObject& buildLoading(Engine& e, Transform& canvasRoot) {
  // Text and ring are children of the cover, so the returned object is enough to show or hide the
  // whole loading screen. Nothing here turns the ring.
  Image& coverImage = dimmer(e, "loadingImg", canvasRoot, palette::cover, true);
  label(e, "Text", coverImage.transform(), {.position = {0, -40}, .size = {600, 60}}, "Loading...", type::heading - 2, palette::muted);
  image(e, "Ring", coverImage.transform(), {.position = {0, 50}, .size = {84, 84}}, SpriteFactory::ring(128, 14), palette::accent);
  return coverImage.gameObject();
}

}  // namespace

// The order matters in two places: the skins come before the builders that read them, and the menu
// comes before the offer and the loading cover, whose objects are stored in its fields. The help
// page and the settings are not linked to the menu here.
void buildMenuScene(Engine& e) {
  (void)ensureAdManager(e);  // a scene started directly, without the launch screen
  e.createObject("BackButton").addComponent<BackButton>();
  (void)addSoundPlayers(e, SoundScene::Menu);
  // The engine may run without a render module; the quality level is then left alone and the rest
  // of the scene is still built.
  if (auto* render = e.findModule<platform::RenderModule>()) render->setQualityLevel(kMenuQualityLevel);

  // A local passed by const reference; the menu component keeps its own copies of the head and
  // band lists, so it does not depend on this variable after the function returns.
  const SnakeSkinMaterials skins = snakeSkinMaterials(platform::MaterialPattern::Solid);
  std::vector<Ref<GameObject>> snakes = buildWorld(e, skins);

  Transform& root = canvas(e, "Canvas").transform();
  menuPageHandler& menu = buildMenu(e, root, skins);
  // Hands the list over for good; the local vector must not be read after this.
  menu.snakes = std::move(snakes);
  buildHelp(e, root, skins);
  buildSettings(e, root);
  watchVideoPop2& offer = buildBigSnakeOffer(e, root, skins);
  // The menu gets the offer's page object, not the component, so whoever opens the offer from
  // there works through the object.
  menu.watchvideopoup = &offer.gameObject();
  menu.loadingImg = &buildLoading(e, root);
}
