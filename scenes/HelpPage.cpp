/*
 * Lays out the help overlay as one tree under a page object and wires it to startPage. The dimmer
 * goes in first, then a stage holding the heading, three cards and the closing button, while the
 * practice stick hangs on the page itself. Small helpers make the recurring pieces, and the little
 * snakes and pellets are then added as children of each card. Object references and the click
 * handler follow, and the entrance animations are registered last, once everything they move
 * exists.
 */
#include "scenes/HelpPage.h"

#include "input/PracticeArrow.h"
#include "input/virtualjoystick2.h"
#include "menu/startPage.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuPieces.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/Widgets.h"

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

// Both images share one centre; the glow is made first so that the 14-unit core draws over its
// 38-unit halo.
void pellet(Engine& e, Transform& parent, Vector2 at, Color c) {
  image(e, "Glow", parent, {.position = at, .size = {38, 38}}, SpriteFactory::glow(64), c.withAlpha(0.8f));
  image(e, "Pellet", parent, {.position = at, .size = {14, 14}}, SpriteFactory::circle(32), c);
}

// The cards differ only in x and wording: 340 wide and 370 apart, they leave gaps of 30. The
// returned object is both the parent for the caller's drawings and the target of the card's
// entrance.
GameObject& helpPanel(Engine& e, const char* name, Transform& parent, float x, const char* heading, const char* text) {
  Image& card = panel(e, name, parent, {.position = {x, 40}, .size = {340, 330}}, palette::panelSolid, 28);
  Label& h = label(e, "Heading", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 112}, .size = {300, 48}},
                   heading, type::heading, palette::gold);
  h.outline = true;
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 20}, .size = {296, 90}}, text,
        type::small + 1, palette::text);
  return card.gameObject();
}

void buildPracticeStick(Engine& e, Transform& parent) {
  GameObject& group = widget(e, "PracticeStick", parent, {.anchor = {0, 0}, .position = {40, 30}, .size = {420, 150}});
  // Mapping variant 0: the background's pivot at its lower right, so u runs over -1..0.
  const float side = 130.0f;
  // With side 130 the lower right corner lands at x 130, y -65 from the group's left middle, so
  // the square covers x 0..130 and y -65..65 and fits the group's height of 150.
  Image& background = image(
      e, "virtualjoystick2", group.transform(),
      {.anchor = {0, 0.5f}, .position = {side, -side * 0.5f}, .size = {side, side}, .pivot = {1, 0}},
      joystickBaseSprite(side), palette::white, true);
  image(e, "Knob", background.transform(), {.size = {56, 56}}, joystickKnobSprite(56));
  // The variant must agree with the pivot set above, so change the two together.
  background.gameObject().addComponent<virtualjoystick2>().Sidecount = 0;
  // It turns about its middle, within side + 45 .. side + 119 whichever way it points.
  Image& arrow = image(e, "PracticeArrow", group.transform(),
                       {.anchor = {0, 0.5f}, .position = {side + 82, 0}, .size = {44, 60}, .pivot = {0.5f, 0.5f}},
                       SpriteFactory::arrow(64, 88), palette::neon);
  // Half the diagonal of a 44 x 60 box is about 37.2; around side + 82 that gives the range quoted
  // above, ending just short of the hint at side + 120.
  arrow.gameObject().addComponent<PracticeArrow>();
  // Beside the arrow, clear of it however it turns.
  label(e, "Hint", group.transform(), {.anchor = {0, 0.5f}, .position = {side + 120, 0}, .size = {170, 80}},
        "Drag to steer", type::small, palette::muted, TextAnchor::MiddleLeft);
}

}  // namespace

