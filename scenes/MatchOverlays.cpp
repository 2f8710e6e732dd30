#include "scenes/MatchOverlays.h"

#include <cstdio>
#include <memory>

#include "arena/Population.h"
#include "camera/MiniMapController.h"
#include "match/BattleModeUI.h"
#include "match/ChallengeTargets.h"
#include "match/ContinueCountdown.h"
#include "match/GameManagerWrendle.h"
#include "match/Leaderboard.h"
#include "match/PausePopup.h"
#include "match/ScreenshotCycle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/PortableMath.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ArenaScene.h"
#include "scenes/Widgets.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Label;
using platform::Page;
using platform::PageProperty;
using platform::Ref;
using platform::SpriteFactory;
using platform::TextAnchor;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
using platform::kAxisX;
using platform::kAxisY;
using namespace widgets;

namespace {

constexpr int kLeaderboardRows = 6;  // five leading snakes and the player's own row
constexpr float kRowHeight = 30.0f;
constexpr float kPointsWidth = 70.0f;
constexpr float kMargin = 24.0f;     // from the canvas's edges, clear of system bars
constexpr float kMapWidth = 188.0f;  // the battle arena's map, under the pause button
constexpr float kMapCameraHeight = 1000.0f;
// Right edge, between the leaderboard (down to 86 above the middle on a 720-high canvas) and the
// joystick's ring (up to 50 below it in the right layout): the button and its framed preview
// (58 each way) clear of both.
constexpr float kCaptureY = 20.0f;
// The countdown numbers start at a scale of 3 (battle) or 2 (continue) and shrink away: they sit
// in holders scaled down by as much, so the text is drawn at its full size when it starts, crisp.
constexpr int kBattleNumberSize = 190;
constexpr int kResumeNumberSize = 200;
constexpr float kNumberOutline = 6.0f;

// A panel or label drops in from above the screen.
void dropIn(Page& page, GameObject& o, float height, float time, float delay = 0.0f) {
  page.addEntrance({.target = &o,
                    .from = Vector3(0, o.transform().localPosition().y + height, 0),
                    .axes = kAxisY,
                    .time = time,
                    .delay = delay,
                    .ease = platform::Ease::EaseOutQuad});
}

// Alpha travels in the same vector as positions and scales, so the zeros here mean fully
// transparent, not a place.
void fadeOut(Page& page, GameObject& o, float time) {
  page.addExit({.target = &o, .property = PageProperty::Alpha, .to = Vector3(0, 0, 0), .time = time});
}

void buildPause(Engine& e, Transform& root, MatchOverlays& out) {
  platform::Button& pause = button(e, "pauseBtn", root,
                                   {.anchor = {0, 1}, .position = {kMargin, -kMargin}, .size = {68, 68}},
                                   {.face = palette::panel, .radius = 20});
  for (float x : {-10.0f, 10.0f})
    panel(e, "bar", pause.transform(), {.position = {x, 0}, .size = {10, 30}}, palette::text, 4);
  out.pauseBtn = &pause.gameObject();

  // The match goes on behind the question, so it asks rather than announces a pause.
  Page& pop = page(e, "pausePop", root);
  modalBackdrop(e, pop);
  Image& card = panel(e, "Panel", pop.transform(), {.size = {500, 270}}, palette::panelSolid, 28);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -26}, .size = {460, 54}},
        "Leave this match?", type::heading, palette::gold);
  label(e, "Question", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -86}, .size = {460, 40}},
        "Your snake keeps moving meanwhile", type::small, palette::muted);
  platform::Button& yes = button(e, "pauseYesClick", card.transform(),
                                 {.anchor = {0.5f, 0}, .position = {-105, 28}, .size = {180, 68}},
                                 {.face = palette::danger, .caption = "Leave"});
  platform::Button& no = button(e, "pauseNoClick", card.transform(),
                                {.anchor = {0.5f, 0}, .position = {105, 28}, .size = {180, 68}},
                                {.face = palette::accent, .caption = "Play on"});
  pop.addEntrance({.target = &card.gameObject(),
                   .from = Vector3(0, -1000, 0),
                   .axes = kAxisY,
                   .time = 0.45f,
                   .ease = platform::Ease::Spring,
                   .ignoreTimeScale = true});
  pop.addEntrance(platform::growFromNothing(&yes.gameObject(), 0.35f, 0.2f));
  pop.addEntrance(platform::growFromNothing(&no.gameObject(), 0.35f, 0.28f));
  // The backdrop fades out with the card.
  pop.addExit({.target = &card.gameObject(),
               .to = Vector3(0, -900, 0),
               .axes = kAxisY,
               .time = 0.3f,
               .ease = platform::Ease::EaseInBack,
               .ignoreTimeScale = true});
  out.pausePop = &pop.gameObject();
  out.pauseYes = &yes.gameObject();
  out.pauseNo = &no.gameObject();
}

