/*
 * Assembles a match from the run's settings and returns its manager, or an empty reference when
 * the arena cannot be built. The arena comes first because its failure ends the build; interface,
 * spawn points and the player's snake follow, then the manager, which is given references to all
 * of these. Hud carries the interface's handles from the builders to wireManager. Camera,
 * direction arrow and marker come after the snake they depend on. Joystick events reach whatever
 * snake the manager holds when they arrive.
 */
#include "scenes/GameScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "match/MatchSettings.h"
#include "match/NameLabels.h"
#include "menu/BackButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Color.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteFactory.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Adverts.h"
#include "scenes/ArenaScene.h"
#include "scenes/CaptureSharePopup.h"
#include "scenes/ClosingPages.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/MatchOverlays.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
#include "scenes/Widgets.h"
#include "snake/Snake.h"
#include "snake/SnakeGhosting.h"
#include "snake/SnakeHead.h"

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

namespace {

// The player's spawn points, inside the arena of every mode.
constexpr std::array<Vector3, 6> kSpawnPoints{{
    {0.0f, 0.0f, 0.0f},
    {-160.0f, 0.0f, -110.0f},
    {160.0f, 0.0f, 110.0f},
    {-160.0f, 0.0f, 110.0f},
    {160.0f, 0.0f, -110.0f},
    {0.0f, 0.0f, -160.0f},
}};

// Set again at each scene build, so a match starts from it whatever level the last one reached.
// Without a render module the step is skipped.
constexpr int kMatchQualityLevel = 1;

// ---- the interface ------------------------------------------------------------------------

using namespace widgets;

// What the builders leave for wireManager to copy into the manager. An entry stays empty until its
// builder has run, so the wiring has to wait for buildInterface to return.
struct Hud {
  JoystickWidgets controls;
  MatchOverlays overlays;
  Ref<GameObject> noNetPopObj, noNetPop;
  Ref<GameObject> loadingImg;
};

// noNetPopObj is the whole cover and noNetPop only the card inside it, so switching off the first
// hides both, while the second can be handled apart from the backdrop.
void buildNoNet(Engine& e, Transform& root, Hud& hud) {
  GameObject& pop = cover(e, "noNetPopObj", root);
  dimmer(e, "Backdrop", pop.transform(), palette::dim, true);
  Image& card = panel(e, "noNetPop", pop.transform(), {.size = {520, 200}}, palette::panelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}, "No connection",
        type::heading, palette::danger);
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 40}, .size = {480, 60}},
        "Going back to the menu...", type::label + 2, palette::muted);
  hud.noNetPopObj = &pop;
  hud.noNetPop = &card.gameObject();
}

void buildLoading(Engine& e, Transform& root, Hud& hud) {
  Image& coverImage = dimmer(e, "loadingImg", root, palette::cover, true);
  label(e, "Text", coverImage.transform(), {.position = {0, -40}, .size = {600, 60}}, "Loading...", type::heading - 2,
        palette::muted);
  image(e, "Ring", coverImage.transform(), {.position = {0, 50}, .size = {84, 84}}, SpriteFactory::ring(128, 14),
        palette::accent);
  hud.loadingImg = &coverImage.gameObject();
}

Hud buildInterface(Engine& e) {
  Hud hud;
  // Every widget keeps inside the safe area; the backdrops and covers reach under the notch.
  Transform& root = safeArea(e, "SafeArea", canvas(e, "Canvas").transform()).transform();
  // The controls first: their touch area lies under every later widget.
  hud.controls = buildJoystickWidgets(e, root);
  hud.overlays = buildMatchOverlays(e, root);
  buildNoNet(e, root, hud);
  buildClosingPages(e, root);
  // Last, so that its cover lies over every other widget of this canvas, the closing pages
  // included.
  buildLoading(e, root, hud);
  return hud;
}

// The name lists are moved into the manager and must not be read by the caller afterwards. The
// call therefore has to follow buildArena, which is handed the same settings.
void wireManager(GameManagerWrendle& gm, const Hud& hud, const Arena& arena, NameLists&& names) {
  gm.onlinePlayerNamesListNew = std::move(names.online.names);
  gm.offlinePlayerNamesListNew = std::move(names.offline.names);
  gm.loadingImg = hud.loadingImg;
  gm.noNetPopObj = hud.noNetPopObj;
  gm.noNetPop = hud.noNetPop;
  gm.BoosterBtn = hud.controls.BoosterBtn;
  gm.boosterFillBar = hud.controls.boosterFillBar;
  gm.EndPathNormal = arena.endPathNormal;
  gm.EndPathBattleMode = arena.endPathBattleMode;
  connectMatchOverlays(gm, hud.overlays, arena.population.get());
}

}  // namespace

