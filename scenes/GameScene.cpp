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
#include "platform/ui/RectTransform.h"
#include "scenes/ArenaScene.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/SnakeTemplates.h"
#include "scenes/SoundBank.h"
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

// ---- look -------------------------------------------------------------------------------

const Color kPanel = Color::hex(0x16233F, 0.82f);
const Color kPanelSolid = Color::hex(0x16233F, 0.96f);
const Color kDim = Color::hex(0x050A14, 0.6f);
const Color kAccent = Color::hex(0x2EC4B6);
const Color kGold = Color::hex(0xFFC845);
const Color kDanger = Color::hex(0xFF4D6D);
const Color kText = Color::hex(0xEAF2FF);
const Color kMuted = Color::hex(0xEAF2FF, 0.6f);
const Color kCover = Color::hex(0x0B1426);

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

// ---- widget builders --------------------------------------------------------------------

struct Place {
  Vector2 anchor{0.5f, 0.5f};  // anchorMin = anchorMax = pivot unless pivot is given
  Vector2 position{};
  Vector2 size{100.0f, 100.0f};
  Vector2 pivot{-1.0f, -1.0f};
};

GameObject& widget(Engine& e, const char* name, Transform& parent, const Place& p) {
  GameObject& o = e.createObject(name, &parent);
  auto& rt = o.addComponent<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = p.anchor;
  rt.pivot = p.pivot.x < 0.0f ? p.anchor : p.pivot;
  rt.sizeDelta = p.size;
  rt.setAnchoredPosition(p.position);
  return o;
}

// A widget covering its parent.
GameObject& cover(Engine& e, const char* name, Transform& parent) {
  GameObject& o = widget(e, name, parent, {});
  o.getComponent<platform::RectTransform>()->stretchToParent();
  return o;
}

Image& panel(Engine& e, const char* name, Transform& parent, const Place& p, Color colour, int radius = 18) {
  GameObject& o = widget(e, name, parent, p);
  auto& img = o.addComponent<Image>();
  img.sprite = SpriteFactory::roundedRect(64, 64, radius);
  img.setColor(colour);
  img.raycastTarget = false;
  return img;
}

Image& dimmer(Engine& e, const char* name, Transform& parent, Color colour, bool blocks) {
  GameObject& o = cover(e, name, parent);
  auto& img = o.addComponent<Image>();
  img.setColor(colour);
  img.raycastTarget = blocks;  // a popup's backdrop swallows presses meant for the match
  return img;
}

Label& label(Engine& e, const char* name, Transform& parent, const Place& p, const char* text, int size,
             Color colour = kText, TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject& o = widget(e, name, parent, p);
  auto& l = o.addComponent<Label>();
  l.setText(text);
  l.fontSize = size;
  l.alignment = align;
  l.setColor(colour);
  l.raycastTarget = false;
  return l;
}

// A rounded button with a caption.
platform::Button& button(Engine& e, const char* name, Transform& parent, const Place& p, Color colour,
                         const char* caption, int captionSize) {
  Image& face = panel(e, name, parent, p, colour, 24);
  face.raycastTarget = true;
  auto& b = face.gameObject().addComponent<platform::Button>();
  b.targetGraphic = &face;
  if (caption && *caption) {
    Label& l = label(e, "Text", face.transform(), {}, caption, captionSize);
    l.gameObject().getComponent<platform::RectTransform>()->stretchToParent();
    l.outline = true;
  }
  return b;
}

template <class F>
void onClick(platform::Button& b, Ref<GameManagerWrendle> gm, F f) {
  b.onClick.addListener([gm, f] {
    if (GameManagerWrendle* m = gm.get()) f(*m);
  });
}

// ---- the interface ------------------------------------------------------------------------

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

void buildPause(Engine& e, Transform& root, Hud& hud) {
  Image& face = panel(e, "pauseBtn", root, {.anchor = {0, 1}, .position = {24, -24}, .size = {68, 68}}, kPanel, 20);
  face.raycastTarget = true;
  auto& b = face.gameObject().addComponent<platform::Button>();
  b.targetGraphic = &face;
  for (float x : {-10.0f, 10.0f}) panel(e, "bar", face.transform(), {.position = {x, 0}, .size = {10, 30}}, kText, 4);
  hud.pauseBtn = &face.gameObject();

  // Built inactive: the pause button opens it.
  GameObject& pop = cover(e, "pausePop", root);
  dimmer(e, "Backdrop", pop.transform(), kDim, true);
  Image& card = panel(e, "Panel", pop.transform(), {.size = {460, 250}}, kPanelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -28}, .size = {420, 50}}, "Paused", 40, kGold);
  label(e, "Question", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -86}, .size = {420, 40}},
        "Leave this match?", 26, kMuted);
  platform::Button& yes = button(e, "YesBtn", card.transform(), {.anchor = {0.5f, 0}, .position = {-95, 26}, .size = {170, 64}},
                                 kDanger, "Yes", 28);
  platform::Button& no = button(e, "NoBtn", card.transform(), {.anchor = {0.5f, 0}, .position = {95, 26}, .size = {170, 64}},
                                kAccent, "No", 28);
  hud.pausePop = &pop;
  hud.pauseYes = &yes.gameObject();
  hud.pauseNo = &no.gameObject();
  pop.setActive(false);
}

