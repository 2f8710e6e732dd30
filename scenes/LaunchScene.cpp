/*
 * Builds the launch screen in one pass: static artwork first, then the loading indicator and a
 * promotion panel, and finally the objects that run the screen's services. The helpers share no
 * state of their own; each takes a parent transform and adds its widgets beneath it. XMLMenu is
 * where the parts meet: it receives the address, the indicator, the panel, the button template and
 * the container for the buttons, while the Close button calls back into it. It therefore has to be
 * created before the panel is built.
 */
#include "scenes/LaunchScene.h"

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/net/ServerSettings.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "scenes/Adverts.h"
#include "scenes/Widgets.h"
#include "services/FirebaseInit.h"
#include "services/NotificationManager.h"
#include "services/PromoApp.h"
#include "services/XMLMenu.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::SpriteFactory;
using platform::Transform;
using platform::Vector3;
using namespace widgets;

namespace {

constexpr platform::Vector2 kPromoSize{720, 405};  // the large promo picture's frame (16:9)

// Soft lights scattered like pellets on the arena floor: position, diameter, colour.
struct Glow {
  platform::Vector2 at;
  // Diameter of the bright core only; buildLook draws the halo 2.6 times as wide, so a size of 20
  // gives a halo 52 across.
  float size;
  Color colour;
};
constexpr std::array<Glow, 12> kGlows{{
    {{-520, 250}, 26, palette::neon},
    {{-410, -210}, 18, palette::gold},
    {{-300, 150}, 14, palette::violet},
    {{-560, -40}, 20, palette::accent},
    {{-180, -290}, 16, palette::neon},
    {{170, 280}, 16, palette::accent},
    {{330, -250}, 24, palette::violet},
    {{460, 180}, 18, palette::gold},
    {{560, -60}, 28, palette::neon},
    {{380, 150}, 12, palette::gold},
    {{-80, 300}, 12, palette::violet},
    {{90, -220}, 14, palette::accent},
}};

// Creation order matters among siblings, because later widgets are drawn over earlier ones: the
// background has to come first and the title and tagline after the lights.
void buildLook(Engine& e, Transform& root) {
  dimmer(e, "Background", root, palette::cover, true);
  // One white disc serves both layers of every light; size and tint are set per image.
  const auto disc = SpriteFactory::circle(64);
  for (const Glow& g : kGlows) {
    Image& halo = image(e, "Glow", root, {.position = g.at, .size = {g.size * 2.6f, g.size * 2.6f}}, disc,
                        g.colour.withAlpha(0.18f));
    // Parented to the halo with no position of its own, so it stays centred on it and a light is
    // moved by its halo alone.
    image(e, "Core", halo.transform(), {.size = {g.size, g.size}}, disc, g.colour.withAlpha(0.85f));
  }
  label(e, "Title", root, {.position = {0, 70}, .size = {1000, 152}}, "Twistrel", type::display - 30, palette::gold)
      .outline = true;
  label(e, "Tagline", root, {.position = {0, -30}, .size = {900, 44}}, "Eat, grow and outlast every snake in the arena",
        type::body, palette::muted);
}

// Returns the holder rather than the dots or the text, so that switching this one object off hides
// both.
GameObject& buildLoadingIndicator(Engine& e, Transform& root) {
  GameObject& loading = widget(e, "loadingIndicator", root, {.position = {0, -150}, .size = {360, 90}});
  busyIndicator(e, "Dots", loading.transform(), {.anchor = {0.5f, 1}, .size = {96, 24}});
  label(e, "Text", loading.transform(), {.anchor = {0.5f, 0}, .size = {360, 40}}, "Loading...", type::label,
        palette::muted);
  return loading;
}

// The large promo button: the promoted app's picture on a button face; a caption shows through
// while there is no picture.
platform::Template promoButtonTemplate() {
  // The lambda captures nothing, so it can run long after this function has returned, and each run
  // builds a separate button.
  return platform::Template{"_promoButton", [](Engine& e) -> GameObject& {
                              GameObject& root = templateRoot(e, "_promoButton", {.size = kPromoSize});
                              platform::Button& b = button(e, "PromoButton", root.transform(), {.size = kPromoSize},
                                                           {.face = palette::panel, .radius = 22});
                              label(e, "Text", b.transform(), {.size = {kPromoSize.x - 40, 60}}, "Tap to have a look",
                                    type::body, palette::muted);
                              // Created after the caption so that it covers the text once active.
                              // It is 16 units smaller than the button each way, 704 by 389, which
                              // leaves an 8-unit rim of the face visible.
                              Image& picture = image(e, "Picture", b.transform(),
                                                     {.size = {kPromoSize.x - 16, kPromoSize.y - 16}}, nullptr,
                                                     palette::white);
                              // A picture of another shape is fitted inside the frame instead of
                              // being stretched to it.
                              picture.preserveAspect = true;
                              // Without a sprite this would be a blank white image over the
                              // caption, so it stays inactive until there is something to show.
                              picture.gameObject().setActive(false);
                              // PromoApp sits on the button's object, not on the template's root,
                              // so code holding an instance has to look one level down for it.
                              b.gameObject().addComponent<PromoApp>()._image = &picture;
                              return root;
                            }};
}

// Fills in four of the menu's fields, so the menu must already exist; the widgets themselves
// belong to the page under the canvas.
void buildPromoPanel(Engine& e, Transform& root, XMLMenu& menu) {
  platform::Page& promo = page(e, "_menuadd", root);
  modalBackdrop(e, promo);
  Image& card = panel(e, "Panel", promo.transform(), {.size = {kPromoSize.x + 80, kPromoSize.y + 170}},
                      palette::panelSolid, 32);
  label(e, "Heading", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {600, 50}}, "Featured",
        type::heading, palette::gold);
  // The card is 800 by 575. Centred, the frame would leave 85 units above and below; moving it
  // down 25 makes that 110 and 60, giving the heading and the Close button room above the picture.
  GameObject& parent = widget(e, "_parent", card.transform(), {.position = {0, -25}, .size = kPromoSize});
  platform::Button& close = button(
      e, "_closemenuadbutton", card.transform(), {.anchor = {1, 1}, .position = {-24, -18}, .size = {140, 64}},
      {.face = palette::accent, .caption = "Close", .captionSize = type::label, .radius = 32});
  close.gameObject().setActive(false);
  // The listener keeps its own copy of this reference and tests it on each click, so a click after
  // the menu is gone does nothing. A captured C++ reference to the menu would dangle instead.
  const platform::Ref<XMLMenu> m(&menu);
  close.onClick.addListener([m] {
    if (m) m->closemenuad();
  });
  // Only the card grows, from 70% of its size; the backdrop is a separate child of the page and is
  // not scaled with it.
  promo.addEntrance({.target = &card.gameObject(),
                     .property = platform::PageProperty::Scale,
                     .from = Vector3(0.7f, 0.7f, 1.0f),
                     .axes = platform::kAxisX | platform::kAxisY,
                     .time = 0.45f,
                     .ease = platform::Ease::Spring});