Ref<GameManagerWrendle> buildGameScene(Engine& e) {
  registerSnakeLayers();
  // Matches start at quality 1; a player's snake past 4000 points raises it to 2.
  if (auto* render = e.findModule<platform::RenderModule>()) render->setQualityLevel(kMatchQualityLevel);
  // The battle's snakes show on its map.
  const MatchKind kind = matchRun().settings.kind;
  // Asks for the minimap trait rather than for one kind, so any kind with a minimap gets icons.
  // Computer snakes take the icon made with false, the player's snake the one made with true.
  const bool battle = traitsOf(kind).minimap;
  ArenaSceneSettings arenaSettings;
  arenaSettings.kind = kind;
  arenaSettings.names = loadNameLists();
  if (battle) arenaSettings.computerSnake.mapIcon = mapIconTemplate(false);
  std::string problem;
  const Arena arena = buildArena(e, arenaSettings, &problem);
  // The reason goes to the scene system and the caller gets an empty reference, which it has to
  // test for. Returning here means no interface, player's snake or manager is made.
  if (!arena) {
    e.scenes().refuse(problem);
    return {};
  }

  (void)ensureAdManager(e);  // a match started directly, without the launch screen
  Hud hud = buildInterface(e);
  // The popup stack and the back key (after the interface, whose canvas brings the key); one
  // survives from scene to scene.
  e.createObject("BackButton").addComponent<BackButton>();
  (void)BackButton::CurrentlyOpenedPopups.ref();  // the stack made now, not when a popup first wakes in play
  const SoundPlayers sound = addSoundPlayers(e, SoundScene::Game);

  GameObject& spawnRoot = e.createObject("PlayerSpawnPoints");
  std::vector<Ref<Transform>> spawns;
  for (std::size_t i = 0; i < kSpawnPoints.size(); ++i) {
    GameObject& p = e.createObject("SpawnPoint" + std::to_string(i), &spawnRoot.transform());
    p.transform().setPosition(kSpawnPoints[i]);
    spawns.emplace_back(&p.transform());
  }

  // Inactive until the manager's set-up activates it, after the spawn points are known.
  SnakeTemplateSettings playerSettings;
  playerSettings.player = true;
  if (battle) playerSettings.mapIcon = mapIconTemplate(true);
  Snake& player = spawnSnake(e, playerSettings, kSpawnPoints[0]);
  // Written before the manager exists, so the value is in place when the snake is activated.
  player.startingPoints = kPlayerStartingPoints;
  player.gameObject().setActive(false);

  auto& gm = e.createObject("GameManager").addComponent<GameManagerWrendle>();
  installSnakeSkins(gm);
  gm.gameObject().addComponent<SnakeGhosting>();
  wireManager(gm, hud, arena, std::move(arenaSettings.names));
  connectMatch(gm, hud.controls.joystick.get());
  // The snake and its spawn points are assigned only after the component was added, so the
  // manager's set-up must not run before these lines have.
  gm.playerSnake = &player.gameObject();
  gm.myPlayerSpawnPoses = spawns;
  gm.playerBoosterSound = sound.loopSource;
  (void)buildCaptureSharePopup(e, &gm);

  // After the player's snake: the late steps then read the head's new position.
  buildFollowCamera(e, kSpawnPoints[0]);
  buildDirectionArrow(e, player);
  if (SnakeHead* head = player.SnakeHead.get()) buildPlayerMarker(e, head->transform());

  // Names under the interface, over the world.
  GameObject& names = cover(e, "NameLabels", canvas(e, "NameCanvas", -10).transform());
  names.addComponent<NameLabels>();

  return &gm;
}

// The joystick may be null, and then only the match news is connected. The listener captures a Ref
// and checks it, because it is stored with the joystick and could be called when the manager is
// gone. It asks for the snake at each event, so a snake assigned later is followed, and with none
// the event is ignored.
void connectMatch(GameManagerWrendle& manager, Virtualjoystick* joystick) {
  connectMatchNews(manager);
  const Ref<GameManagerWrendle> gm(&manager);
  if (joystick)
    joystick->directionArrowShown.addListener([gm](bool shown) {
      Snake* player = gm ? gm->MysnakeComponent.get() : nullptr;
      if (!player) return;
      if (shown) {
        player->ShowDirectionArrowObj();
      } else {
        player->HideDirectionArrowObj();
      }
    });
}
