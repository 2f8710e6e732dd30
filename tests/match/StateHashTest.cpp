// The match state's fingerprint: equal worlds hash alike, and each part of the state it covers
// changes it.
#include "match/StateHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "support/FoodTestWorld.h"

namespace {

// A small match: the manager, the population, two snakes and two pellets, one frame on.
struct HashWorld : FoodTestWorld {
  // Plain pointers into the engine's world, good only while this HashWorld lives; the changes in
  // the test reach through them.
  Snake* player = nullptr;
  Snake* other = nullptr;
  Food* lying = nullptr;
  HashWorld() {
    player = &spawn(true, {0.0f, 0.0f, 0.0f});
    other = &spawnComputer({60.0f, 0.0f, 0.0f});
    lying = &pellet({20.0f, 0.0f, 20.0f});
    (void)pellet({-20.0f, 0.0f, 20.0f}, true);
    frames(1);
  }
  std::uint64_t hash() { return matchStateHash(engine); }
};

TEST(StateHashTest, EqualWorldsHashAlikeAndEveryCoveredPartChangesTheHash) {
  std::uint64_t base = 0;
  {
    // Each world gets its own scope, so the first one is gone before the second is built and the
    // two never run side by side.
    HashWorld w;
    base = w.hash();
    EXPECT_EQ(w.hash(), base) << "reading changes nothing";
  }
  {
    HashWorld again;
    EXPECT_EQ(again.hash(), base) << "a second world built the same way";
  }
  // One entry alters one thing in a fresh world, so a failure names the exact part the hash
  // missed.
  struct Change {
    const char* what;
    std::function<void(HashWorld&)> apply;
  };
  const Change changes[] = {
      {"a random draw", [](HashWorld&) { (void)platform::Random::nextU32(); }},
      {"a pellet one ulp away",
       [](HashWorld& w) {
         platform::Vector3 p = w.lying->transform().position();
         // The smallest step a float can take towards 1e9: near 20 that is about 0.0000019. A hash
         // that rounded positions would miss it.
         p.x = std::nextafter(p.x, 1e9f);
         w.lying->transform().setPosition(p);
       }},
      {"a pellet flying", [](HashWorld& w) { w.lying->beingEat = true; }},
      {"a snake's points", [](HashWorld& w) { w.other->points += 1; }},
      {"a snake dying", [](HashWorld& w) { w.other->dieing = true; }},
      {"a head turned",
       [](HashWorld& w) { w.player->SnakeHead->transform().setRotation(platform::Quaternion::euler(0, 1, 0)); }},
      {"a segment moved",
       [](HashWorld& w) {
         platform::Transform& t = *w.other->snakePieces.back();
         t.setPosition(t.position() + platform::Vector3(0.0f, 0.001f, 0.0f));
       }},
      {"a kill counted", [](HashWorld& w) { ++w.manager->enemiesKilledCount; }},
      {"the player's size", [](HashWorld&) { ++GameManagerWrendle::myPlayerMass; }},
      {"the population's count", [](HashWorld& w) { ++w.population->snakesIndex; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    HashWorld w;
    // Some changes touch state outside the world object, such as the random generator and
    // myPlayerMass. This check proves that building a world resets them; without it a leftover
    // from the previous entry could make the next EXPECT_NE pass for the wrong reason.
    ASSERT_EQ(w.hash(), base);
    c.apply(w);
    EXPECT_NE(w.hash(), base);
  }
}

TEST(StateHashTest, TheTextIsSixteenLowerCaseHexDigits) {
  // Zero still fills all sixteen places, so leading zeros must be kept.
  EXPECT_EQ(stateHashText(0), "0000000000000000");
  EXPECT_EQ(stateHashText(0xD11DE7283A060359ull), "d11de7283a060359");
}

}  // namespace
