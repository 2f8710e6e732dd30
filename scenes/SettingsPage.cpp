/*
 * Builds the settings popup as a tree of widgets and connects it to a settingsPage component,
 * which holds the behaviour. The builder creates the panel, the sound switch and three joystick
 * cards, stores the objects that the component works with in its fields, and then routes each
 * click to one of its methods. No setting is read or changed here. The component has to exist
 * before the cards, and the widgets before the handlers that are attached to them.
 */
#include "scenes/SettingsPage.h"

#include <string>

#include "menu/settingsPage.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuPieces.h"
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
using namespace widgets;

namespace {

// A joystick layout: a card with a little picture of where the stick goes and a tick when chosen.
Button& layoutCard(Engine& e, const char* name, const char* tickName, Transform& parent, float x, const char* text,
                   float stickX, bool floating, Ref<GameObject>& tick) {
  // The name goes to the button and tickName to its mark, so the three cards share this code but
  // keep distinct object names. stickX places the stick inside the small picture.
  Button& card = button(e, name, parent, {.position = {x, 0}, .size = {150, 130}},
                        {.face = palette::cover, .radius = 22});
  Image& screen = panel(e, "Screen", card.transform(), {.position = {0, 16}, .size = {110, 62}},
                        palette::white.withAlpha(0.08f), 10);
  // The picture is 110 wide, so its edges lie 55 from the middle. A stick 30 wide at -30 covers
  // -45 to -15 and stays inside; +30 mirrors it for the right hand.
  image(e, "Stick", screen.transform(), {.position = {stickX, -8}, .size = {30, 30}}, SpriteFactory::ring(48, 6),
        floating ? palette::neon.withAlpha(0.5f) : palette::neon);
  // The floating card has no fixed stick place, so its ring is half transparent and three dots
  // above it hint at several places.
  if (floating)
    for (float dx : {-34.0f, 0.0f, 34.0f})
      image(e, "Dot", screen.transform(), {.position = {dx, 14}, .size = {8, 8}}, SpriteFactory::circle(16),
            palette::neon.withAlpha(0.6f));
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 8}, .size = {140, 34}}, text,
        type::small + 1, palette::text);
  // The positive offsets push the mark outward past the card's top right corner, so it overlaps
  // the edge and leaves the picture clear.
  Label& mark = label(e, tickName, card.transform(), {.anchor = {1, 1}, .position = {6, 10}, .size = {44, 44}},
                      menuart::kTick, 34, palette::gold);
  mark.outline = true;
  // Hands back the mark's whole game object, not its label, through the caller's reference.
  tick = &mark.gameObject();
  return card;
}

}  // namespace

settingsPage& buildSettingsPage(Engine& e, Transform& canvas) {
  platform::Page& page = widgets::page(e, "settingsPage", canvas);
  modalBackdrop(e, page);
  // Added before the cards are built, because layoutCard writes the tick marks straight into this
  // component's fields.
  auto& settings = page.gameObject().addComponent<settingsPage>();
  Image& pop = panel(e, "popUp", page.transform(), {.position = {0, -15}, .size = {600, 400}}, palette::panelSolid, 32);
  Transform& p = pop.transform();
  Label& title = label(e, "title", p, {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {400, 56}}, "Settings",
                       type::title - 6, palette::gold);
  title.outline = true;
  Button& close = button(e, "CloseBtn", p, {.anchor = {1, 1}, .position = {-18, -18}, .size = {64, 64}},
                         {.face = palette::danger, .radius = 32});
  iconLabel(e, close.transform(), menuart::kCross, 30, palette::white);

  label(e, "SoundCaption", p, {.anchor = {0, 1}, .position = {40, -108}, .size = {300, 50}}, "Sound & music",
        type::body, palette::text, TextAnchor::MiddleLeft);
  // The switch: one button, two faces; the shown face has scale 1, the other 0.
  Button& sw = button(e, "SoundOnOff", p, {.anchor = {1, 1}, .position = {-40, -101}, .size = {180, 64}},
                      {.face = Color::clear()});
  Image& on = panel(e, "soundOn", sw.transform(), {.size = {180, 64}}, palette::accent, 32);
  Label& onText = caption(e, on.transform(), std::string(menuart::kNote) + "  ON", type::body, palette::white);
  onText.outline = true;
  Image& off = panel(e, "soundOff", sw.transform(), {.size = {180, 64}}, Color::hex(0x5A6478), 32);
  caption(e, off.transform(), std::string(menuart::kNote) + "  OFF", type::body, palette::muted);

  label(e, "JoystickCaption", p, {.anchor = {0, 1}, .position = {40, -180}, .size = {400, 44}}, "Joystick", type::body,
        palette::text, TextAnchor::MiddleLeft);
  // The cards under their caption, well clear of the card's bottom edge.
  GameObject& layouts = widget(e, "Layouts", p, {.anchor = {0.5f, 1}, .position = {0, -240}, .size = {520, 130}});
  // Cards 150 wide with centres 170 apart leave gaps of 20 and take 490 of the row's 520.
  Button& left = layoutCard(e, "leftHandToggleClick", "leftHandTickMark", layouts.transform(), -170, "Left", -30, false,
                            settings.leftHandTickMark);
  Button& right = layoutCard(e, "rightHandToggleClick", "rightHandTickMark", layouts.transform(), 0, "Right", 30, false,
                             settings.rightHandTickMark);
  Button& floating = layoutCard(e, "floatHandToggleClick", "floatingHandTickMark", layouts.transform(), 170, "Floating",
                                0, true, settings.floatingHandTickMark);

  // The three tick marks were already stored by layoutCard; these are the remaining objects that
  // the component refers to.
  settings.title = &title.gameObject();
  settings.popUp = &pop.gameObject();
  settings.CloseBtn = &close.gameObject();
  settings.soundOn = &on.gameObject();
  settings.soundOff = &off.gameObject();
  // The handlers capture nothing: each gets the page as its argument through this reference, so
  // one lambda form serves them all.
  const Ref<settingsPage> self(&settings);
  onClick(close, self, [](settingsPage& s) { s.close(); });
  onClick(sw, self, [](settingsPage& s) { s.SoundOnOff(); });
  onClick(left, self, [](settingsPage& s) { s.leftHandToggleClick(); });
  onClick(right, self, [](settingsPage& s) { s.rightHandToggleClick(); });
  onClick(floating, self, [](settingsPage& s) { s.floatHandToggleClick(); });
  // Going back takes the same path as the close button, so both ways out run the same closing
  // code.
  page.onBack = callOn(self, [](settingsPage& s) { s.close(); });

  // The title and the close button are children of the panel, so they travel with its slide while
  // their own growth plays.
  page.addEntrance(platform::slideFrom(&pop.gameObject(), platform::kAxisY, {0.0f, 1000.0f, 0.0f}, 0.5f));
  page.addEntrance(platform::growFromNothing(&title.gameObject(), 0.4f, 0.3f));
  page.addEntrance(platform::growFromNothing(&close.gameObject(), 0.3f, 0.6f));
  return settings;
}
