#pragma once
// The in-match leaderboard of the endless matches: five rows of the biggest snakes with their
// points, the player's row highlighted, or an own-rank panel below them when the player ranks
// lower. It sorts the match manager's list of snakes every second from 3 s after the start and
// appears at 3.1 s; it never shows in challenge or battle matches, and goes when the match ends.
//
// Frame phase: scheduled calls. The rows' texts change only when a name or a number does.
#include <cstdint>
#include <vector>

#include "match/MatchComponent.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class GameManagerWrendle;

class Leaderboard : public MatchComponent {
 public:
  platform::Ref<GameManagerWrendle> match;                             // whose snakes it ranks
  std::vector<platform::Ref<platform::GameObject>> playersNameListLB;  // the rows (the last one: own rank)
  std::vector<platform::Ref<platform::GameObject>> playersLBGlow;      // their highlights
  platform::Ref<platform::Label> myPlayerRankTxt;
  platform::Ref<platform::GameObject> LBList;    // the panel
  platform::Ref<platform::GameObject> pauseBtn;  // goes with the board when the match ends

  // Schedules the refresh and the board's appearance in the matches that have one.
  void start() override;
  void EnalbeLBList();
  // Sorts the match's snakes by points, finds the player's rank and fills the rows.
  void setPlayersLB();
  // Stops the refresh, closes the board and hides the pause button.
  void hideLB();
  void matchEnded() override;
};
