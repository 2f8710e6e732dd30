#pragma once
// The challenge of a challenge match: its three targets from the player level (survive a time,
// reach a size, destroy snakes), the goal texts, the 2.5 s introduction card during which no
// snake moves, the clock of the time challenge and the checks of the three targets. A target
// reached ends the match through the match manager (showTargetReached).
//
// Frame phase: update (the time challenge's clock), the introduction routine; the size and kill
// checks run from the match's news.
#include <cstdint>

#include "match/MatchComponent.h"
#include "platform/core/Ref.h"
#include "platform/time/Routine.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class GameManagerWrendle;

class ChallengeTargets : public MatchComponent {
 public:
  platform::Ref<GameManagerWrendle> match;
  platform::Ref<platform::GameObject> challengeModeInfoPop;  // shown and hidden through its parent
  platform::Ref<platform::Label> playTimeDisplay;            // shown and hidden through its parent
  platform::Ref<platform::Label> challengeModeInfo;          // shown and hidden through its parent
  float currentPlayTime = 0.0f;                              // seconds survived in a time challenge
  std::int32_t surviveTime = 100;
  std::int32_t surviveSize = 100;
  std::int32_t enemyKillsTarget = 10;

  // The match's creation step for its kind: the targets and texts of a challenge, the
  // introduction card shown (or hidden outside challenges), the progress and goal labels hidden.
  void setUp();
  // The targets from the player level, and the goal texts.
  void setChallengeType();
  // The introduction: the card slides in, stays 2 s, slides out; then the labels show and the
  // match begins.
  platform::Routine showChallengeModePop(float waitTime);
  void checkTargetTime();
  void checkTargetSize(int playerMass);
  void checkTargetKills();

  void start() override;
  void update() override;

 private:
  [[nodiscard]] int kind() const;
};