void buildLeaderboard(Engine& e, Transform& root, Hud& hud) {
  const float width = 290.0f;
  const float top = -48.0f;
  Image& list = panel(e, "LBList", root,
                      {.anchor = {1, 1}, .position = {-20, -20}, .size = {width, 60.0f + kRowHeight * kLeaderboardRows + 14.0f}},
                      kPanel, 18);
  label(e, "Title", list.transform(), {.anchor = {0.5f, 1}, .position = {0, -10}, .size = {width, 30}}, "Leaderboard", 22,
        kGold);
  hud.LBList = &list.gameObject();

  // A row: its name label from `left`, its number (the label's first child) right-aligned at the
  // panel's right margin.
  auto row = [&](Transform& parent, int k, float y, float left) {
    char name[16];
    std::snprintf(name, sizeof name, "Glow%d", k);
    Image& glow = panel(e, name, parent, {.anchor = {0.5f, 1}, .position = {0, y}, .size = {width - 16, kRowHeight - 2}},
                        kAccent.withAlpha(0.35f), 10);
    hud.glows.emplace_back(&glow.gameObject());
    glow.gameObject().setActive(false);
    std::snprintf(name, sizeof name, "Row%d", k);
    const float nameWidth = width - left - kPointsWidth - 18.0f;
    Label& text = label(e, name, parent, {.anchor = {0, 1}, .position = {left, y}, .size = {nameWidth, kRowHeight}}, "", 19,
                        kText, TextAnchor::MiddleLeft);
    text.wordWrap = false;
    text.bestFit = true;
    text.bestFitMinSize = 13;
    Label& points = label(e, "Points", text.transform(),
                          {.anchor = {1, 0.5f}, .position = {kPointsWidth, 0}, .size = {kPointsWidth, kRowHeight}, .pivot = {1, 0.5f}},
                          "", 19, kMuted, TextAnchor::MiddleRight);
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
                      "20", 19, kGold, TextAnchor::MiddleLeft);
  rank.wordWrap = false;
  hud.myPlayerRankTxt = &rank;
  own.setActive(false);
}

void buildChallengeWidgets(Engine& e, Transform& root, Hud& hud) {
  Image& clock = panel(e, "PlayTimeBox", root, {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {240, 56}}, kPanel, 18);
  Label& time = label(e, "playTimeDisplay", clock.transform(), {}, "00:00", 32, kText);
  time.gameObject().getComponent<platform::RectTransform>()->stretchToParent();
  time.outline = true;
  hud.playTimeDisplay = &time;

  GameObject& goalBox = widget(e, "ChallengeGoalBox", root, {.anchor = {0.5f, 1}, .position = {0, -82}, .size = {520, 36}});
  Label& goal = label(e, "challengeModeInfo", goalBox.transform(), {}, "", 22, kGold);
  goal.gameObject().getComponent<platform::RectTransform>()->stretchToParent();
  goal.outline = true;
  hud.challengeModeInfo = &goal;

  // The introduction: the popup slides in over a dimmed arena and out again.
  GameObject& intro = cover(e, "ChallengeInfoPopRoot", root);
  dimmer(e, "Backdrop", intro.transform(), kDim.withAlpha(0.35f), false);
  Image& card = panel(e, "challengeModeInfoPop", intro.transform(), {.size = {620, 200}}, kPanelSolid, 28);
  Label& text = label(e, "Goal", card.transform(), {.position = {0, -14}, .size = {580, 80}}, "", 38, kText);
  text.outline = true;
  label(e, "Heading", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {580, 40}}, "Challenge", 26, kGold);
  hud.challengeModeInfoPop = &card.gameObject();
}

void buildCapture(Engine& e, Transform& root, Hud& hud) {
  Image& face = panel(e, "captureBtn", root, {.anchor = {1, 0.5f}, .position = {-24, 60}, .size = {76, 76}}, kPanel, 38);
  face.raycastTarget = true;
  face.gameObject().addComponent<platform::Button>().targetGraphic = &face;
  panel(e, "Body", face.transform(), {.size = {44, 30}}, kText, 6);
  GameObject& lens = widget(e, "Lens", face.transform(), {.size = {20, 20}});
  auto& ring = lens.addComponent<Image>();
  ring.sprite = SpriteFactory::circle(32);
  ring.setColor(kCover);
  ring.raycastTarget = false;
  hud.captureBtn = &face.gameObject();

  Image& preview = panel(e, "capturedScreenshot", root, {.anchor = {1, 0.5f}, .position = {-116, 60}, .size = {192, 108}},
                         Color::white(), 8);
  hud.capturedScreenshot = &preview.gameObject();
}

