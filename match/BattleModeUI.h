#pragma once
// The overlay of a battle match: the counters of the snakes alive and the player's kills, and a
// waiting counter while the population brings the battle's snakes in, then a countdown (3, 2, 1,
// "GO.!"), after which contacts between snakes kill and the minimap appears. Each step is a
// timed routine that starts the next one.
//
// The population hands over when the battle starts (waitingTimeSet with 15..29 s) and once every
// snake is in (cutWaitingTime(5)); the scene builder connects the two.
//
// Frame phase: routines. Sits on the overlay's root, which is shown for the whole battle.
#include <cstdint>

#include "match/MatchComponent.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/time/Routine.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class GameManagerWrendle;

class BattleModeUI : public MatchComponent {
 public:
  static constexpr float kStep = 0.9f;         // seconds between countdown numbers
  static constexpr float kGoHold = 0.8f;       // "GO.!" shows this long before contacts kill
  static constexpr float kNumberScale = 3.0f;  // each number starts this large and shrinks away

  platform::Ref<GameManagerWrendle> match;
  platform::Ref<platform::Label> waitingTime;            // the waiting counter, then "Get ready to play"
  platform::Ref<platform::Label> countDownTxt;           // the countdown number
  platform::Ref<platform::GameObject> BattleWaitingObj;  // the waiting panel
  platform::Ref<platform::GameObject> miniMap;           // opens when the fight starts
  platform::Ref<platform::Label> totalSnakesTxt;         // battle: snakes alive
  platform::Ref<platform::Label> totalSnakeKillsTxt;     // battle: the player's kills
  std::int32_t waitingTimeValue = 0;                     // seconds of waiting left
  std::int32_t count = 4;                                // counts down once per number; not reset

  // The overlay of the loaded battle, set at its creation.
  static inline platform::Registered<BattleModeUI> instance;

  // Creation: registers as instance and hides the number.
  void awake() override;

  // The match's creation step: the overlay and its waiting panel shown in a battle, hidden in
  // any other match; the minimap hidden until the fight.
  void setUp(bool battle);
  // The minimap goes with the other overlays of the match.
  void matchEnded() override;
  // Starts the waiting counter at `count` seconds; its first step runs at once.
  void waitingTimeSet(int count);
  // Every battle snake is in: the waiting shortens to `seconds` when it is longer.
  void cutWaitingTime(int seconds);
  // One waiting step after waitTime seconds: "Wait for N Sec..", or the countdown at 0.
  platform::Routine WaitTimeCounter(float waitTime);
  void showCountDownTimerAnim();
  // One countdown step after waitTime seconds.
  platform::Routine CountDown(float waitTime);
  // The number fully opaque at once.
  void TextAlphaOne();
  // The battle begins: the number and the waiting panel go, contacts kill, the minimap shows.
  void OffCountDownText();
  // "Alive : " and "Kills : ".
  void SetSnakesListBattleMode(int alive, int kills);
};
