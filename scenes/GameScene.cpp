#include "scenes/GameScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "match/NameLabels.h"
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
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Adverts.h"
#include "scenes/ArenaScene.h"
#include "scenes/ClosingPages.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
#include "scenes/Widgets.h"
#include "snake/Snake.h"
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

constexpr int kMatchQualityLevel = 1;
constexpr int kLeaderboardRows = 6;  // five leading snakes and the player's own row
constexpr float kRowHeight = 30.0f;
constexpr float kPointsWidth = 70.0f;

template <class F>
void onClick(platform::Button& b, Ref<GameManagerWrendle> gm, F f) {
  b.onClick.addListener([gm, f] {
    if (GameManagerWrendle* m = gm.get()) f(*m);
  });
}

// ---- the interface ------------------------------------------------------------------------

using namespace widgets;
using platform::Page;
using platform::PageProperty;
using platform::kAxisX;
using platform::kAxisY;

struct Hud {
  JoystickWidgets controls;
  Ref<GameObject> pauseBtn, pausePop, pauseYes, pauseNo;
  Ref<GameObject> miniMap;
  Ref<GameObject> LBList;
  std::vector<Ref<GameObject>> rows, glows;
  Ref<Label> myPlayerRankTxt;
  Ref<Label> playTimeDisplay, challengeModeInfo;
  Ref<GameObject> challengeModeInfoPop;
  Ref<GameObject> captureBtn, capturedScreenshot;
  Ref<GameObject> battleModeUI, BattleWaitingObj;
  Ref<Label> totalSnakesTxt, totalSnakeKillsTxt;
  Ref<GameObject> ResumeCountDownUI;
  Ref<Label> waitingTime, countDownTxt;
  Ref<GameObject> noNetPopObj, noNetPop;
  Ref<GameObject> loadingImg;
};

// Buttons grow from nothing with a spring, as every page's buttons do.
void growIn(Page& page, GameObject& o, float time, float delay) {
  page.addEntrance({.target = &o, .property = PageProperty::Scale, .from = Vector3(0, 0, 1), .axes = kAxisX | kAxisY,
                    .time = time, .delay = delay, .ease = platform::Ease::Spring});
}

void buildPause(Engine& e, Transform& root, Hud& hud) {
  platform::Button& pause = button(e, "pauseBtn", root, {.anchor = {0, 1}, .position = {24, -24}, .size = {68, 68}},
                                   {.face = palette::panel, .radius = 20});
  for (float x : {-10.0f, 10.0f}) panel(e, "bar", pause.transform(), {.position = {x, 0}, .size = {10, 30}}, palette::text, 4);
  hud.pauseBtn = &pause.gameObject();

  // The match goes on behind the question, so it asks rather than announces a pause.
  Page& pop = page(e, "pausePop", root);
  modalBackdrop(e, pop);
  Image& card = panel(e, "Panel", pop.transform(), {.size = {500, 270}}, palette::panelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -26}, .size = {460, 54}}, "Leave this match?",
        type::heading, palette::gold);
  label(e, "Question", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -86}, .size = {460, 40}},
        "Your snake keeps moving meanwhile", type::small, palette::muted);
  platform::Button& yes = button(e, "pauseYesClick", card.transform(), {.anchor = {0.5f, 0}, .position = {-105, 28}, .size = {180, 68}},
                                 {.face = palette::danger, .caption = "Leave"});
  platform::Button& no = button(e, "pauseNoClick", card.transform(), {.anchor = {0.5f, 0}, .position = {105, 28}, .size = {180, 68}},
                                {.face = palette::accent, .caption = "Play on"});
  pop.addEntrance({.target = &card.gameObject(), .from = Vector3(0, -1000, 0), .axes = kAxisY, .time = 0.45f,
                   .ease = platform::Ease::Spring, .ignoreTimeScale = true});
  growIn(pop, yes.gameObject(), 0.35f, 0.2f);
  growIn(pop, no.gameObject(), 0.35f, 0.28f);
  hud.pausePop = &pop.gameObject();
  hud.pauseYes = &yes.gameObject();
  hud.pauseNo = &no.gameObject();
}