// The battle arena seen from straight above: the map's rectangle is the arena, so every icon lies
// inside it and the edge of the map is the arena's edge.
void buildMiniMap(Engine& e, Transform& root, MatchOverlays& out) {
  const float halfX = kArenaRangeX;
  const float halfZ = Population::kBattleRangeZ;
  const float height = kMapWidth * halfZ / halfX;
  Page& map = page(e, "miniMap", root);
  Image& frame = panel(e, "MapFrame", map.transform(),
                       {.anchor = {0, 1}, .position = {kMargin, -108}, .size = {kMapWidth + 12, height + 12}},
                       palette::panel, 14);
  Image& field = panel(e, "MapRect", frame.transform(), {.size = {kMapWidth, height}}, Color::hex(0x0E1A33, 0.9f), 8);
  // A faint cross marks the arena's centre.
  panel(e, "CentreX", field.transform(), {.size = {kMapWidth, 1}}, palette::white.withAlpha(0.08f), 0);
  panel(e, "CentreZ", field.transform(), {.size = {1, height}}, palette::white.withAlpha(0.08f), 0);
  auto& controller = field.gameObject().addComponent<MiniMapController>();

  // Never drawn (disabled): it only lends the map its view of the arena.
  GameObject& eye = e.createObject("MapCamera");
  eye.transform().setPositionAndRotation({0.0f, kMapCameraHeight, 0.0f},
                                         platform::Quaternion::euler(90.0f, 0.0f, 0.0f));
  auto& camera = eye.addComponent<platform::Camera>();
  camera.aspect = halfX / halfZ;
  camera.fieldOfView = 2.0f * platform::portable::atan(halfZ / kMapCameraHeight) * platform::kRad2Deg;
  camera.setEnabled(false);
  controller.mapCamera = &camera;

  map.addEntrance(platform::growFromNothing(&frame.gameObject(), 0.5f, 0.0f));
  out.miniMap = &map.gameObject();
  out.map = &controller;
}

