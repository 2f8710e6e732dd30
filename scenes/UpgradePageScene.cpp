/*
 * Builds the skin shop: a 3D stage with a wandering preview snake, and over it a canvas with the
 * coin total, browse arrows and the buy, select and share buttons. buildStage() makes the world
 * part first and returns the handles the page needs. The scene builder then creates the widgets
 * and stores them in the fields of two components: upgradePage, which gets browsing, closing and
 * the video button, and spinnerUnlockCheck, which gets the three skin buttons. Click handlers and
 * entrance animations are attached last, when the objects they refer to exist.
 */
#include "scenes/UpgradePageScene.h"

#include <string>

#include "menu/BackButton.h"
#include "menu/spinnerUnlockCheck.h"
#include "menu/upgradePage.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "scenes/Adverts.h"
#include "scenes/MenuArt.h"
#include "scenes/ShowcaseWorld.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
#include "scenes/Widgets.h"
#include "showcase/BurstOnEnable.h"
#include "showcase/SnakeAnimation.h"
#include "showcase/snakeDummy.h"
#include "showcase/snakeHeadDummy.h"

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
using platform::Vector3;
using namespace widgets;

namespace {

constexpr int kPageQualityLevel = 2;  // the preview is close: ball shadows on
constexpr int kPreviewSegments = 14;
// Both the length of a path piece and the distance between pieces, so the rows of lights run on
// without a gap.
constexpr float kPathStep = 47.3f;
// Height from which the preview drops in the change animation, in its local y.
constexpr float kHop = 8.0f;
constexpr int kPathLights = 5;           // per edge of a path piece
constexpr float kPathHalfWidth = 22.0f;  // how high the preview hops on a skin change

// What buildStage() hands over for the page's fields. `effect` stays empty when the snake has no
// head.
struct Stage {
  snakeDummy* snake = nullptr;
  std::vector<Ref<GameObject>> path;
  Ref<GameObject> effect;
};

// Creates the runway, the preview snake with its change animation and burst, and the camera. The
// snake is built before the effect, which hangs on its head. The preview starts with the first
// skin, so both material lists need at least one entry.
Stage buildStage(Engine& e, const SnakeSkinMaterials& skins) {
  Stage stage;
  // Three path pieces, each a stretch of the preview's runway marked by lights along both edges.
  auto light = std::make_shared<platform::Sprite>(*SpriteFactory::glow(32));
  // Set on a copy, so the sprite that glow() returned keeps its own scale. The one copy is shared
  // by all 30 lights (3 pieces, 5 a side, 2 sides).
  light->pixelsPerUnit = 32.0f / 3.0f;  // three units across
  GameObject& path = e.createObject("Path");
  for (int i = 0; i < 3; ++i) {
    GameObject& piece = e.createObject("pathObj" + std::to_string(i), &path.transform());
    // The pieces lie at z = 47.3, 0 and -47.3, in the order in which the page receives them.
    piece.transform().setPosition({0.0f, 0.0f, kPathStep * static_cast<float>(1 - i)});
    for (int k = 0; k < kPathLights; ++k) {
      // Lights run from -23.65 to 14.19 in steps of 9.46. The last step is left out because the
      // next piece's first light is there: 47.3 - 23.65 = 23.65, again 9.46 further on.
      const float z = kPathStep * (static_cast<float>(k) / static_cast<float>(kPathLights) - 0.5f);
      // One light on each edge, 22 units to either side of the middle.
      for (float x : {-kPathHalfWidth, kPathHalfWidth}) {
        GameObject& dot = e.createObject("Light", &piece.transform());
        dot.transform().setLocalPosition({x, 0.0f, z});
        auto& r = dot.addComponent<platform::SpriteRenderer>();
        r.sprite = light;
        r.tint = palette::accent.withAlpha(0.55f);
        r.additive = true;
        // Half of the sprite's three units.
        r.setBoundsRadius(1.5f);
        r.sortingOrder = -5;
      }
    }
    stage.path.emplace_back(&piece);
  }

  snakeDummy& snake = buildShowcaseSnake(e, "snakeObj",
                                         {.head = {0.0f, 0.0f, 10.0f},
                                          .heading = 30.0f,
                                          .segments = kPreviewSegments,
                                          .spacing = 1.6f,
                                          .rootScale = 3.0f,
                                          .speed = 3.0f,
                                          .head1 = skins.head[0],
                                          .body2 = skins.band[0]});
  // The change animation: a hop toward the camera and a bouncing drop back onto the stage.
  auto& clip = snake.gameObject().addComponent<SnakeAnimation>();
  // Only y is animated: from 8 down to 0 in 0.4 s, with the bounce at the end.
  clip.clip.push_back({.property = platform::PageProperty::LocalPosition,
                       .from = Vector3(0.0f, kHop, 0.0f),
                       .axes = platform::kAxisY,
                       .time = 0.4f,
                       .ease = platform::Ease::EaseOutBounce,
                       .rest = Vector3::zero()});
  stage.snake = &snake;

  // The effect is a child of the head, so the burst appears wherever the snake has wandered.
  if (snakeHeadDummy* head = snake.SnakeHead.get()) {
    GameObject& effect = e.createObject("snakeChangeEffect", &head->transform());
    auto& burst = effect.addComponent<platform::ParticleBurst>(64);
    burst.color = palette::gold;
    burst.speed = 22.0f;
    burst.lifetime = 0.8f;
    burst.particleSize = 2.4f;
    burst.sortingOrder = 100;
    effect.addComponent<BurstOnEnable>().count = 48;
    stage.effect = &effect;
  }
  // Over the middle of the stage, which the preview wanders: it stays in view.
  buildShowcaseCamera(e, nullptr, {.height = 104.0f});
  return stage;
}

Button& roundButton(Engine& e, const char* name, Transform& parent, const Place& p, const char* glyph, int size,
                    Color face, Color ink) {
  // A corner radius of half the height makes a square button a circle: 76 high gives 38.
  Button& b = button(e, name, parent, p, {.face = face, .radius = static_cast<int>(p.size.y * 0.5f)});
  Label& icon = caption(e, b.transform(), glyph, size, ink);
  icon.gameObject().setName("Icon");
  icon.wordWrap = false;
  return b;
}

// The arrow image is the button's own graphic, so the press tint colours the arrow itself and
// there is no face behind it.
Button& browseButton(Engine& e, const char* name, Transform& parent, const Place& p) {
  Image& arrow = image(e, name, parent, p, menuart::chevron(160), palette::white, true);
  auto& b = arrow.gameObject().addComponent<Button>();
  b.targetGraphic = &arrow;
  b.pressedColor = Color(0.75f, 0.9f, 1.0f, 1.0f);
  return b;
}

}  // namespace

