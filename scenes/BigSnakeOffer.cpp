/*
 * Builds the offer page and connects it to its watchVideoPop2 component. The page holds a panel
 * with a title, a text, a picture of a snake and three buttons; the component receives the panel
 * and the two answer buttons, and presses reach it through a shared reference. Closing by the
 * corner button or the back key takes the same path, while declining has a handler of its own.
 */
#include "scenes/BigSnakeOffer.h"

#include <string>

#include "menu/watchVideoPop2.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuPieces.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/Widgets.h"

using platform::Button;
using platform::Color;
using platform::Engine;
using platform::Image;
using platform::Label;
using platform::Ref;
using platform::Transform;
using namespace widgets;

watchVideoPop2& buildBigSnakeOffer(Engine& e, Transform& canvas, const SnakeSkinMaterials& skins) {
  platform::Page& page = widgets::page(e, "watchVideoPop2", canvas);
  modalBackdrop(e, page);
  auto& offer = page.gameObject().addComponent<watchVideoPop2>();
  Image& pop = panel(e, "popUp", page.transform(), {.size = {620, 400}}, palette::panelSolid, 32);
  Transform& p = pop.transform();
  Label& title = label(e, "Title", p, {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {560, 60}}, "Start big!",
                       type::title - 4, palette::gold);
  title.outline = true;
  label(e, "Text", p, {.anchor = {0.5f, 1}, .position = {0, -92}, .size = {540, 70}},
        "Watch a short video and begin this match as a big snake.", type::body - 2, palette::text);
  // Entry 6 must be present and non-null in both the head and the band set, as both are read
  // without a check. The band colour is passed to miniSnake before the head colour.
  const Color c = skins.head[6]->color, b = skins.band[6]->color;
  miniSnake(e, p, {-170, 10}, {170, 10}, 11, 52, b, c);
  // The two answers differ in width, so they are not placed evenly about the middle: yes spans x
  // -268 to 28 and no spans 53 to 263, which leaves 25 between them. Widening either one means
  // moving its neighbour.
  Button& yes = button(e, "yesBtn", p, {.anchor = {0.5f, 0}, .position = {-120, 36}, .size = {296, 84}},
                       {.face = palette::gold, .radius = 42});
  Label& yesText = caption(e, yes.transform(), std::string(menuart::kPlay) + "  Watch video", type::body + 2,
                           Color::hex(0x3A2400));
  // Keeps the play sign and the words on one line.
  yesText.wordWrap = false;
  Button& no = button(e, "noBtn", p, {.anchor = {0.5f, 0}, .position = {158, 36}, .size = {210, 84}},
                      {.face = palette::cover, .caption = "No thanks", .radius = 42});
  Button& close = button(e, "closeBtn", p, {.anchor = {1, 1}, .position = {-18, -18}, .size = {64, 64}},
                         {.face = palette::danger, .radius = 32});
  iconLabel(e, close.transform(), menuart::kCross, 30, palette::white);
  offer.popUp = &pop.gameObject();
  offer.yesBtn = &yes.gameObject();
  offer.noBtn = &no.gameObject();
  const Ref<watchVideoPop2> self(&offer);
  onClick(yes, self, [](watchVideoPop2& o) { o.yesClick(); });
  onClick(no, self, [](watchVideoPop2& o) { o.noClick(); });
  onClick(close, self, [](watchVideoPop2& o) { o.close(); });
  // Back closes the offer and does not count as pressing "No thanks", which calls noClick.
  page.onBack = callOn(self, [](watchVideoPop2& o) { o.close(); });

  page.addEntrance(platform::slideFrom(&pop.gameObject(), platform::kAxisY, {0.0f, -1000.0f, 0.0f}, 0.5f));
  page.addEntrance(platform::growFromNothing(&yes.gameObject(), 0.4f, 0.3f));
  page.addEntrance(platform::growFromNothing(&no.gameObject(), 0.3f, 0.5f));
  return offer;
}