void buildLeaderboard(Engine& e, Transform& root, MatchOverlays& out) {
  const float width = 290.0f;
  const float top = -48.0f;
  Page& board = page(e, "LBList", root);
  Image& list = panel(
      e, "Panel", board.transform(),
      {.anchor = {1, 1}, .position = {-20, -20}, .size = {width, 60.0f + kRowHeight * kLeaderboardRows + 14.0f}},
      palette::panel, 18);
  label(e, "Title", list.transform(), {.anchor = {0.5f, 1}, .position = {0, -10}, .size = {width, 30}}, "Leaderboard",
        type::small + 2, palette::gold);
  out.LBList = &board.gameObject();

  // A row: its name label from `left`, its number (the label's first child) right-aligned at the
  // panel's right margin.
  auto row = [&](Transform& parent, int k, float y, float left) {
    char name[16];
    std::snprintf(name, sizeof name, "Glow%d", k);
    Image& glow = panel(e, name, parent,
                        {.anchor = {0.5f, 1}, .position = {0, y}, .size = {width - 16, kRowHeight - 2}},
                        palette::accent.withAlpha(0.35f), 10);
    out.glows.emplace_back(&glow.gameObject());
    glow.gameObject().setActive(false);
    std::snprintf(name, sizeof name, "Row%d", k);
    const float nameWidth = width - left - kPointsWidth - 18.0f;
    Label& text = label(e, name, parent, {.anchor = {0, 1}, .position = {left, y}, .size = {nameWidth, kRowHeight}}, "",
                        type::small - 1, palette::text, TextAnchor::MiddleLeft);
    text.wordWrap = false;
    text.bestFit = true;
    text.bestFitMinSize = 13;
    Label& points = label(
        e, "Points", text.transform(),
        {.anchor = {1, 0.5f}, .position = {kPointsWidth, 0}, .size = {kPointsWidth, kRowHeight}, .pivot = {1, 0.5f}},
        "", type::small - 1, palette::muted, TextAnchor::MiddleRight);
    points.wordWrap = false;
    out.rows.emplace_back(&text.gameObject());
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
  Label& rank = label(e, "myPlayerRankTxt", own.transform(),
                      {.anchor = {0, 1}, .position = {12, y}, .size = {40, kRowHeight}}, "20", type::small - 1,
                      palette::gold, TextAnchor::MiddleLeft);
  rank.wordWrap = false;
  out.myPlayerRankTxt = &rank;
  own.setActive(false);
  // Slides in from beyond the right edge and back out.
  board.addEntrance({.target = &list.gameObject(),
                     .from = Vector3(width + 40.0f, 0, 0),
                     .axes = kAxisX,
                     .time = 0.45f,
                     .ease = platform::Ease::EaseOutQuad});
  board.addExit({.target = &list.gameObject(),
                 .to = Vector3(width + 40.0f, 0, 0),
                 .axes = kAxisX,
                 .time = 0.3f,
                 .ease = platform::Ease::EaseInBack});
}

void buildChallengeWidgets(Engine& e, Transform& root, MatchOverlays& out) {
  // The clock (or size, or kills) and the goal under it, shown together once play starts: both
  // labels hang directly under the page, which the match shows and hides as their parent.
  Page& hud = page(e, "ChallengeHud", root);
  Image& clock = panel(e, "PlayTimeBox", hud.transform(),
                       {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {260, 56}}, palette::panel, 18);
  Label& time = label(e, "playTimeDisplay", hud.transform(),
                      {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {260, 56}}, "00:00", type::heading - 6);
  time.outline = true;
  Label& goal = label(e, "challengeModeInfo", hud.transform(),
                      {.anchor = {0.5f, 1}, .position = {0, -82}, .size = {560, 36}}, "", type::small + 2,
                      palette::gold);
  goal.outline = true;
  for (GameObject* o : {&clock.gameObject(), &time.gameObject(), &goal.gameObject()}) dropIn(hud, *o, 160.0f, 0.4f);
  out.playTimeDisplay = &time;
  out.challengeModeInfo = &goal;

  // The introduction: the card slides in over a dimmed arena and out again (the match moves the
  // card; the page fades the dim in).
  Page& intro = page(e, "ChallengeInfoPopRoot", root);
  Image& dim = dimmer(e, "Backdrop", intro.transform(), palette::dim.withAlpha(0.35f), false);
  intro.addEntrance(
      {.target = &dim.gameObject(), .property = PageProperty::Alpha, .from = Vector3(0, 0, 0), .time = 0.3f});
  // Narrow enough to keep clear of the joystick's ring in the right layout.
  Image& card = panel(e, "challengeModeInfoPop", intro.transform(), {.size = {600, 210}}, palette::panelSolid, 28);
  label(e, "Goal", card.transform(), {.position = {0, -16}, .size = {560, 90}}, "", type::heading, palette::text)
      .outline = true;
  label(e, "Heading", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -22}, .size = {560, 40}}, "Challenge",
        type::label + 2, palette::gold);
  out.challengeModeInfoPop = &card.gameObject();
}