void buildLeaderboard(Engine& e, Transform& root, Hud& hud) {
  const float width = 290.0f;
  const float top = -48.0f;
  Page& board = page(e, "LBList", root);
  Image& list = panel(e, "Panel", board.transform(),
                      {.anchor = {1, 1}, .position = {-20, -20}, .size = {width, 60.0f + kRowHeight * kLeaderboardRows + 14.0f}},
                      palette::panel, 18);
  label(e, "Title", list.transform(), {.anchor = {0.5f, 1}, .position = {0, -10}, .size = {width, 30}}, "Leaderboard",
        type::small + 2, palette::gold);
  hud.LBList = &board.gameObject();

  // A row: its name label from `left`, its number (the label's first child) right-aligned at the
  // panel's right margin.
  auto row = [&](Transform& parent, int k, float y, float left) {
    char name[16];
    std::snprintf(name, sizeof name, "Glow%d", k);
    Image& glow = panel(e, name, parent, {.anchor = {0.5f, 1}, .position = {0, y}, .size = {width - 16, kRowHeight - 2}},
                        palette::accent.withAlpha(0.35f), 10);
    hud.glows.emplace_back(&glow.gameObject());
    glow.gameObject().setActive(false);
    std::snprintf(name, sizeof name, "Row%d", k);
    const float nameWidth = width - left - kPointsWidth - 18.0f;
    Label& text = label(e, name, parent, {.anchor = {0, 1}, .position = {left, y}, .size = {nameWidth, kRowHeight}}, "",
                        type::small - 1, palette::text, TextAnchor::MiddleLeft);
    text.wordWrap = false;
    text.bestFit = true;
    text.bestFitMinSize = 13;
    Label& points = label(e, "Points", text.transform(),
                          {.anchor = {1, 0.5f}, .position = {kPointsWidth, 0}, .size = {kPointsWidth, kRowHeight}, .pivot = {1, 0.5f}},
                          "", type::small - 1, palette::muted, TextAnchor::MiddleRight);
    points.wordWrap = false;
    hud.rows.emplace_back(&text.gameObject());
  };
  // Rows 0..4 each under their own slot, hidden as a whole when the match has fewer snakes.
  for (int k = 0; k + 1 < kLeaderboardRows; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "RowSlot%d", k);
    GameObject& slot = cover(e, name, list.transform());
    row(slot.transform(), k, top - kRowHeight * static_cast<float>(k), 16.0f);
  }
  // The player's own row, shown with its rank while the player is outside the top five.
  GameObject& own = cover(e, "OwnRankPanel", list.transform());
  const float y = top - kRowHeight * static_cast<float>(kLeaderboardRows - 1) - 8.0f;
  row(own.transform(), kLeaderboardRows - 1, y, 58.0f);
  Label& rank = label(e, "myPlayerRankTxt", own.transform(), {.anchor = {0, 1}, .position = {12, y}, .size = {40, kRowHeight}},
                      "20", type::small - 1, palette::gold, TextAnchor::MiddleLeft);
  rank.wordWrap = false;
  hud.myPlayerRankTxt = &rank;
  own.setActive(false);
  // Slides in from beyond the right edge and back out.
  board.addEntrance({.target = &list.gameObject(), .from = Vector3(width + 40.0f, 0, 0), .axes = kAxisX, .time = 0.45f,
                     .ease = platform::Ease::EaseOutQuad});
  board.addExit({.target = &list.gameObject(), .to = Vector3(width + 40.0f, 0, 0), .axes = kAxisX, .time = 0.3f,
                 .ease = platform::Ease::EaseInBack});
}

