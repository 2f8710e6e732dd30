#pragma once
// The pause button and its question, "Leave this match?": the match goes on behind it. "Play
// on" closes it; "Leave" ends the match through the result page, with no continue offer. The
// back key answers as "Play on" while the question is the top popup, and asks it while no popup
// is open and the match is in play.
#include "match/MatchComponent.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

class GameManagerWrendle;

class PausePopup : public MatchComponent {
 public:
  platform::Ref<GameManagerWrendle> match;
  platform::Ref<platform::GameObject> pausePop;
  platform::Ref<platform::GameObject> pauseBtn;

  void pauseClick();
  void pauseNoClick();
  void pauseYesClick();
  // The back key with no popup open: the question, while the match is in play.
  void backWithNothingOpen();
  // The match ended under it: it closes at once.
  void matchEnded() override;

  void awake() override;

 private:
  platform::Subscription unanswered_;
};