  menu._promoButton = promoButtonTemplate();
  menu._parent = &parent.transform();
  menu._menuadd = &promo.gameObject();
  menu._closemenuadbutton = &close.gameObject();
}

}  // namespace

// Call once per scene build. The canvas has to come first, since everything visible hangs under
// its transform.
void buildLaunchScene(Engine& e) {
  (void)ensureAdManager(e);  // kept for the whole run; the promotion writes its remote settings
  Transform& root = canvas(e, "LaunchCanvas").transform();
  buildLook(e, root);

  auto& menu = e.createObject("XMLMenu").addComponent<XMLMenu>();
  menu._link = platform::serverSettings().promoUrl;
  // Built before the panel, so the panel and its backdrop are drawn over the indicator if both are
  // showing.
  menu.loadingIndicator = &buildLoadingIndicator(e, root);
  buildPromoPanel(e, root, menu);

  // The fields are set after the component is added, which works only because its awake waits
  // until the build is over; an awake run inside addComponent would find no title and no
  // reminders.
  auto& reminders = e.createObject("NotificationManager").addComponent<NotificationManager>();
  reminders._gameName = kLaunchGameName;
  reminders._notifications = NotificationManager::defaultReminders();  // scheduled by its awake, after the build
  e.createObject("FirebaseInit").addComponent<FirebaseInit>();
}
