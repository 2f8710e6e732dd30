// Every way a match ends, and every payment of its closing pages, recorded by one function each:
// a table of saved states before, outcomes, and what is saved and earned after.
#include "progress/MatchOutcome.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"

namespace {

// The seven stored numbers a match may change. The defaults are the state before a match, and a
// case overrides only what matters to it. The order of the fields is fixed by use: stored() and
// the "after" rows fill them by position.
struct Saved {
  std::int32_t coins = 500;
  std::int32_t best = 100;
  std::int32_t played = 4;
  std::int32_t forVideo = 0;
  std::int32_t forUpgrade = 0;
  std::int32_t level = 1;
  std::int32_t challenge = 1;
};

void store(const Saved& s) {
  PrefKeys::STORECOINS.set(s.coins);
  PrefKeys::BestScore.set(s.best);
  PrefKeys::playedCount.set(s.played);
  PrefKeys::playedCountForVideo.set(s.forVideo);
  PrefKeys::playedCountForUpgrade.set(s.forUpgrade);
  PrefKeys::PlayerLevel.set(s.level);
  PrefKeys::challengeType.set(s.challenge);
}

Saved stored() {
  return {PrefKeys::STORECOINS.get(),
          PrefKeys::BestScore.get(),
          PrefKeys::playedCount.get(),
          PrefKeys::playedCountForVideo.get(),
          PrefKeys::playedCountForUpgrade.get(),
          PrefKeys::PlayerLevel.get(),
          PrefKeys::challengeType.get()};
}

// Gives both sides of a comparison as one text, so Saved needs no equality operator and a failure
// shows all seven values with their names.
std::string show(const Saved& s) {
  return "coins " + std::to_string(s.coins) + ", best " + std::to_string(s.best) + ", played " +
         std::to_string(s.played) + ", forVideo " + std::to_string(s.forVideo) + ", forUpgrade " +
         std::to_string(s.forUpgrade) + ", level " + std::to_string(s.level) + ", challenge " +
         std::to_string(s.challenge);
}

// Builds the outcome of one match. targetReached is not a parameter but follows from the end, so a
// case cannot contradict itself.
MatchOutcome ended(MatchKind kind, MatchEnd end, MatchResult result, std::int32_t size, std::int32_t kills,
                   std::int32_t challengeKind = 0) {
  MatchOutcome o;
  o.kind = kind;
  o.end = end;
  o.result = result;
  o.size = size;
  o.kills = kills;
  o.challengeKind = challengeKind;
  o.targetReached = end == MatchEnd::Target;
  // Agrees with the default of 4 in Saved::played, which no case overrides. That is why each case
  // expects 5 matches afterwards.
  o.matchesBefore = 4;
  return o;
}

TEST(MatchOutcomeTest, EachEndRecordsItsKeysAndCreditsItsCoinsOnce) {
  using K = MatchKind;
  using E = MatchEnd;
  using R = MatchResult;
  struct Case {
    const char* name;
    Saved before;
    MatchOutcome outcome;
    Saved after;
    // What this one record earned, not the balance. The endless loss gives 3 * 50 + 2 * 1234 =
    // 2618, the continue offer 2 * 50 + 2 * 700 = 1500. For the largest size the sum no longer
    // fits 32 bits, so it stops at the maximum.
    std::int32_t coins;
    bool newBest;
    // Set only by the kill target, kind 3: level 2 becomes 3 and the kind returns to 1. The time
    // and size targets move the kind from 1 to 2 and from 2 to 3 and leave the level alone.
    bool levelUp;
  };
  // A result page adds one to forUpgrade and, unless it is held, to forVideo. A target also adds
  // to forUpgrade, but to forVideo only from level 4. The continue offer leaves both as they were,
  // here 2 and 3.
  const Case cases[] = {
      {"an endless match lost: 50 a kill and 2 a size unit",
       {},
       ended(K::Endless, E::ResultPage, R::Lost, 1234, 3),
       {500 + 2618, 1234, 5, 1, 1, 1, 1},
       2618,
       true,
       false},
      {"left from the pause popup at size 0",
       {},
       ended(K::Online, E::ResultPage, R::Left, 0, 0),
       {500, 100, 5, 1, 1, 1, 1},
       0,
       false,
       false},
      {"a battle won pays 5000 whatever the kills",
       {},
       ended(K::Battle, E::ResultPage, R::Won, 900, 7),
       {5500, 900, 5, 1, 1, 1, 1},
       5000,
       true,
       false},
      {"a battle lost pays 50 a kill and nothing for size",
       {},
       ended(K::Battle, E::ResultPage, R::Lost, 900, 7),
       {850, 900, 5, 1, 1, 1, 1},
       350,
       true,
       false},
      {"a smaller size keeps the best",
       {.best = 2000},
       ended(K::Endless, E::ResultPage, R::Lost, 10, 0),
       {520, 2000, 5, 1, 1, 1, 1},
       20,
       false,
       false},
      {"the big-snake counter holds at 4 in a challenge up to level 3",
       {.forVideo = 4, .level = 3, .challenge = 2},
       ended(K::Challenge, E::ResultPage, R::Lost, 50, 0, 2),
       {600, 100, 5, 4, 1, 3, 2},
       100,
       false,
       false},
      {"...and moves on from level 4",
       {.forVideo = 4, .level = 4, .challenge = 2},
       ended(K::Challenge, E::ResultPage, R::Lost, 50, 0, 2),
       {600, 100, 5, 5, 1, 4, 2},
       100,
       false,
       false},
      {"the continue offer's end: the count, the best size and the coins only",
       {.forVideo = 2, .forUpgrade = 3},
       ended(K::Endless, E::ContinueOffer, R::Lost, 700, 2),
       {500 + 1500, 700, 5, 2, 3, 1, 1},
       1500,
       true,
       false},
      {"a time target: the next kind, no coins",
       {.forVideo = 1, .level = 2, .challenge = 1},
       ended(K::Challenge, E::Target, R::Won, 300, 1, 1),
       {500, 300, 5, 1, 1, 2, 2},
       0,
       true,
       false},
      {"a size target from level 4 moves the big-snake counter",
       {.forVideo = 2, .level = 4, .challenge = 2},
       ended(K::Challenge, E::Target, R::Won, 400, 0, 2),
       {500, 400, 5, 3, 1, 4, 3},
       0,
       true,
       false},
      {"...not when it stands at 4",
       {.forVideo = 4, .level = 5, .challenge = 2},
       ended(K::Challenge, E::Target, R::Won, 500, 0, 2),
       {500, 500, 5, 4, 1, 5, 3},
       0,
       true,
       false},
      {"a kill target lifts the level and starts the kinds again",
       {.level = 2, .challenge = 3},
       ended(K::Challenge, E::Target, R::Won, 80, 2, 3),
       {500, 100, 5, 0, 1, 3, 1},
       0,
       false,
       true},
      {"coins saturate",
       {.coins = 0},
       ended(K::Endless, E::ResultPage, R::Lost, std::numeric_limits<std::int32_t>::max(), 1),
       {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 5, 1, 1, 1, 1},
       std::numeric_limits<std::int32_t>::max(),
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Engine engine;  // a fresh store
    store(c.before);
    const Earned earned = recordOutcome(c.outcome);
    // The whole state is compared, so a key that should have stayed untouched fails the case as
    // well.
    EXPECT_EQ(show(stored()), show(c.after));
    EXPECT_EQ(earned.coins, c.coins);
    EXPECT_EQ(earned.matchesPlayed, 5);
    EXPECT_EQ(earned.newBestScore, c.newBest);
    EXPECT_EQ(earned.levelUp, c.levelUp);
    EXPECT_TRUE(earned.saved);
  }
}

TEST(MatchOutcomeTest, TheClosingPagesPaymentsGoThroughTheSameWallet) {
  platform::Engine engine;
  StoreManager::AddCoins(10);
  EXPECT_EQ(claimLevelUp().coins, 100);
  EXPECT_EQ(payVideoReward().coins, 1000);
  // The payments return their own amounts, while the wallet holds the sum: 10 + 100 + 1000 = 1110.
  EXPECT_EQ(StoreManager::GetCoins(), 1110);
}

TEST(MatchOutcomeTest, TheSkinPageTakesItsTurnAtItsCountersAndStartsCountingAgain) {
  using V = SkinPageVisit;
  // Each visit has its own counter value: 6 after a match and 5 at the menu's start, and neither
  // answers to the other's. With two matches played, a counter of 2 is due at both; with three
  // played, the same counter is not.
  const struct {
    V from;
    std::int32_t counter, played;
    bool due;
  } cases[] = {
      {V::AfterMatch, 6, 9, true},  {V::AfterMatch, 5, 9, false}, {V::MenuStart, 5, 9, true},
      {V::MenuStart, 6, 9, false},  {V::AfterMatch, 2, 2, true},  {V::MenuStart, 2, 2, true},
      {V::AfterMatch, 2, 3, false}, {V::MenuStart, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter << ", played " << c.played);
    platform::Engine engine;
    PrefKeys::playedCountForUpgrade.set(c.counter);
    // The question changes the store when the answer is yes, so it is asked once per case on a
    // fresh engine.
    EXPECT_EQ(takeSkinPageTurn(c.from, c.played), c.due);
    // Taking the turn sets the counter back to 0; a refused visit leaves it as it was, for example
    // 5 after a match stays 5.
    EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), c.due ? 0 : c.counter);
  }
}

}  // namespace
