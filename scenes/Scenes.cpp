#include "scenes/Scenes.h"

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"
#include "platform/time/Tween.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeDemoScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

// ---- widget builders for the demonstration ---------------------------------------------

struct Place {
  Vector2 anchor{0.5f, 0.5f};  // anchorMin = anchorMax = pivot
  Vector2 position{};
  Vector2 size{100.0f, 100.0f};
};

GameObject& widget(Engine& e, const char* name, Transform& parent, const Place& p) {
  GameObject& o = e.createObject(name, &parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = p.anchor;
  rt.sizeDelta = p.size;
  rt.setAnchoredPosition(p.position);
  return o;
}

Image& panel(Engine& e, const char* name, Transform& parent, const Place& p, Color colour) {
  GameObject& o = widget(e, name, parent, p);
  auto& img = o.addComponent<Image>();
  img.sprite = SpriteFactory::roundedRect(64, 64, 20);
  img.setColor(colour);
  return img;
}

Label& label(Engine& e, const char* name, Transform& parent, const Place& p, const char* text, int size,
             TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject& o = widget(e, name, parent, p);
  auto& l = o.addComponent<Label>();
  l.setText(text);
  l.fontSize = size;
  l.alignment = align;
  l.raycastTarget = false;
  return l;
}

// A label filling its parent.
Label& caption(Engine& e, Transform& parent, const char* text, int size, TextAnchor align = TextAnchor::MiddleCenter) {
  Label& l = label(e, "Text", parent, {}, text, size, align);
  l.gameObject().getComponent<RectTransform>()->stretchToParent();
  return l;
}

const Color kPanel = Color::hex(0x16233F, 0.85f);
const Color kAccent = Color::hex(0x2EC4B6);
const Color kGold = Color::hex(0xFFC845);

void buildWorld(Engine& e) {
  GameObject& camObject = e.createObject("Main Camera");
  camObject.transform().setPosition({0.0f, 30.0f, 0.0f});
  camObject.transform().setEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
  auto& camera = camObject.addComponent<Camera>();
  camera.isMain = true;

  const Color colours[] = {Color::hex(0xFF4D6D), Color::hex(0xFFC845), Color::hex(0x2EC4B6), Color::hex(0x7B61FF),
                           Color::hex(0x4CC9F0)};
  for (int i = 0; i < 5; ++i) {
    GameObject& ball = e.createObject("Ball");
    ball.transform().setPosition({-2.0f + 5.5f * static_cast<float>(i), 0.0f, 4.0f});
    auto& mesh = ball.addComponent<MeshRenderer>();
    mesh.material = Material::make("ball", colours[i], Color::white(), MaterialPattern::Stripes);
    mesh.setBoundsRadius(2.0f);
    Tween::scale(ball, {1.25f, 1.25f, 1.25f}, 0.8f).setEase(Ease::EaseInOutQuad).setLoopPingPong().setDelay(0.15f * static_cast<float>(i));
  }
  for (int i = 0; i < 8; ++i) {
    GameObject& glow = e.createObject("Pellet");
    glow.transform().setPosition({-2.0f + 3.2f * static_cast<float>(i), 0.0f, -4.0f});
    auto& sprite = glow.addComponent<SpriteRenderer>();
    sprite.tint = colours[i % 5];
    sprite.additive = true;
    sprite.setBoundsRadius(0.8f);
  }
}

void buildInterface(Engine& e) {
  GameObject& canvasObject = e.createObject("Canvas");
  canvasObject.addComponent<Canvas>();
  Transform& root = canvasObject.transform();

  Image& card = panel(e, "Panel", root, {.anchor = {0, 1}, .position = {24, -24}, .size = {440, 420}}, kPanel);
  Transform& c = card.transform();
  label(e, "Title", c, {.anchor = {0.5f, 1}, .position = {0, -16}, .size = {400, 56}}, "Twistrel", 44).setColor(kGold);

  // A button counting its clicks.
  Image& buttonImage = panel(e, "ClickButton", c, {.anchor = {0.5f, 1}, .position = {0, -92}, .size = {360, 72}}, kAccent);
  auto& button = buttonImage.gameObject().addComponent<Button>();
  Label& clicks = caption(e, buttonImage.transform(), "Clicks: 0", 30);
  clicks.outline = true;
  auto count = std::make_shared<int>(0);
  button.onClick.addListener([count, text = Ref<Label>(&clicks)] {
    ++*count;
    if (text) text->setText("Clicks: " + std::to_string(*count));
  });

  // A toggle with its check mark.
  GameObject& toggleObject = widget(e, "SoundToggle", c, {.anchor = {0.5f, 1}, .position = {0, -184}, .size = {360, 64}});
  auto& box = panel(e, "Box", toggleObject.transform(), {.anchor = {0, 0.5f}, .position = {0, 0}, .size = {56, 56}},
                    Color::hex(0x0B1426));
  auto& mark = panel(e, "Mark", box.transform(), {.size = {32, 32}}, kAccent);
  mark.raycastTarget = false;
  // The caption takes presses too, so the whole row switches.
  label(e, "ToggleText", toggleObject.transform(), {.anchor = {1, 0.5f}, .size = {290, 56}}, "Sound", 30,
        TextAnchor::MiddleLeft)
      .raycastTarget = true;
  auto& toggle = toggleObject.addComponent<Toggle>();
  toggle.targetGraphic = &box;
  toggle.graphic = &mark;
  toggle.setIsOnWithoutNotify(true);

  // A name field with a limit and a placeholder.
  Image& fieldImage = panel(e, "NameField", c, {.anchor = {0.5f, 1}, .position = {0, -268}, .size = {360, 64}},
                            Color::hex(0x0B1426));
  auto& field = fieldImage.gameObject().addComponent<InputField>();
  field.characterLimit = 12;
  Label& typed = caption(e, fieldImage.transform(), "", 28, TextAnchor::MiddleLeft);
  typed.gameObject().getComponent<RectTransform>()->sizeDelta = {-32, 0};
  Label& hint = caption(e, fieldImage.transform(), "Your name", 28, TextAnchor::MiddleLeft);
  hint.gameObject().getComponent<RectTransform>()->sizeDelta = {-32, 0};
  hint.setColor(Color(1, 1, 1, 0.4f));
  field.textComponent = &typed;
  field.placeholder = &hint;

  // A radial ring filling and emptying, and a corner label.
  GameObject& ringObject = widget(e, "Ring", c, {.anchor = {0.5f, 0}, .position = {0, 24}, .size = {64, 64}});
  auto& ring = ringObject.addComponent<Image>();
  ring.sprite = SpriteFactory::ring(128, 14);
  ring.fillMethod = FillMethod::Radial;
  ring.setColor(kGold);
  Tween::value(ringObject, 0.0f, 1.0f, 2.0f).setLoopPingPong().setOnUpdate([img = Ref<Image>(&ring)](float v) {
    if (img) img->setFillAmount(v);
  });
  label(e, "Hint", root, {.anchor = {1, 0}, .position = {-24, 24}, .size = {600, 40}},
        "F11 fullscreen · Esc back", 22, TextAnchor::LowerRight)
      .setColor(Color(1, 1, 1, 0.6f));
}

void buildDemo(Engine& e) {
  buildWorld(e);
  buildInterface(e);
}

}  // namespace

void registerScenes(Engine& engine) {
  engine.scenes().add("Demo", buildDemo);
  registerSnakeDemoScene(engine);
  registerGameScene(engine);
}