void buildCapture(Engine& e, Transform& root, MatchOverlays& out) {
  platform::Button& shot = button(e, "captureBtn", root,
                                  {.anchor = {1, 0.5f}, .position = {-kMargin, kCaptureY}, .size = {76, 76}},
                                  {.face = palette::panel, .radius = 38});
  panel(e, "Body", shot.transform(), {.size = {44, 30}}, palette::text, 6);
  image(e, "Lens", shot.transform(), {.size = {20, 20}}, SpriteFactory::circle(32), palette::cover);
  out.captureBtn = &shot.gameObject();

  // The picture just taken, beside the button: the first image under the page shows it.
  Page& preview = page(e, "capturedScreenshot", root);
  Image& picture = image(e, "Shot", preview.transform(),
                         {.anchor = {1, 0.5f}, .position = {-116, kCaptureY}, .size = {192, 108}}, nullptr,
                         palette::white);
  image(e, "Border", picture.transform(), {.size = {200, 116}}, SpriteFactory::roundedRectOutline(64, 64, 10, 4),
        palette::white);
  preview.addEntrance(platform::growFromNothing(&picture.gameObject(), 0.4f, 0.0f));
  preview.addExit({.target = &picture.gameObject(),
                   .property = PageProperty::Scale,
                   .to = Vector3(0, 0, 1),
                   .axes = kAxisX | kAxisY,
                   .time = 0.3f,
                   .ease = platform::Ease::EaseInBack});
  out.capturedScreenshot = &preview.gameObject();
}

void buildBattleOverlay(Engine& e, Transform& root, MatchOverlays& out) {
  Page& overlay = page(e, "battleModeUI", root);
  Image& counters = panel(e, "BattleCounters", overlay.transform(),
                          {.anchor = {1, 1}, .position = {-20, -20}, .size = {230, 86}}, palette::panel, 18);
  Label& alive = label(e, "totalSnakesTxt", counters.transform(),
                       {.anchor = {0, 1}, .position = {18, -10}, .size = {200, 32}}, "Alive : 0", type::label,
                       palette::text, TextAnchor::MiddleLeft);
  Label& kills = label(e, "totalSnakeKillsTxt", counters.transform(),
                       {.anchor = {0, 1}, .position = {18, -44}, .size = {200, 32}}, "Kills : 0", type::label,
                       palette::gold, TextAnchor::MiddleLeft);
  overlay.addEntrance({.target = &counters.gameObject(),
                       .from = Vector3(280, 0, 0),
                       .axes = kAxisX,
                       .time = 0.45f,
                       .ease = platform::Ease::EaseOutQuad});
  out.totalSnakesTxt = &alive;
  out.totalSnakeKillsTxt = &kills;

  // The waiting panel: a solid card at the top centre, so its text reads over any part of the arena.
  Page& waiting = page(e, "BattleWaitingObj", overlay.transform());
  Image& card = panel(e, "Card", waiting.transform(),
                      {.anchor = {0.5f, 1}, .position = {0, -kMargin}, .size = {480, 70}}, palette::panelSolid, 24);
  Label& heading = caption(e, card.transform(), "Waiting for players..", type::body + 2);
  heading.gameObject().setName("waitingTime");
  heading.outline = true;
  waiting.addEntrance({.target = &card.gameObject(),
                       .from = Vector3(0, 140, 0),
                       .axes = kAxisY,
                       .time = 0.5f,
                       .ease = platform::Ease::Spring});
  waiting.addExit({.target = &card.gameObject(),
                   .to = Vector3(0, 140 - kMargin, 0),
                   .axes = kAxisY,
                   .time = 0.4f,
                   .ease = platform::Ease::EaseInBack});

  // Large and centred, a little above the player's snake.
  GameObject& holder = widget(e, "BattleNumber", overlay.transform(), {.position = {0, 60}, .size = {720, 300}});
  holder.transform().setLocalScale({1.0f / BattleModeUI::kNumberScale, 1.0f / BattleModeUI::kNumberScale, 1.0f});
  Label& number = label(e, "countDownTxt", holder.transform(), {.size = {720, 300}}, "3", kBattleNumberSize,
                        palette::gold);
  number.wordWrap = false;
  number.outline = true;
  number.outlineThickness = kNumberOutline;
  number.transform().setLocalScale({BattleModeUI::kNumberScale, BattleModeUI::kNumberScale, 1.0f});
  auto& ui = overlay.gameObject().addComponent<BattleModeUI>();
  ui.waitingTime = &heading;
  ui.countDownTxt = &number;
  out.battleModeUI = &overlay.gameObject();
  out.BattleWaitingObj = &waiting.gameObject();
  out.battle = &ui;
}

