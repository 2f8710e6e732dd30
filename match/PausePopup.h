#pragma once
// The pause button and its question, "Leave this match?": the match goes on behind it. "Play
// on" closes it; "Leave" ends the match through the result page, with no continue offer.
#include "match/MatchPart.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

class GameManagerWrendle;

class PausePopup : public MatchPart {
 public:
  platform::Ref<GameManagerWrendle> match;
  platform::Ref<platform::GameObject> pausePop;
  platform::Ref<platform::GameObject> pauseBtn;

  void pauseClick();
  void pauseNoClick();
  void pauseYesClick();
  // The match ended under it: it closes at once.
  void matchEnded() override;
};