void buildChallengeWidgets(Engine& e, Transform& root, Hud& hud) {
  Image& clock = panel(e, "PlayTimeBox", root, {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {240, 56}}, palette::panel, 18);
  Label& time = caption(e, clock.transform(), "00:00", type::heading - 6);
  time.gameObject().setName("playTimeDisplay");
  time.outline = true;
  hud.playTimeDisplay = &time;

  GameObject& goalBox = widget(e, "ChallengeGoalBox", root, {.anchor = {0.5f, 1}, .position = {0, -82}, .size = {520, 36}});
  Label& goal = caption(e, goalBox.transform(), "", type::small + 2, palette::gold);
  goal.gameObject().setName("challengeModeInfo");
  goal.outline = true;
  hud.challengeModeInfo = &goal;

  // The introduction: the popup slides in over a dimmed arena and out again.
  GameObject& intro = cover(e, "ChallengeInfoPopRoot", root);
  dimmer(e, "Backdrop", intro.transform(), palette::dim.withAlpha(0.35f), false);
  Image& card = panel(e, "challengeModeInfoPop", intro.transform(), {.size = {620, 200}}, palette::panelSolid, 28);
  Label& text = label(e, "Goal", card.transform(), {.position = {0, -14}, .size = {580, 80}}, "", type::heading, palette::text);
  text.outline = true;
  label(e, "Heading", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {580, 40}}, "Challenge",
        type::label + 2, palette::gold);
  hud.challengeModeInfoPop = &card.gameObject();
}

void buildCapture(Engine& e, Transform& root, Hud& hud) {
  platform::Button& shot = button(e, "captureBtn", root, {.anchor = {1, 0.5f}, .position = {-24, 60}, .size = {76, 76}},
                                  {.face = palette::panel, .radius = 38});
  panel(e, "Body", shot.transform(), {.size = {44, 30}}, palette::text, 6);
  image(e, "Lens", shot.transform(), {.size = {20, 20}}, SpriteFactory::circle(32), palette::cover);
  hud.captureBtn = &shot.gameObject();

  Image& preview = panel(e, "capturedScreenshot", root, {.anchor = {1, 0.5f}, .position = {-116, 60}, .size = {192, 108}},
                         Color::white(), 8);
  hud.capturedScreenshot = &preview.gameObject();
}

void buildBattleOverlay(Engine& e, Transform& root, Hud& hud) {
  GameObject& overlay = cover(e, "battleModeUI", root);
  Image& counters = panel(e, "BattleCounters", overlay.transform(), {.anchor = {1, 1}, .position = {-20, -20}, .size = {230, 86}},
                          palette::panel, 18);
  Label& alive = label(e, "totalSnakesTxt", counters.transform(), {.anchor = {0, 1}, .position = {18, -10}, .size = {200, 32}},
                       "Alive : 0", type::label, palette::text, TextAnchor::MiddleLeft);
  Label& kills = label(e, "totalSnakeKillsTxt", counters.transform(), {.anchor = {0, 1}, .position = {18, -44}, .size = {200, 32}},
                       "Kills : 0", type::label, palette::gold, TextAnchor::MiddleLeft);
  hud.totalSnakesTxt = &alive;
  hud.totalSnakeKillsTxt = &kills;

  Image& waiting = panel(e, "BattleWaitingObj", overlay.transform(), {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {460, 64}},
                         palette::panelSolid, 22);
  caption(e, waiting.transform(), "Waiting for players..", type::body).gameObject().setName("waitingTime");
  Label& number = label(e, "countDownTxt", overlay.transform(), {.position = {0, 40}, .size = {400, 200}}, "3", type::display,
                        palette::gold);
  number.outline = true;
  number.outlineThickness = 4.0f;
  number.gameObject().setActive(false);  // the battle countdown shows it
  hud.battleModeUI = &overlay;
  hud.BattleWaitingObj = &waiting.gameObject();
}