void buildResumeCountDown(Engine& e, Transform& root, MatchOverlays& out) {
  Page& overlay = page(e, "ResumeCountDownUI", root);
  Image& dim = dimmer(e, "Backdrop", overlay.transform(), palette::dim.withAlpha(0.3f), false);
  Label& heading = label(e, "waitingTime", overlay.transform(), {.position = {0, 170}, .size = {700, 60}},
                         "Get ready to play", type::heading, palette::text);
  heading.outline = true;
  // Below the heading even at its first, largest frame; wide enough for "GO.!" on one line.
  GameObject& holder = widget(e, "ResumeNumber", overlay.transform(), {.position = {0, -30}, .size = {720, 260}});
  holder.transform().setLocalScale({0.5f, 0.5f, 1.0f});  // the number starts at a scale of 2
  Label& number = label(e, "countDownTxt", holder.transform(), {.size = {720, 260}}, "3", kResumeNumberSize,
                        palette::gold);
  number.wordWrap = false;
  number.outline = true;
  number.outlineThickness = kNumberOutline;
  overlay.addEntrance(
      {.target = &dim.gameObject(), .property = PageProperty::Alpha, .from = Vector3(0, 0, 0), .time = 0.3f});
  dropIn(overlay, heading.gameObject(), 300.0f, 0.45f);
  fadeOut(overlay, dim.gameObject(), 0.3f);
  fadeOut(overlay, heading.gameObject(), 0.3f);
  out.ResumeCountDownUI = &overlay.gameObject();
  out.waitingTime = &heading;
  out.countDownTxt = &number;
}

}  // namespace

MatchOverlays buildMatchOverlays(Engine& e, Transform& canvas) {
  // No builder reads what another one wrote, but the struct is complete only after the last call.
  // It holds references, so copying it does not copy the widgets.
  MatchOverlays out;
  buildPause(e, canvas, out);
  buildMiniMap(e, canvas, out);
  buildLeaderboard(e, canvas, out);
  buildChallengeWidgets(e, canvas, out);
  buildCapture(e, canvas, out);
  buildBattleOverlay(e, canvas, out);
  buildResumeCountDown(e, canvas, out);
  return out;
}

