/*
 * Turns the way a match ended into saved progress and coins. recordOutcome opens one preference
 * transaction, writes the keys that belong to that ending, adds the coins from coinsFor and
 * commits last. credit does the same for the two fixed payments, and takeSkinPageTurn reads and
 * resets the upgrade counter that recordOutcome advances.
 */
#include "progress/MatchOutcome.h"

#include <limits>

#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"

namespace {

constexpr std::int32_t kBattleWinCoins = 5000;
constexpr std::int32_t kCoinsPerKill = 50;
constexpr std::int32_t kCoinsPerSize = 2;

// Callers multiply in 64 bits first: 50,000,000 kills at 50 coins make 2,500,000,000, which is
// past the int limit and comes back as 2,147,483,647.
std::int32_t saturated(std::int64_t v) {
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v > hi ? hi : (v < lo ? lo : v));
}

std::int32_t next(std::int32_t v) { return v < std::numeric_limits<std::int32_t>::max() ? v + 1 : v; }

// "BestScore" when `size` beats it; true when it did.
bool recordBest(std::int32_t size) {
  if (PrefKeys::BestScore.get() >= size) return false;
  PrefKeys::BestScore.set(size);
  return true;
}

// The coins field is filled in even when commit() fails, so callers must check saved.
Earned credit(std::int32_t coins) {
  Earned earned;
  auto saving = PrefKeys::together();
  StoreManager::AddCoins(coins);
  earned.saved = saving.commit();
  earned.coins = coins;
  return earned;
}

}  // namespace

std::int32_t coinsFor(const MatchOutcome& o) noexcept {
  // Leaving a battle pays like losing it, so 3 kills give 150; in the other kinds 3 kills at size
  // 400 give 150 + 800 = 950.
  if (traitsOf(o.kind).coins == CoinsRule::BattleResult) {
    return o.result == MatchResult::Won ? kBattleWinCoins
                                        : saturated(static_cast<std::int64_t>(kCoinsPerKill) * o.kills);
  }
  return saturated(static_cast<std::int64_t>(kCoinsPerKill) * o.kills +
                   static_cast<std::int64_t>(kCoinsPerSize) * o.size);
}

Earned recordOutcome(const MatchOutcome& o) {
  Earned earned;
  earned.matchesPlayed = next(o.matchesBefore);
  auto saving = PrefKeys::together();
  switch (o.end) {
    case MatchEnd::ResultPage:
      earned.newBestScore = recordBest(o.size);
      PrefKeys::playedCount.set(earned.matchesPlayed);
      PrefKeys::playedCountForVideo.set(PrefKeys::playedCountForVideoAfterMatch(
          PrefKeys::playedCountForVideo.get(), PrefKeys::PlayerLevel.get(), o.challengeKind));
      PrefKeys::playedCountForUpgrade.set(next(PrefKeys::playedCountForUpgrade.get()));
      earned.coins = coinsFor(o);
      break;
    case MatchEnd::ContinueOffer:
      earned.newBestScore = recordBest(o.size);
      PrefKeys::playedCount.set(earned.matchesPlayed);
      earned.coins = coinsFor(o);
      break;
    case MatchEnd::Target: {
      // Read before PlayerLevel moves, because the video counter's rule wants the old level: a
      // kill target reached at level 3 stores 4 but still passes 3, which leaves that counter
      // alone.
      const std::int32_t level = PrefKeys::PlayerLevel.get();
      if (o.challengeKind == 3) {
        PrefKeys::PlayerLevel.set(next(level));
        PrefKeys::challengeType.set(1);
        earned.levelUp = true;
      } else {
        PrefKeys::challengeType.set(o.challengeKind + 1);
      }
      earned.newBestScore = recordBest(o.size);
      PrefKeys::playedCount.set(earned.matchesPlayed);
      PrefKeys::playedCountForVideo.set(
          PrefKeys::playedCountForVideoAfterTarget(PrefKeys::playedCountForVideo.get(), level));
      PrefKeys::playedCountForUpgrade.set(next(PrefKeys::playedCountForUpgrade.get()));
      break;
    }
  }
  if (earned.coins != 0) StoreManager::AddCoins(earned.coins);
  earned.saved = saving.commit();
  return earned;
}

Earned claimLevelUp() { return credit(kLevelUpCoins); }

Earned payVideoReward() { return credit(kVideoRewardCoins); }

bool takeSkinPageTurn(SkinPageVisit from, std::int32_t matchesPlayed) {
  const std::int32_t counter = PrefKeys::playedCountForUpgrade.get();
  const std::int32_t every = from == SkinPageVisit::AfterMatch ? 6 : 5;
  // Returning true uses up the turn, as the reset makes a second call return false. A counter of 5
  // is due at menu start but not after a match.
  if (!((counter == 2 && matchesPlayed == 2) || counter == every)) return false;
  PrefKeys::playedCountForUpgrade.set(0);
  return true;
}