void buildResumeCountDown(Engine& e, Transform& root, Hud& hud) {
  GameObject& overlay = cover(e, "ResumeCountDownUI", root);
  dimmer(e, "Backdrop", overlay.transform(), palette::dim.withAlpha(0.3f), false);
  Label& heading = label(e, "waitingTime", overlay.transform(), {.position = {0, 150}, .size = {700, 60}}, "Get ready to play",
                         type::heading, palette::text);
  heading.outline = true;
  Label& number = label(e, "countDownTxt", overlay.transform(), {.position = {0, 10}, .size = {400, 220}}, "3", type::display,
                        palette::gold);
  number.outline = true;
  number.outlineThickness = 4.0f;
  hud.ResumeCountDownUI = &overlay;
  hud.waitingTime = &heading;
  hud.countDownTxt = &number;
}

void buildNoNet(Engine& e, Transform& root, Hud& hud) {
  GameObject& pop = cover(e, "noNetPopObj", root);
  dimmer(e, "Backdrop", pop.transform(), palette::dim, true);
  Image& card = panel(e, "noNetPop", pop.transform(), {.size = {520, 200}}, palette::panelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}, "No connection",
        type::heading, palette::danger);
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 40}, .size = {480, 60}}, "Going back to the menu...",
        type::label + 2, palette::muted);
  hud.noNetPopObj = &pop;
  hud.noNetPop = &card.gameObject();
}

void buildLoading(Engine& e, Transform& root, Hud& hud) {
  Image& coverImage = dimmer(e, "loadingImg", root, palette::cover, true);
  label(e, "Text", coverImage.transform(), {.position = {0, -40}, .size = {600, 60}}, "Loading...", type::heading - 2, palette::muted);
  image(e, "Ring", coverImage.transform(), {.position = {0, 50}, .size = {84, 84}}, SpriteFactory::ring(128, 14), palette::accent);
  hud.loadingImg = &coverImage.gameObject();
}

void buildMiniMap(Engine& e, Transform& root, Hud& hud) {
  Image& frame = panel(e, "miniMap", root, {.anchor = {0, 1}, .position = {24, -108}, .size = {170, 170}}, palette::panel, 16);
  panel(e, "Field", frame.transform(), {.size = {150, 150}}, Color::hex(0x0E1A33, 0.9f), 10);
  hud.miniMap = &frame.gameObject();
}

Hud buildInterface(Engine& e) {
  Hud hud;
  Transform& root = canvas(e, "Canvas").transform();
  // The controls first: their touch area lies under every later widget.
  hud.controls = buildJoystickWidgets(e, root);
  buildPause(e, root, hud);
  buildMiniMap(e, root, hud);
  buildLeaderboard(e, root, hud);
  buildChallengeWidgets(e, root, hud);
  buildCapture(e, root, hud);
  buildBattleOverlay(e, root, hud);
  buildResumeCountDown(e, root, hud);
  buildNoNet(e, root, hud);
  buildClosingPages(e, root);
  buildLoading(e, root, hud);
  return hud;
}

void wireManager(GameManagerWrendle& gm, const Hud& hud, const Arena& arena) {
  gm.pausePop = hud.pausePop;
  gm.onlinePlayerNamesList = arena.onlineNamesText;
  gm.offlinePlayerNamesList = arena.offlineNamesText;
  gm.playersNameListLB = hud.rows;
  gm.playersLBGlow = hud.glows;
  gm.myPlayerRankTxt = hud.myPlayerRankTxt;
  gm.LBList = hud.LBList;
  gm.pauseBtn = hud.pauseBtn;
  gm.loadingImg = hud.loadingImg;
  gm.noNetPopObj = hud.noNetPopObj;
  gm.noNetPop = hud.noNetPop;
  gm.challengeModeInfoPop = hud.challengeModeInfoPop;
  gm.playTimeDisplay = hud.playTimeDisplay;
  gm.challengeModeInfo = hud.challengeModeInfo;
  gm.BoosterBtn = hud.controls.BoosterBtn;
  gm.boosterFillBar = hud.controls.boosterFillBar;
  gm.captureBtn = hud.captureBtn;
  gm.capturedScreenshot = hud.capturedScreenshot;
  gm.battleModeUI = hud.battleModeUI;
  gm.BattleWaitingObj = hud.BattleWaitingObj;
  gm.miniMap = hud.miniMap;
  gm.totalSnakesTxt = hud.totalSnakesTxt;
  gm.totalSnakeKillsTxt = hud.totalSnakeKillsTxt;
  gm.EndPathNormal = arena.endPathNormal;
  gm.EndPathBattleMode = arena.endPathBattleMode;
  gm.waitingTime = hud.waitingTime;
  gm.countDownTxt = hud.countDownTxt;
  gm.ResumeCountDownUI = hud.ResumeCountDownUI;
}

