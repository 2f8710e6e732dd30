/*
 * Shows interface widgets over a small animated world. buildWorld places a camera above a row of
 * pulsing balls and a row of glowing sprites; buildInterface lays a card of controls and a popup
 * page on a canvas. Nothing here is updated by hand: after the build, looping tweens and click
 * listeners do the work. The callbacks hold Refs to the widgets they change, and do nothing once
 * such a widget is gone.
 */
#include "demos/WidgetDemo.h"

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Page.h"
#include "platform/ui/Toggle.h"
#include "scenes/Widgets.h"

using namespace platform;
using namespace widgets;

namespace {

void buildWorld(Engine& e) {
  GameObject& camObject = e.createObject("Main Camera");
  camObject.transform().setPosition({0.0f, 30.0f, 0.0f});
  camObject.transform().setEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
  camObject.addComponent<Camera>().isMain = true;

  const Color colours[] = {palette::danger, palette::gold, palette::accent, palette::violet, palette::neon};
  for (int i = 0; i < 5; ++i) {
    GameObject& ball = e.createObject("Ball");
    // The row runs from x -2 to 20, mostly to the right of the camera at x 0, while the card sits
    // at the upper left.
    ball.transform().setPosition({-2.0f + 5.5f * static_cast<float>(i), 0.0f, 4.0f});
    auto& mesh = ball.addComponent<MeshRenderer>();
    mesh.material = Material::make("ball", colours[i], Color::white(), MaterialPattern::Stripes);
    mesh.setBoundsRadius(2.0f);
    // The delays grow from 0 to 0.6 s along the row, so the balls swell one after another like a
    // wave instead of together.
    Tween::scale(ball, {1.25f, 1.25f, 1.25f}, 0.8f)
        .setEase(Ease::EaseInOutQuad)
        .setLoopPingPong()
        .setDelay(0.15f * static_cast<float>(i));
  }
  for (int i = 0; i < 8; ++i) {
    GameObject& glow = e.createObject("Pellet");
    glow.transform().setPosition({-2.0f + 3.2f * static_cast<float>(i), 0.0f, -4.0f});
    auto& sprite = glow.addComponent<SpriteRenderer>();
    // There are eight sprites and five colours, so the index wraps and the last three repeat the
    // first three colours.
    sprite.tint = colours[i % 5];
    sprite.additive = true;
    sprite.setBoundsRadius(0.8f);
  }
}

void buildInterface(Engine& e) {
  Transform& root = canvas(e, "Canvas").transform();
  // The offset counts from the anchor, here the upper-left corner, and y points up, so -24 moves
  // the card down into view.
  Image& card = panel(e, "Panel", root, {.anchor = {0, 1}, .position = {24, -24}, .size = {440, 440}});
  Transform& c = card.transform();
  label(e, "Title", c, {.anchor = {0.5f, 1}, .position = {0, -16}, .size = {400, 56}}, "Twistrel", type::title - 8,
        palette::gold);

  // A button counting its clicks.
  Button& clicker = button(e, "ClickButton", c, {.anchor = {0.5f, 1}, .position = {0, -92}, .size = {360, 72}},
                           {.caption = "Clicks: 0"});
  // The count has to outlive this function, so the listener shares ownership of it; copies of the
  // listener would also go on with the same count.
  auto count = std::make_shared<int>(0);
  clicker.onClick.addListener([count, text = Ref<Label>(clicker.gameObject().getComponentInChildren<Label>())] {
    ++*count;
    if (text) text->setText("Clicks: " + std::to_string(*count));
  });

  toggle(e, "SoundToggle", c, {.anchor = {0.5f, 1}, .position = {0, -184}, .size = {360, 64}}, "Sound", true);
  inputField(e, "NameField", c, {.anchor = {0.5f, 1}, .position = {0, -268}, .size = {360, 64}}, "Your name", 12);

  // A ring filling and emptying.
  Image& fill = ring(e, "Ring", c, {.anchor = {0.5f, 0}, .position = {-110, 48}, .size = {72, 72}}, 9.0f);
  // Two seconds to fill and two to empty, over and over; the tween belongs to the ring's own
  // object.
  Tween::value(fill.gameObject(), 0.0f, 1.0f, 2.0f).setLoopPingPong().setOnUpdate([img = Ref<Image>(&fill)](float v) {
    if (img) img->setFillAmount(v);
  });

  // A popup page: opened by the card's button, closed by its own.
  Page& pop = page(e, "DemoPopup", root);
  modalBackdrop(e, pop);
  Image& popCard = panel(e, "Card", pop.transform(), {.size = {520, 260}}, palette::panelSolid, 28);
  label(e, "Title", popCard.transform(), {.anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 56}}, "A page",
        type::heading, palette::gold);
  Button& close = button(e, "closeBtn", popCard.transform(),
                         {.anchor = {0.5f, 0}, .position = {0, 30}, .size = {200, 68}},
                         {.face = palette::danger, .caption = "Close"});
  // The mask limits the slide to y, so the zeros for x and z in `from` have no effect: the card
  // rises from 1000 units below.
  pop.addEntrance({.target = &popCard.gameObject(),
                   .from = Vector3(0, -1000, 0),
                   .axes = kAxisY,
                   .time = 0.5f,
                   .ease = Ease::Spring});
  // Starts at 0.4 s, when the card's 0.5 s slide is nearly over, and ends at 0.8 s. The mask
  // leaves z alone.
  pop.addEntrance({.target = &close.gameObject(),
                   .property = PageProperty::Scale,
                   .from = Vector3(0, 0, 1),
                   .axes = kAxisX | kAxisY,
                   .time = 0.4f,
                   .delay = 0.4f,
                   .ease = Ease::Spring});
  // The card alone needs an exit, because the close button is its child and travels with it.
  pop.addExit({.target = &popCard.gameObject(),
               .to = Vector3(0, -1000, 0),
               .axes = kAxisY,
               .time = 0.4f,
               .ease = Ease::EaseInBack});
  // Made after the popup although it sits on the first card, because its listener needs `pop` to
  // exist.
  Button& opener = button(e, "OpenPopup", c, {.anchor = {0.5f, 0}, .position = {70, 52}, .size = {200, 64}},
                          {.face = palette::violet, .caption = "Popup"});
  opener.onClick.addListener([p = Ref<Page>(&pop)] {
    if (p) p->open();
  });
  close.onClick.addListener([p = Ref<Page>(&pop)] {
    if (p) p->close();
  });

  label(e, "Hint", root, {.anchor = {1, 0}, .position = {-24, 24}, .size = {600, 40}}, "F11 fullscreen · Esc back",
        type::small, palette::muted, TextAnchor::LowerRight);
}

}  // namespace

void buildWidgetDemo(Engine& e) {
  // The two halves pass nothing to each other, so one can be changed without touching the other.
  buildWorld(e);
  buildInterface(e);
}