startPage& buildHelpPage(Engine& e, Transform& canvas, const SnakeSkinMaterials& skins) {
  platform::Page& page = widgets::page(e, "startPage", canvas);
  page.startsShown = true;  // it decides at its start whether it shows
  GameObject& root = page.gameObject();
  dimmer(e, "Backdrop", root.transform(), palette::dim.withAlpha(0.78f), true);
  auto& help = root.addComponent<startPage>();
  // The heading, the panels and the button keep together on any screen; the practice stick keeps
  // to the bottom corner, where the match's joystick goes.
  Transform& middle = stage(e, "Stage", root.transform()).transform();
  Label& heading = label(e, "Heading", middle, {.anchor = {0.5f, 1}, .position = {0, -36}, .size = {800, 70}},
                         "How to play", type::title, palette::gold);
  heading.outline = true;

  // The indices reach 9, so both arrays need at least ten entries, with materials present at 1, 3
  // and 9.
  const Color c1 = skins.head[1]->color, b1 = skins.band[1]->color;
  const Color c3 = skins.head[3]->color, b3 = skins.band[3]->color;
  const Color c9 = skins.head[9]->color, b9 = skins.band[9]->color;
  GameObject& eat = helpPanel(e, "eatObj", middle, -370, "Eat", "Glowing food makes your snake longer and thicker.");
  miniSnake(e, eat.transform(), {-110, 64}, {10, 64}, 5, 38, b1, c1);
  pellet(e, eat.transform(), {50, 64}, Color::hex(0xFFE03B));
  pellet(e, eat.transform(), {90, 80}, Color::hex(0x2BFFB8));
  pellet(e, eat.transform(), {122, 58}, Color::hex(0xFF4FD8));

  GameObject& big = helpPanel(e, "bigObj", middle, 0, "Trap", "Make other snakes run their heads into your body.");
  miniSnake(e, big.transform(), {-120, 40}, {110, 40}, 8, 40, b3, c3);
  // The short snake comes down from y 110 to y 70 and stops just above the long one at y 40; the
  // cross at (18, 58) marks the spot between them.
  miniSnake(e, big.transform(), {-10, 110}, {-10, 70}, 2, 30, b9, c9);
  label(e, "Bump", big.transform(), {.position = {18, 58}, .size = {30, 30}}, menuart::kCross, 24, palette::danger);

  GameObject& small = helpPanel(e, "smallObj", middle, 370, "Dodge",
                                "Keep your head off other bodies. Hold the booster to sprint.");
  miniSnake(e, small.transform(), {-120, 64}, {120, 64}, 7, 34, b9, c9);
  miniSnake(e, small.transform(), {-40, 110}, {40, 100}, 3, 28, b1, c1);

  buildPracticeStick(e, root.transform());
  Button& go = button(e, "conquerBtn", middle, {.anchor = {0.5f, 0}, .position = {0, 44}, .size = {320, 88}},
                      {.face = palette::accent, .caption = "Let's go!", .captionSize = type::heading, .radius = 44});
  // These are the cards themselves, so hiding or moving one takes its snakes and texts along as
  // children.
  help.eatObj = &eat;
  help.bigObj = &big;
  help.smallObj = &small;
  help.conquerBtn = &go.gameObject();
  onClick(go, Ref<startPage>(&help), [](startPage& p) { p.conquerClick(); });

  // The panels slide in from alternate sides, then the button grows in.
  constexpr float kPanelFrom = 1000.0f;
  page.addEntrance(platform::slideFrom(&eat, platform::kAxisX, {-kPanelFrom, 0.0f, 0.0f}, 0.5f, 0.0f));
  page.addEntrance(platform::slideFrom(&big, platform::kAxisX, {kPanelFrom, 0.0f, 0.0f}, 0.5f, 0.2f));
  page.addEntrance(platform::slideFrom(&small, platform::kAxisX, {-kPanelFrom, 0.0f, 0.0f}, 0.5f, 0.4f));
  // The panels start at 0, 0.2 and 0.4 seconds and take 0.5 each, so the last settles at 0.9; the
  // button starts at 0.7 and overlaps it slightly, finishing at 1.2.
  page.addEntrance(platform::growFromNothing(&go.gameObject(), 0.5f, 0.7f));
  return help;
}