void bindButtons(const Hud& hud, Ref<GameManagerWrendle> gm) {
  auto bind = [&](const Ref<GameObject>& o, auto f) {
    if (GameObject* g = o.get())
      if (auto* b = g->getComponent<platform::Button>()) onClick(*b, gm, f);
  };
  bind(hud.pauseBtn, [](GameManagerWrendle& m) { m.pauseClick(); });
  bind(hud.pauseYes, [](GameManagerWrendle& m) { m.pauseYesClick(); });
  bind(hud.pauseNo, [](GameManagerWrendle& m) { m.pauseNoClick(); });
  bind(hud.captureBtn, [](GameManagerWrendle& m) { m.captureScreenShot(); });
}

}  // namespace

Ref<GameManagerWrendle> buildGameScene(Engine& e) {
  registerSnakeLayers();
  // Matches start at quality 1; a player's snake past 4000 points raises it to 2.
  if (auto* render = e.findModule<platform::RenderModule>()) render->setQualityLevel(kMatchQualityLevel);
  std::string problem;
  const Arena arena = buildArena(e, {}, &problem);
  if (!arena) {
    e.scenes().refuse(problem);
    return {};
  }

  (void)ensureAdManager(e);  // a match started directly, without the launch screen
  Hud hud = buildInterface(e);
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
  Snake& player = spawnSnake(e, playerSettings, kSpawnPoints[0]);
  player.startingPoints = kPlayerStartingPoints;
  player.gameObject().setActive(false);

  auto& gm = e.createObject("GameManager").addComponent<GameManagerWrendle>();
  installSnakeSkins(gm);
  wireManager(gm, hud, arena);
  connectMatch(gm, hud.controls.joystick.get());
  gm.playerSnake = &player.gameObject();
  gm.myPlayerSpawnPoses = spawns;
  gm.playerBoosterSound = sound.loopSource;
  bindButtons(hud, &gm);

  // After the player's snake: the late steps then read the head's new position.
  buildFollowCamera(e, kSpawnPoints[0]);
  buildDirectionArrow(e, player);
  if (SnakeHead* head = player.SnakeHead.get()) buildPlayerMarker(e, head->transform());

  // Names under the interface, over the world.
  GameObject& names = cover(e, "NameLabels", canvas(e, "NameCanvas", -10).transform());
  names.addComponent<NameLabels>();

  return &gm;
}

void connectMatch(GameManagerWrendle& manager, Virtualjoystick* joystick) {
  const Ref<GameManagerWrendle> gm(&manager);
  manager.snakeJoined.addListener([gm](Snake& s) {
    if (gm) gm->onSnakeJoined(s);
  });
  manager.snakeJoined.addListener([](Snake& s) {
    if (Population* population = Population::instance.get()) population->onSnakeJoined(s);
  });
  manager.snakeDied.addListener([](Snake& s) {
    if (FoodManager* food = FoodManager::instance.get()) food->dropSnakeBody(s);
  });
  manager.snakeDied.addListener([](Snake& s) {
    if (Population* population = Population::instance.get()) population->onSnakeDied(s);
  });
  manager.snakeDied.addListener([gm](Snake& s) {
    if (gm) gm->onSnakeDied(s);
  });
  manager.killedByPlayer.addListener([gm](Snake& s) {
    if (gm) gm->onKilledByPlayer(s);
  });
  manager.snakeAte.addListener([gm](Snake& s) {
    if (gm) gm->onSnakeAte(s);
  });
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