platform::Template mapIconTemplate(bool player) {
  // `player` is captured by value because the template runs after this function has returned.
  return {player ? "PlayerMapIcon" : "SnakeMapIcon", [player](Engine& e) -> GameObject& {
            GameObject& o = e.createObject(player ? "PlayerMapIcon" : "SnakeMapIcon");
            auto& rt = o.addComponent<platform::RectTransform>();
            auto& dot = o.addComponent<Image>();
            // Icons take no presses, so they never block what lies beneath them.
            dot.raycastTarget = false;
            if (player) {
              rt.sizeDelta = {14, 14};
              dot.sprite = SpriteFactory::circle(32);
              dot.setColor(palette::gold);
              // The ring is the dot's child, so whoever places the icon moves just the dot. At 22
              // against 14 it reaches 4 beyond the dot on each side.
              GameObject& ring = e.createObject("Ring", &o.transform());
              auto& ringRect = ring.addComponent<platform::RectTransform>();
              ringRect.sizeDelta = {22, 22};
              auto& ringImage = ring.addComponent<Image>();
              ringImage.sprite = SpriteFactory::ring(48, 6);
              ringImage.setColor(palette::white.withAlpha(0.9f));
              ringImage.raycastTarget = false;
            } else {
              rt.sizeDelta = {7, 7};
              dot.sprite = SpriteFactory::circle(16);
              dot.setColor(palette::danger.withAlpha(0.9f));
            }
            return o;
          }};
}

void connectMatchOverlays(GameManagerWrendle& gm, const MatchOverlays& o, Population* population) {
  // The match's components live on the manager's object, which is active for the whole match.
  GameObject& host = gm.gameObject();
  const Ref<GameManagerWrendle> match(&gm);
  auto& board = host.addComponent<Leaderboard>();
  board.match = match;
  board.playersNameListLB = o.rows;
  board.playersLBGlow = o.glows;
  board.myPlayerRankTxt = o.myPlayerRankTxt;
  board.LBList = o.LBList;
  board.pauseBtn = o.pauseBtn;
  gm.leaderboard = &board;
  auto& targets = host.addComponent<ChallengeTargets>();
  targets.match = match;
  targets.challengeModeInfoPop = o.challengeModeInfoPop;
  targets.playTimeDisplay = o.playTimeDisplay;
  targets.challengeModeInfo = o.challengeModeInfo;
  gm.challenge = &targets;
  auto& cycle = host.addComponent<ScreenshotCycle>();
  cycle.captureBtn = o.captureBtn;
  cycle.capturedScreenshot = o.capturedScreenshot;
  gm.screenshots = &cycle;
  auto& pause = host.addComponent<PausePopup>();
  pause.match = match;
  pause.pausePop = o.pausePop;
  pause.pauseBtn = o.pauseBtn;
  gm.pause = &pause;
  auto& countdown = host.addComponent<ContinueCountdown>();
  countdown.match = match;
  countdown.waitingTime = o.waitingTime;
  countdown.countDownTxt = o.countDownTxt;
  countdown.ResumeCountDownUI = o.ResumeCountDownUI;
  gm.continueCountdown = &countdown;
  if (BattleModeUI* ui = o.battle.get()) {
    ui->match = match;
    ui->BattleWaitingObj = o.BattleWaitingObj;
    ui->miniMap = o.miniMap;
    ui->totalSnakesTxt = o.totalSnakesTxt;
    ui->totalSnakeKillsTxt = o.totalSnakeKillsTxt;
    gm.battle = ui;
  }

  auto bind = [match](const Ref<GameObject>& button, void (GameManagerWrendle::*handler)()) {
    if (auto* b = button ? button->getComponent<platform::Button>() : nullptr)
      onClick(*b, match, [handler](GameManagerWrendle& m) { (m.*handler)(); });
  };
  bind(o.pauseBtn, &GameManagerWrendle::pauseClick);
  bind(o.pauseYes, &GameManagerWrendle::pauseYesClick);
  bind(o.pauseNo, &GameManagerWrendle::pauseNoClick);
  bind(o.captureBtn, &GameManagerWrendle::captureScreenShot);

  if (population) {
    const Ref<BattleModeUI> battle = o.battle;
    population->battleWaitingStarted.addListener([battle](std::int32_t seconds) {
      if (BattleModeUI* ui = battle.get()) ui->waitingTimeSet(seconds);
    });
    population->battleFieldComplete.addListener([battle](std::int32_t seconds) {
      if (BattleModeUI* ui = battle.get()) ui->cutWaitingTime(seconds);
    });
  }
}
