#pragma once
// Scene data of everything the player sees over a running match, built from the widget kit on the
// match's canvas, and its wiring to the match manager:
//   "pauseBtn"              top left; opens the page "pausePop" (pauseYesClick, pauseNoClick)
//   "miniMap"               page: the battle map under the pause button; "MapRect" carries the
//                           MiniMapController, the map camera "MapCamera" frames the battle arena
//   "LBList"                page: the leaderboard, top right (rows "Row0".."Row5", "OwnRankPanel")
//   "ChallengeHud"          page: the challenge clock "playTimeDisplay" and goal "challengeModeInfo"
//   "ChallengeInfoPopRoot"  page: the challenge introduction card "challengeModeInfoPop"
//   "captureBtn"            screenshot button, right; "capturedScreenshot" page: the picture taken
//   "battleModeUI"          page with BattleModeUI: "BattleCounters" (totalSnakesTxt,
//                           totalSnakeKillsTxt), the waiting page "BattleWaitingObj" and the
//                           countdown number "BattleNumber/countDownTxt"
//   "ResumeCountDownUI"     page: the continue countdown ("waitingTime", "ResumeNumber/countDownTxt")
// Nothing covers the joystick's or the booster's area in the lower corners; the countdown
// numbers are large and centred.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace platform {
class Engine;
class GameObject;
class Label;
class Transform;
}  // namespace platform

class BattleModeUI;
class GameManagerWrendle;
class MiniMapController;
class Population;

struct MatchOverlays {
  platform::Ref<platform::GameObject> pauseBtn, pausePop, pauseYes, pauseNo;
  platform::Ref<platform::GameObject> miniMap;
  platform::Ref<MiniMapController> map;
  platform::Ref<platform::GameObject> LBList;
  std::vector<platform::Ref<platform::GameObject>> rows, glows;
  platform::Ref<platform::Label> myPlayerRankTxt;
  platform::Ref<platform::Label> playTimeDisplay, challengeModeInfo;
  platform::Ref<platform::GameObject> challengeModeInfoPop;
  platform::Ref<platform::GameObject> captureBtn, capturedScreenshot;
  platform::Ref<platform::GameObject> battleModeUI, BattleWaitingObj;
  platform::Ref<BattleModeUI> battle;
  platform::Ref<platform::Label> totalSnakesTxt, totalSnakeKillsTxt;
  platform::Ref<platform::GameObject> ResumeCountDownUI;
  platform::Ref<platform::Label> waitingTime, countDownTxt;
};

// Builds the overlays under `canvas` (after the controls, so they take presses first).
MatchOverlays buildMatchOverlays(platform::Engine& engine, platform::Transform& canvas);

// The icon a snake shows on the minimap: a dot for a computer snake, a larger ringed one for the
// player's.
[[nodiscard]] platform::Template mapIconTemplate(bool player);

// Hands the overlays to the match manager (its pause popup answers the back key), binds the
// buttons, and lets the population start and cut the battle's waiting counter.
void connectMatchOverlays(GameManagerWrendle& manager, const MatchOverlays& overlays, Population* population);
