#pragma once
// The countdown that brings the player back after a granted continue: "Get ready to play", then
// 3, 2, 1 and "GO.!", each number large and shrinking away; 0.8 s after "GO.!" contacts kill
// again and the match plays on. Snakes can neither kill nor be killed by the player meanwhile.
//
// Frame phase: routines and a scheduled call, stopped with the match if it ends meanwhile.
#include <cstdint>

#include "match/MatchComponent.h"
#include "platform/core/Ref.h"
#include "platform/time/Routine.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class GameManagerWrendle;

class ContinueCountdown : public MatchComponent {
 public:
  platform::Ref<GameManagerWrendle> match;
  std::int32_t count = 4;
  platform::Ref<platform::Label> waitingTime;             // the heading
  platform::Ref<platform::Label> countDownTxt;            // the number
  platform::Ref<platform::GameObject> ResumeCountDownUI;  // optional: the overlay

  // Hidden at the match's creation.
  void setUp();
  // Opens the overlay and starts the countdown.
  void begin();
  void showCountDownTimerAnim();
  platform::Routine CountDown(float waitTime);
  // The countdown is over: the overlay goes and the match plays on.
  void OffCountDownText();
};