void buildBattleOverlay(Engine& e, Transform& root, Hud& hud) {
  GameObject& overlay = cover(e, "battleModeUI", root);
  Image& counters = panel(e, "BattleCounters", overlay.transform(), {.anchor = {1, 1}, .position = {-20, -20}, .size = {230, 86}},
                          kPanel, 18);
  Label& alive = label(e, "totalSnakesTxt", counters.transform(), {.anchor = {0, 1}, .position = {18, -10}, .size = {200, 32}},
                       "Alive : 0", 24, kText, TextAnchor::MiddleLeft);
  Label& kills = label(e, "totalSnakeKillsTxt", counters.transform(), {.anchor = {0, 1}, .position = {18, -44}, .size = {200, 32}},
                       "Kills : 0", 24, kGold, TextAnchor::MiddleLeft);
  hud.totalSnakesTxt = &alive;
  hud.totalSnakeKillsTxt = &kills;

  Image& waiting = panel(e, "BattleWaitingObj", overlay.transform(), {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {460, 64}},
                         kPanelSolid, 22);
  Label& heading = label(e, "waitingTime", waiting.transform(), {}, "Waiting for players..", 28, kText);
  heading.gameObject().getComponent<platform::RectTransform>()->stretchToParent();
  Label& number = label(e, "countDownTxt", overlay.transform(), {.position = {0, 40}, .size = {400, 200}}, "3", 150, kGold);
  number.outline = true;
  number.outlineThickness = 4.0f;
  number.gameObject().setActive(false);  // the battle countdown shows it
  hud.battleModeUI = &overlay;
  hud.BattleWaitingObj = &waiting.gameObject();
}

void buildResumeCountDown(Engine& e, Transform& root, Hud& hud) {
  GameObject& overlay = cover(e, "ResumeCountDownUI", root);
  dimmer(e, "Backdrop", overlay.transform(), kDim.withAlpha(0.3f), false);
  Label& heading = label(e, "waitingTime", overlay.transform(), {.position = {0, 150}, .size = {700, 60}}, "Get ready to play", 40,
                         kText);
  heading.outline = true;
  Label& number = label(e, "countDownTxt", overlay.transform(), {.position = {0, 10}, .size = {400, 220}}, "3", 160, kGold);
  number.outline = true;
  number.outlineThickness = 4.0f;
  hud.ResumeCountDownUI = &overlay;
  hud.waitingTime = &heading;
  hud.countDownTxt = &number;
}

void buildNoNet(Engine& e, Transform& root, Hud& hud) {
  GameObject& pop = cover(e, "noNetPopObj", root);
  dimmer(e, "Backdrop", pop.transform(), kDim, true);
  Image& card = panel(e, "noNetPop", pop.transform(), {.size = {520, 200}}, kPanelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}, "No connection", 38, kDanger);
  label(e, "Text", card.transform(), {.anchor = {0.5f, 0}, .position = {0, 40}, .size = {480, 60}},
        "Going back to the menu...", 26, kMuted);
  hud.noNetPopObj = &pop;
  hud.noNetPop = &card.gameObject();
}

void buildLoading(Engine& e, Transform& root, Hud& hud) {
  Image& coverImage = dimmer(e, "loadingImg", root, kCover, true);
  Label& text = label(e, "Text", coverImage.transform(), {.position = {0, -40}, .size = {600, 60}}, "Loading...", 36, kMuted);
  text.outline = false;
  GameObject& ringObject = widget(e, "Ring", coverImage.transform(), {.position = {0, 50}, .size = {84, 84}});
  auto& ring = ringObject.addComponent<Image>();
  ring.sprite = SpriteFactory::ring(128, 14);
  ring.setColor(kAccent);
  ring.raycastTarget = false;
  hud.loadingImg = &coverImage.gameObject();
}

void buildMiniMap(Engine& e, Transform& root, Hud& hud) {
  Image& frame = panel(e, "miniMap", root, {.anchor = {0, 1}, .position = {24, -108}, .size = {170, 170}}, kPanel, 16);
  panel(e, "Field", frame.transform(), {.size = {150, 150}}, Color::hex(0x0E1A33, 0.9f), 10);
  hud.miniMap = &frame.gameObject();
}

Hud buildInterface(Engine& e) {
  Hud hud;
  GameObject& canvasObject = e.createObject("Canvas");
  canvasObject.addComponent<platform::Canvas>();
  Transform& root = canvasObject.transform();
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
  GameObject& nameCanvas = e.createObject("NameCanvas");
  nameCanvas.addComponent<platform::Canvas>().sortingOrder = -10;
  GameObject& names = cover(e, "NameLabels", nameCanvas.transform());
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

void registerGameScene(Engine& engine) {
  engine.scenes().add(kGameSceneName, [](Engine& e) { (void)buildGameScene(e); });
}
