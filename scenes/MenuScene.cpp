/*
 * Assembles the menu scene in one pass: the shared helpers first, then the showcase world, then
 * the canvas with its pages. One set of skin materials, made up front, colours the world's snakes,
 * the menu, the help page and the offer. The menu component comes into being halfway through, so
 * the snakes made before it and the offer and loading cover made after it are all linked to it in
 * buildMenuScene.
 */
#include "scenes/MenuScene.h"

#include <array>
#include <string>
#include <vector>

#include "menu/BackButton.h"
#include "menu/menuPageHandler.h"
#include "menu/watchVideoPop2.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/Adverts.h"
#include "scenes/BigSnakeOffer.h"
#include "scenes/HelpPage.h"
#include "scenes/MenuPage.h"
#include "scenes/SettingsPage.h"
#include "scenes/ShowcaseWorld.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
#include "scenes/Widgets.h"
#include "showcase/ShowcaseArea.h"
#include "showcase/snakeDummy.h"

using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Ref;
using platform::SpriteFactory;
using platform::Transform;
using platform::Vector3;
using namespace widgets;

namespace {

constexpr int kMenuQualityLevel = 1;
// Sizes the three tables in buildWorld. Raising it without adding entries still compiles, but the
// extra snakes get zeros: the origin as start and no segments. Each snake also takes the skin of
// its own index, so at least this many skins are needed.
constexpr int kShowcaseSnakes = 7;
constexpr int kShowcaseFood = 90;

std::vector<Ref<GameObject>> buildWorld(Engine& e, const SnakeSkinMaterials& skins) {
  std::vector<Ref<GameObject>> snakes;
  const ShowcaseArea& area = kMenuArea;
  // Spread over the field, each heading its own way; the first is the camera's.
  constexpr std::array<Vector3, kShowcaseSnakes> kStarts{{
      {160.0f, 0.0f, -30.0f},
      {95.0f, 0.0f, 20.0f},
      {250.0f, 0.0f, -90.0f},
      {300.0f, 0.0f, 30.0f},
      {70.0f, 0.0f, -120.0f},
      {210.0f, 0.0f, 50.0f},
      {340.0f, 0.0f, -140.0f},
  }};
  constexpr std::array<float, kShowcaseSnakes> kHeadings{{70.0f, 150.0f, -40.0f, 230.0f, 20.0f, 110.0f, 300.0f}};
  constexpr std::array<int, kShowcaseSnakes> kLengths{{44, 34, 52, 30, 40, 26, 36}};
  for (int i = 0; i < kShowcaseSnakes; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The name is a temporary string, so its characters last only until this call returns.
    snakeDummy& snake = buildShowcaseSnake(e, ("showcaseSnake" + std::to_string(i)).c_str(),
                                           {.head = kStarts[k],
                                            .heading = kHeadings[k],
                                            .segments = kLengths[k],
                                            .spacing = 1.0f,
                                            .rootScale = 2.5f,
                                            .speed = 5.0f,
                                            .head1 = skins.head[k],
                                            .body2 = skins.band[k]});
    snakes.emplace_back(&snake.gameObject());
  }
  // Food keeps 10 units from the field's edges. The end walls, centred 4 units in and 4 thick,
  // reach 6 units in, which leaves 4 units between a wall and the nearest food.
  buildShowcaseFood(e, kShowcaseFood, area.minX + 10.0f, area.maxX - 10.0f, area.minZ + 10.0f, area.maxZ - 10.0f);
  buildObstacle(e, {130.0f, 0.0f, -70.0f}, 9.0f);
  buildObstacle(e, {280.0f, 0.0f, -10.0f}, 9.0f);
  // Walls just inside the field's left and right ends turn a food-chasing snake's aim around.
  const float depth = area.maxZ - area.minZ;
  // A wall is placed by its centre, so one that spans the field's whole depth has to sit at the
  // average of the two z limits.
  const float midZ = (area.maxZ + area.minZ) * 0.5f;
  buildMirrorWall(e, {area.minX + 4.0f, 0.0f, midZ}, {4.0f, 20.0f, depth});
  buildMirrorWall(e, {area.maxX - 4.0f, 0.0f, midZ}, {4.0f, 20.0f, depth});
  // Comes after the loop because the camera needs an existing snake to follow; front() relies on
  // there being at least one.
  buildShowcaseCamera(e, snakes.front()->getComponent<snakeDummy>(), {.height = 120.0f});
  return snakes;
}

GameObject& buildLoading(Engine& e, Transform& canvasRoot) {
  Image& coverImage = dimmer(e, "loadingImg", canvasRoot, palette::cover, true);
  label(e, "Text", coverImage.transform(), {.position = {0, -40}, .size = {600, 60}}, "Loading...", type::heading - 2,
        palette::muted);
  image(e, "Ring", coverImage.transform(), {.position = {0, 50}, .size = {84, 84}}, SpriteFactory::ring(128, 14),
        palette::accent);
  return coverImage.gameObject();
}

}  // namespace

void buildMenuScene(Engine& e) {
  (void)ensureAdManager(e);  // a scene started directly, without the launch screen
  e.createObject("BackButton").addComponent<BackButton>();
  (void)addSoundPlayers(e, SoundScene::Menu);
  // Without a render module the quality level is left alone and the rest of the scene is still
  // built.
  if (auto* render = e.findModule<platform::RenderModule>()) render->setQualityLevel(kMenuQualityLevel);

  const SnakeSkinMaterials skins = snakeSkinMaterials(platform::MaterialPattern::Solid);
  std::vector<Ref<GameObject>> snakes = buildWorld(e, skins);

  Transform& root = canvas(e, "Canvas").transform();
  menuPageHandler& menu = buildMenuPage(e, root, skins);
  // Hands the list over, leaving the local one empty; anything else that needs the snakes must
  // read them before this line.
  menu.snakes = std::move(snakes);
  buildHelpPage(e, root, skins);
  buildSettingsPage(e, root);
  watchVideoPop2& offer = buildBigSnakeOffer(e, root, skins);
  // The offer is built after the menu, so this link can only be set here and not inside
  // buildMenuPage.
  menu.watchvideopoup = &offer.gameObject();
  menu.loadingImg = &buildLoading(e, root);
}
