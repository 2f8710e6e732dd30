#pragma once
// Outcome out: what a match ended with, and the one place that records it. The match produces a
// MatchOutcome exactly once, when it ends; recordOutcome writes every saved key of that end and
// credits its coins, all as one change, and returns what was earned for the pages to show. Pages
// never write progress themselves.
//
// What an end records, by the way it ended:
//   the result page (a death, leaving from the pause popup, a battle won or lost):
//     "BestScore" when larger, "playedCount", "playedCountForVideo" (its result-page rule),
//     "playedCountForUpgrade" + 1, and the match's coins;
//   the continue offer running out or declined: "playedCount", "BestScore" when larger (kept so
//     that a best size reached in such a match is not lost), and the match's coins;
//   a challenge target reached: the next challenge kind ("challengeType" + 1, or 1 after 3, with
//     "PlayerLevel" + 1 after a kill target), "BestScore" when larger, "playedCount",
//     "playedCountForVideo" (its target rule), "playedCountForUpgrade" + 1; no coins (the
//     popups pay theirs).
// The other payments of the closing pages (the level-up claim, a watched video) are recorded
// here too, so the wallet moves in one layer.
#include <cstdint>

#include "progress/MatchKind.h"

enum class MatchResult : std::uint8_t { Lost, Won, Left };
enum class MatchEnd : std::uint8_t { ResultPage, ContinueOffer, Target };

struct MatchOutcome {
  MatchKind kind = MatchKind::Endless;
  std::int32_t challengeKind = 0;  // 1..3 in a challenge
  std::int32_t size = 0;           // the player's size at the end
  std::int32_t kills = 0;
  MatchResult result = MatchResult::Lost;
  MatchEnd end = MatchEnd::ResultPage;
  bool continueUsed = false;  // the player came back once through the continue offer
  bool targetReached = false;
  std::int32_t matchesBefore = 0;  // finished matches before this one ended
};

struct Earned {
  std::int32_t coins = 0;          // credited with the end
  std::int32_t matchesPlayed = 0;  // finished matches, this one included
  bool newBestScore = false;
  bool levelUp = false;  // a kill target lifted the player level
  bool saved = true;     // false: the store could not keep the change (nothing was)
};

// The coins a match earns: a battle won 5000, a battle lost 50 a kill, any other match 50 a kill
// and 2 per size unit; saturating instead of wrapping.
[[nodiscard]] std::int32_t coinsFor(const MatchOutcome& outcome) noexcept;

// Records the end of a match (every key of that end and its coins, as one change).
Earned recordOutcome(const MatchOutcome& outcome);

// The level-up popup's claim.
inline constexpr std::int32_t kLevelUpCoins = 100;
Earned claimLevelUp();
// A rewarded video watched to the end from a closing page.
inline constexpr std::int32_t kVideoRewardCoins = 1000;
Earned payVideoReward();

// Whether the skin page comes before the menu, from "playedCountForUpgrade" (the matches since it
// last opened itself) and the finished matches: after a match when the counter reaches 6, from
// the menu's first showing at 5, and either way at 2 while two matches have been finished. When
// it is due, the counter goes back to 0.
enum class SkinPageVisit : std::uint8_t { AfterMatch, MenuStart };
[[nodiscard]] bool takeSkinPageTurn(SkinPageVisit from, std::int32_t matchesPlayed);