// Fills an engine with the whole scene. The order matters: materials before the stage, the stage
// before the page's fields, and every widget before the handlers and entrances that point to it.
void buildUpgradePageScene(Engine& e) {
  (void)ensureAdManager(e);  // a scene started directly, without the launch screen
  e.createObject("BackButton").addComponent<BackButton>();
  (void)addSoundPlayers(e, SoundScene::Menu);
  // An engine without a render module skips this and still gets the rest of the scene.
  if (auto* render = e.findModule<platform::RenderModule>()) render->setQualityLevel(kPageQualityLevel);

  const SnakeSkinMaterials skins = snakeSkinMaterials(platform::MaterialPattern::Solid);
  const Stage stage = buildStage(e, skins);

  Transform& canvasRoot = canvas(e, "Canvas").transform();
  platform::Page& screen = widgets::page(e, "upgradePage", canvasRoot);
  screen.startsShown = true;  // the scene's own screen
  GameObject& root = screen.gameObject();
  auto& page = root.addComponent<upgradePage>();
  Transform& r = root.transform();

  Label& title = label(e, "title", r, {.anchor = {0.5f, 1}, .position = {0, -28}, .size = {600, 70}}, "Skins",
                       type::title, palette::gold);
  title.outline = true;
  Button& back = roundButton(e, "backBtn", r, {.anchor = {0, 1}, .position = {28, -26}, .size = {76, 76}},
                             menuart::kBack, 40, palette::panel, palette::text);

  Image& coins = panel(e, "totalCoins", r, {.anchor = {1, 1}, .position = {-28, -30}, .size = {220, 60}},
                       palette::panel, 30);
  image(e, "CoinIcon", coins.transform(), {.anchor = {0, 0.5f}, .position = {10, 0}, .size = {44, 44}},
        menuart::coin(66));
  Label& coinsTxt = label(e, "coinsTxt", coins.transform(),
                          {.anchor = {0, 0.5f}, .position = {64, 0}, .size = {146, 50}}, "0", type::body + 2,
                          palette::gold, TextAnchor::MiddleLeft);
  // One line that shrinks to fit, so a large total stays inside the panel.
  coinsTxt.wordWrap = false;
  coinsTxt.bestFit = true;

  // The arrows are the buttons' own images, which the page whitens or dims; pivots in the middle,
  // where the page mirrors the previous-skin arrow.
  Button& prev = browseButton(e, "prevBtn", r,
                              {.anchor = {0, 0.5f}, .position = {90, 10}, .size = {110, 110}, .pivot = {0.5f, 0.5f}});
  Button& next = browseButton(e, "nextBtn", r,
                              {.anchor = {1, 0.5f}, .position = {-90, 10}, .size = {110, 110}, .pivot = {0.5f, 0.5f}});
  for (Button* b : {&prev, &next}) b->disabledColor = Color::white();  // dimmed by the page's own alpha

  // The page body that slides in: the buy / select buttons of the skin on show.
  GameObject& scroller = cover(e, "scroller", r);
  Image& bar = panel(e, "Bar", scroller.transform(), {.anchor = {0.5f, 0}, .position = {0, 28}, .size = {520, 120}},
                     palette::panel, 30);
  // Holder of the three skin buttons; its component gets them further down.
  GameObject& checks = widget(e, "spinnerUnlockCheck", bar.transform(), {.size = {480, 90}});
  auto& buttons = checks.addComponent<spinnerUnlockCheck>();
  Button& buy = button(e, "BuyBtn", checks.transform(), {.size = {300, 84}}, {.face = palette::gold, .radius = 42});
  // The coin and the price as one group about the middle, apart.
  Label& price = label(e, "Price", buy.transform(), {.anchor = {0, 0.5f}, .position = {130, 0}, .size = {150, 60}}, "0",
                       type::heading, Color::hex(0x3A2400), TextAnchor::MiddleLeft);
  // Keeps the price on one line beside the coin.
  price.wordWrap = false;
  image(e, "CoinIcon", buy.transform(), {.anchor = {0, 0.5f}, .position = {66, 0}, .size = {48, 48}},
        menuart::coin(72));
  Button& select = button(e, "SelectBtn", checks.transform(), {.size = {300, 84}},
                          {.face = palette::accent, .caption = "Select", .captionSize = type::heading, .radius = 42});
  Button& share = button(e, "shareBtn", checks.transform(), {.position = {0, 0}, .size = {300, 84}},
                         {.face = palette::neon, .caption = "Share to unlock", .radius = 42});
  // Buy, Select and Share have the same size and place in the holder, so they would cover each
  // other if shown together. Share starts hidden.
  share.gameObject().setActive(false);

  Button& video = button(e, "watchVideoBtn", r, {.anchor = {1, 0}, .position = {-28, 38}, .size = {264, 96}},
                         {.face = palette::violet, .radius = 30});
  Label& videoText = label(e, "Text", video.transform(), {.position = {0, 14}, .size = {240, 44}},
                           std::string(menuart::kPlay) + "  Watch video", type::body - 2, palette::white);
  videoText.outline = true;
  videoText.wordWrap = false;
  Label& earn = label(e, "videoEarnCoinsTxt", video.transform(), {.position = {0, -22}, .size = {240, 30}},
                      "for free coins", type::small, palette::gold);

  // The page works through these fields, so a widget that is renamed or replaced above must still
  // be assigned here.
  page.scroller = &scroller;
  page.prevBtn = &prev.gameObject();
  page.nextBtn = &next.gameObject();
  page.backBtn = &back.gameObject();
  page.watchVideoBtn = &video.gameObject();
  page.title = &title.gameObject();
  page.totalCoins = &coins.gameObject();
  page.coinsTxt = &coinsTxt;
  page.videoEarnCoinsTxt = &earn;
  // The page gets its own copy of the price list.
  page.spinnerPrices.assign(kSkinPrices.begin(), kSkinPrices.end());
  page.pathObj = stage.path;
  page.snakeMaterial1 = skins.head;
  page.snakeMaterial2 = skins.band;
  if (snakeDummy* snake = stage.snake) {
    page.snakeObj = &snake->gameObject();
    // Without a head the page's field keeps its default.
    if (const snakeHeadDummy* head = snake->SnakeHead.get()) page.snakeHead = head->snakeHeadObj;
    // Starts at 1, so piece 0 is left out. Empty references are skipped too, which means that
    // entry i of the page's list is piece i + 1 only when no piece is missing.
    for (std::size_t k = 1; k < snake->snakePieces.size(); ++k)
      if (Transform* piece = snake->snakePieces[k].get()) page.snakePieces.emplace_back(&piece->gameObject());
  }
  // Empty when the stage found no head to attach it to.
  page.snakeChangeEffect = stage.effect;
  buttons.BuyBtn = &buy.gameObject();
  buttons.SelectBtn = &select.gameObject();
  buttons.shareBtn = &share.gameObject();

  // The handlers capture nothing: each receives the page through this reference when it runs.
  const Ref<upgradePage> self(&page);
  onClick(back, self, [](upgradePage& p) { p.close(); });
  onClick(prev, self, [](upgradePage& p) { p.prevClick(); });
  onClick(next, self, [](upgradePage& p) { p.nextClick(); });
  onClick(video, self, [](upgradePage& p) { p.watchVideoBtnClick(); });
  // The screen's back action closes the page just as the back button does.
  screen.onBack = callOn(self, [](upgradePage& p) { p.close(); });
  // The body slides up into place from 300 units below in 0.4 s.
  screen.addEntrance(platform::slideFrom(&scroller, platform::kAxisY, {0.0f, -300.0f, 0.0f}, 0.4f));
  screen.addEntrance(platform::growFromNothing(&title.gameObject(), 0.4f, 0.3f));
  screen.addEntrance(platform::growFromNothing(&back.gameObject(), 0.4f, 0.5f));
  screen.addEntrance(platform::growFromNothing(&coins.gameObject(), 0.4f, 0.3f));
  // The previous-skin arrow is the next one mirrored.
  screen.addEntrance(platform::growFromNothing(&prev.gameObject(), 0.4f, 0.3f, {-1.0f, 1.0f, 1.0f}));
  screen.addEntrance(platform::growFromNothing(&next.gameObject(), 0.4f, 0.3f));
  // The skin buttons act on the unlock component, not on the page, so they need a reference of
  // their own.
  const Ref<spinnerUnlockCheck> check(&buttons);
  onClick(buy, check, [](spinnerUnlockCheck& c) { c.buySpinner(); });
  onClick(select, check, [](spinnerUnlockCheck& c) { c.selectSpinner(); });
  onClick(share, check, [](spinnerUnlockCheck& c) { c.shareClick(); });
}
