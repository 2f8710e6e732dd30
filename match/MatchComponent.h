#pragma once
// A piece of a match that owns its widgets and its own timed work (the leaderboard, the challenge
// clock and targets, the screenshot cycle, the pause popup, the continue countdown, the battle
// overlay). When the match ends, the match manager stops every one of them at that one transition:
// its scheduled calls and routines are cancelled and matchEnded() runs, so nothing one had
// pending can act on a match that is over.
#include "platform/core/Component.h"

class MatchComponent : public platform::Component {
 public:
  // The match has ended: the default stops its scheduled calls and routines.
  virtual void matchEnded() {
    cancelInvoke();
    stopAllCoroutines();
  }
};
