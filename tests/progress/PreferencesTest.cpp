/*
 * Checks what the game saves: the key table with its defaults and types, the coin wallet, the
 * video payments and counters, and the sound, hint and notification switches. Most tests write
 * through the game's own classes and read back through preferences() by literal key, or the other
 * way round, so a changed name or type shows up. The store belongs to the current engine, and the
 * fixture makes a new one for each test. The persistence tests put a file store in its place and
 * look at it again after a relaunch or after a killed process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "progress/PrefKeys.h"
#include "progress/SETTINGUTILS.h"
#include "progress/StoreManager.h"
#include "support/TempDir.h"

using platform::preferences;
using platform::PreferenceStore;

namespace {

namespace fs = std::filesystem;

// Owns the engine and, for the tests that need one, a directory. relaunch() stands for closing and
// starting the game, and applied records each sound status the game announces.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { relaunch(); }
  void TearDown() override {
    // The engine goes first because a file store closes with it; only then can its directory be
    // removed.
    engine_.reset();
    dir_.reset();
  }
  // A new run: a fresh engine, whose switches and caches start from nothing.
  void relaunch() {
    // Without this reset the assignment below would build the new engine while the old one still
    // exists, and the two would overlap.
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>();
    // The event starts empty with each engine, so the listener is added again on each relaunch.
    // The record itself is kept; tests clear it where they need to.
    SETTINGUTILS::soundStatusChanged->addListener(
        [this](bool musicOn, bool soundOn) { applied.emplace_back(musicOn, soundOn); });
  }

  // A fresh directory for a file store, removed after the test.
  std::string storeFile() {
    // Only tests that call this get a directory. A second call in one test would replace the
    // directory and lose the first file, so the path is fetched once and reused.
    dir_.emplace(std::string("prefs-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    return (*dir_ / "prefs.db").string();
  }

  std::vector<std::pair<bool, bool>> applied;  // (music on, sound on) per SetSoundStatus

 private:
  std::unique_ptr<platform::Engine> engine_;
  std::optional<TempDir> dir_;
};

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// ---- The key table ---------------------------------------------------------------------

TEST_F(PreferencesTest, NumberAndTextKeysReadTheirDefaultWhenAbsentAndStoreTheirOwnType) {
  // A key under test, the spelling it must have in the store, and the value it gives while nothing
  // is stored.
  struct IntCase {
    const PrefInt& key;
    std::string_view text;
    std::int32_t fallback;
  };
  const IntCase ints[] = {
      {PrefKeys::STORECOINS, "STORECOINS", 0},
      {PrefKeys::BestScore, "BestScore", 0},
      {PrefKeys::spinner, "spinner", 0},
      {PrefKeys::joystickType, "joystickType", 2},
      {PrefKeys::playedCountForResume, "playedCountForResume", 1},
      {PrefKeys::playedCount, "playedCount", 0},
      {PrefKeys::PlayerLevel, "PlayerLevel", 1},
      {PrefKeys::challengeType, "challengeType", 1},
      {PrefKeys::playedCountForVideo, "playedCountForVideo", 0},
      {PrefKeys::playedCountForUpgrade, "playedCountForUpgrade", 0},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.key.name, c.text);
    EXPECT_FALSE(c.key.present());
    EXPECT_EQ(c.key.get(), c.fallback);
    EXPECT_EQ(c.key.get(-9), -9);  // a reader's own default wins when absent
    // Adding 40 gives a value that differs from the key's own default and from -9, so reading it
    // back proves that it was stored: joystickType goes from 2 to 42.
    ASSERT_TRUE(c.key.set(c.fallback + 40));
    // Read by the literal name and not through the key object, which checks the spelling and the
    // stored type together.
    EXPECT_EQ(preferences().getInt(c.text, -1), c.fallback + 40);
    EXPECT_EQ(c.key.get(-9), c.fallback + 40);
  }

  EXPECT_EQ(PrefKeys::VideoCoins.name, "VideoCoins");
  EXPECT_EQ(PrefKeys::VideoCoins.get(), 1000.0f);
  ASSERT_TRUE(PrefKeys::VideoCoins.set(1100.0f));
  EXPECT_EQ(preferences().getFloat("VideoCoins", -1.0f), 1100.0f);
  EXPECT_EQ(preferences().getInt("VideoCoins", -1), -1);  // a float, not an int

  EXPECT_EQ(PrefKeys::myName.name, "myName");
  EXPECT_EQ(PrefKeys::myName.get(), "");
  // The empty default belongs to the key; a reader that wants "You" has to pass it, and nothing is
  // stored by doing so.
  EXPECT_EQ(PrefKeys::myName.get(PrefKeys::myNameFieldDefault), "You");
  ASSERT_TRUE(PrefKeys::myName.set("Kestrel"));
  EXPECT_EQ(preferences().getString("myName"), "Kestrel");
}

TEST_F(PreferencesTest, SwitchesAreOneOrZeroIntsAndOnlyOneMeansOn) {
  const std::pair<const PrefSwitch&, std::string_view> switches[] = {{PrefKeys::mkey, "mkey"},
                                                                     {PrefKeys::skey, "skey"},
                                                                     {PrefKeys::Hintkey, "Hintkey"},
                                                                     {PrefKeys::NotifKey, "NotifKey"}};
  struct Stored {
    const char* what;
    // A plain function pointer, which a lambda can become only while it captures nothing; the key
    // therefore comes in as an argument.
    void (*write)(std::string_view key);
    bool on;
  };
  const Stored stored[] = {
      {"int 1", [](std::string_view k) { preferences().setInt(k, 1); }, true},
      {"int 0", [](std::string_view k) { preferences().setInt(k, 0); }, false},
      {"int 2", [](std::string_view k) { preferences().setInt(k, 2); }, false},
      {"int -1", [](std::string_view k) { preferences().setInt(k, -1); }, false},
      {"text 1", [](std::string_view k) { preferences().setString(k, "1"); }, false},
      {"float 1", [](std::string_view k) { preferences().setFloat(k, 1.0f); }, false},
  };
  for (const auto& [key, text] : switches) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(key.name, text);
    EXPECT_TRUE(key.get());  // absent means on
    ASSERT_TRUE(key.set(false));
    EXPECT_EQ(preferences().getInt(text, -1), 0);
    ASSERT_TRUE(key.set(true));
    EXPECT_EQ(preferences().getInt(text, -1), 1);
    // Each write replaces the value and the type left by the one before, so the rows need no
    // clearing in between. Text "1" and float 1 both read as off, because only an int 1 counts.
    for (const Stored& s : stored) {
      SCOPED_TRACE(s.what);
      s.write(text);
      EXPECT_EQ(key.get(), s.on);
    }
  }
}

TEST_F(PreferencesTest, FlagsAreTrueFalseTextsAndOnlyTrueCounts) {
  const std::pair<const PrefFlag&, std::string_view> flags[] = {{PrefKeys::IsRated, "IsRated"},
                                                                {PrefKeys::HelpFirstTime, "HelpFirstTime"}};
  for (const auto& [flag, text] : flags) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(flag.name, text);
    EXPECT_FALSE(flag.present());
    EXPECT_FALSE(flag.get());
    ASSERT_TRUE(flag.set(true));
    EXPECT_EQ(preferences().getString(text), "true");
    EXPECT_TRUE(flag.get());
    ASSERT_TRUE(flag.set(false));
    EXPECT_EQ(preferences().getString(text), "false");
    EXPECT_TRUE(flag.present());
    EXPECT_FALSE(flag.get());
    // The comparison is exact, case included, so even "True" reads as false.
    for (std::string_view other : {"True", "TRUE", "1", "yes", ""}) {
      preferences().setString(text, other);
      EXPECT_FALSE(flag.get()) << other;
    }
    // A value of another type reads as false too, although the key is present.
    preferences().setInt(text, 1);
    EXPECT_FALSE(flag.get());
  }
}

TEST_F(PreferencesTest, DeclaredKeyNamesKeepTheirStoredSpelling) {
  // Names declared in two other classes must match the spelling of the key table, or the same
  // setting would be stored under two keys.
  const std::pair<std::string_view, std::string_view> names[] = {
      {SETTINGUTILS::musicKEY, "mkey"},
      {SETTINGUTILS::soundKEY, "skey"},
      {SETTINGUTILS::NotifKey, "NotifKey"},
      {SETTINGUTILS::HintKEY, "Hintkey"},
      {StoreManager::KEY_COINS, "STORECOINS"},
      {StoreManager::Best_Score, "BestScore"},
      {StoreManager::Video_Coins, "VideoCoins"},
      {StoreManager::SelectedSpinner, "spinner"},
      {StoreManager::joyStickType, "joystickType"},
  };
  for (const auto& [field, text] : names) EXPECT_EQ(field, text);
}

TEST_F(PreferencesTest, SkinsAreOwnedByTheirDecimalKeyExceptSkinZeroWhichAlwaysIs) {
  EXPECT_EQ(PrefKeys::skinKey(0), "s0");
  EXPECT_EQ(PrefKeys::skinKey(14), "s14");
  EXPECT_TRUE(PrefKeys::isSkinOwned(0));
  for (int i = 1; i < PrefKeys::skinCount; ++i) EXPECT_FALSE(PrefKeys::isSkinOwned(i)) << i;
  // Skin 0 does not depend on the store: even a stored "false" leaves it owned.
  preferences().setString("s0", "false");
  EXPECT_TRUE(PrefKeys::isSkinOwned(0));

  ASSERT_TRUE(PrefKeys::setSkinOwned(13));
  EXPECT_EQ(preferences().getString("s13"), "true");
  EXPECT_TRUE(PrefKeys::isSkinOwned(13));
  // Owning 13 must not make 1 or 3 look owned, which would happen if keys were matched by part of
  // their text.
  EXPECT_FALSE(PrefKeys::isSkinOwned(1));
  EXPECT_FALSE(PrefKeys::isSkinOwned(3));
  preferences().setString("s3", "True");
  EXPECT_FALSE(PrefKeys::isSkinOwned(3));
}

// ---- Wallet ----------------------------------------------------------------------------

TEST_F(PreferencesTest, BalanceIsZeroUntilTheMenuStoresTheStartingHundredOnce) {
  EXPECT_EQ(StoreManager::GetCoins(), 0);
  EXPECT_FALSE(PrefKeys::STORECOINS.present());  // reading writes nothing
  EXPECT_TRUE(StoreManager::storeStartingBalance());
  EXPECT_EQ(StoreManager::GetCoins(), 100);

  // Spends exactly the starting hundred, so a 0 is now stored. The next call must tell that from a
  // missing key, or an empty wallet would be refilled.
  StoreManager::ReduceCoins(100);
  EXPECT_FALSE(StoreManager::storeStartingBalance());  // a stored 0 is a balance, not a first launch
  EXPECT_EQ(StoreManager::GetCoins(), 0);
}

TEST_F(PreferencesTest, WalletMovementsWriteTheBalanceAtOnceAndTooFewCoinsChangeNothing) {
  enum class Op { Add, Reduce, TryReduce };
  struct Step {
    Op op;
    std::int32_t amount;
    std::int32_t balance;  // stored afterwards
    bool accepted;         // TryReduce only
  };
  // The steps share one wallet, so the order matters: each balance starts from the row above. From
  // 1100, taking 1101 is refused, taking 600 leaves 500, and taking 500 leaves 0. TryReduce also
  // refuses a negative amount, which would otherwise add coins.
  const Step steps[] = {
      {Op::TryReduce, 1, 0, false},  // nothing stored yet: still nothing stored
      {Op::Add, 100, 100, true},
      {Op::Add, 1000, 1100, true},
      {Op::TryReduce, 1101, 1100, false},
      {Op::TryReduce, -5, 1100, false},
      {Op::TryReduce, 600, 500, true},
      {Op::TryReduce, 500, 0, true},  // exactly enough
      {Op::TryReduce, 1, 0, false},
      {Op::Reduce, 30, -30, true},  // the wallet itself has no lower bound
      {Op::Add, 0, -30, true},
      {Op::Add, -20, -50, true},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    bool accepted = true;
    switch (s.op) {
      case Op::Add: StoreManager::AddCoins(s.amount); break;
      case Op::Reduce: StoreManager::ReduceCoins(s.amount); break;
      case Op::TryReduce: accepted = StoreManager::tryReduceCoins(s.amount); break;
    }
    EXPECT_EQ(accepted, s.accepted);
    // The first step is refused on an empty store and must not write a 0, so the fallback of -999
    // is expected there. Afterwards the stored value has to follow each step at once.
    EXPECT_EQ(preferences().getInt("STORECOINS", -999), i == 0 ? -999 : s.balance);
    EXPECT_EQ(StoreManager::Coins, s.balance);
    EXPECT_EQ(StoreManager::GetCoins(), s.balance);
  }
}

TEST_F(PreferencesTest, BalanceSaturatesInsteadOfWrapping) {
  struct Case {
    std::int32_t stored;
    bool add;
    int amount;
    std::int32_t expected;
  };
  // Movements stop at the limits in both directions. Adding a negative amount can reach the lower
  // one, and 0 minus the smallest int would be one more than the largest, so it gives the largest.
  const Case cases[] = {{kIntMax - 5, true, 100, kIntMax},
                        {kIntMax, true, kIntMax, kIntMax},
                        {kIntMin + 1, false, 10, kIntMin},
                        {kIntMin, true, kIntMin, kIntMin},
                        {0, false, kIntMin, kIntMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.add ? " + " : " - ") + std::to_string(c.amount));
    // Written past StoreManager, whose Coins still holds the result of the row before; a movement
    // has to start from the stored balance.
    preferences().setInt("STORECOINS", c.stored);
    c.add ? StoreManager::AddCoins(c.amount) : StoreManager::ReduceCoins(c.amount);
    EXPECT_EQ(StoreManager::GetCoins(), c.expected);
  }
}

TEST_F(PreferencesTest, SkinPageVideoPaysFromAThousandUpToFifteenHundred) {
  // Each payment raises the next by 100 until 1500, which is then paid again and again. The seven
  // payments here add up to 9000.
  const std::pair<std::int32_t, float> payments[] = {{1000, 1100.0f}, {1100, 1200.0f}, {1200, 1300.0f}, {1300, 1400.0f},
                                                     {1400, 1500.0f}, {1500, 1500.0f}, {1500, 1500.0f}};
  std::int32_t balance = 0;
  for (const auto& [paid, next] : payments) {
    EXPECT_EQ(StoreManager::payVideoCoins(), paid);
    balance += paid;
    EXPECT_EQ(StoreManager::GetCoins(), balance);
    EXPECT_EQ(preferences().getFloat("VideoCoins", -1.0f), next);
  }

  // Each row is a stored amount, what it pays, and the amount stored for the next time. 200 pays
  // 200, then 300 is lifted to 1000; 1499.5 pays 1499, then 1599.5 is cut to 1500.
  const std::pair<float, std::pair<std::int32_t, float>> odd[] = {
      {1234.9f, {1234, 1334.9f}},  // pays the amount truncated, keeps the fraction
      {200.0f, {200, 1000.0f}},    // the next amount is clamped up as well as down
      {1499.5f, {1499, 1500.0f}},
  };
  for (const auto& [stored, expected] : odd) {
    SCOPED_TRACE(stored);
    // Set to zero so that the balance afterwards equals this one payment.
    preferences().setInt("STORECOINS", 0);
    preferences().setFloat("VideoCoins", stored);
    EXPECT_EQ(StoreManager::payVideoCoins(), expected.first);
    EXPECT_EQ(StoreManager::GetCoins(), expected.first);
    EXPECT_EQ(preferences().getFloat("VideoCoins", -1.0f), expected.second);
  }
}

TEST_F(PreferencesTest, BigSnakeOfferCounterFollowsItsTwoRules) {
  struct MatchEnd {
    std::int32_t counter, level, challengeModeType, expected;
  };
  // The counter is held only at exactly 4, in a challenge, up to level 3. A counter of 3 still
  // goes to 4 and one of 5 goes to 6 at level 1. At the largest int it stays put and does not
  // wrap.
  const MatchEnd ends[] = {
      {4, 3, 1, 4},  // challenge match at level 3: held at 4
      {4, 4, 1, 5},  // the same at level 4 moves on
      {4, 2, 0, 5},  // endless match: always counts
      {4, 1, 3, 4}, {3, 1, 2, 4}, {5, 1, 1, 6}, {0, 9, 0, 1}, {kIntMax, 9, 0, kIntMax},
  };
  for (const MatchEnd& c : ends) {
    EXPECT_EQ(PrefKeys::playedCountForVideoAfterMatch(c.counter, c.level, c.challengeModeType), c.expected)
        << c.counter << " at level " << c.level << ", challenge " << c.challengeModeType;
  }
  struct Target {
    std::int32_t counter, levelBefore, expected;
  };
  // A reached target counts only from level 4 on and never moves a counter that stands at 4: at
  // level 4, 2 becomes 3, at level 3 it stays 2, and at level 5 a 4 stays 4.
  const Target targets[] = {{2, 4, 3}, {2, 3, 2}, {4, 5, 4}, {0, 4, 1}, {3, 1, 3}};
  for (const Target& c : targets) {
    EXPECT_EQ(PrefKeys::playedCountForVideoAfterTarget(c.counter, c.levelBefore), c.expected)
        << c.counter << " at level " << c.levelBefore;
  }
}

// ---- Sound and other switches --------------------------------------------------------------

TEST_F(PreferencesTest, FirstLaunchTurnsMusicAndSoundOnAndStoresBothAsOne) {
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  EXPECT_TRUE(SETTINGUTILS::music);
  EXPECT_TRUE(SETTINGUTILS::sound);
  EXPECT_EQ(preferences().getInt("mkey", -1), 1);
  EXPECT_EQ(preferences().getInt("skey", -1), 1);
  // Only the last announcement is checked, since the one made by the first read comes before the
  // music switch has been loaded.
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.back(), std::make_pair(true, true));
}

TEST_F(PreferencesTest, StoredSwitchesAreReadBackUnchangedAndApplied) {
  struct Case {
    const char* what;
    std::int32_t music, sound;
    bool musicOn, soundOn;
  };
  const Case cases[] = {{"both on", 1, 1, true, true},
                        {"music off", 0, 1, false, true},
                        {"sound off", 1, 0, true, false},
                        {"odd values", 2, -1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    applied.clear();
    preferences().setInt("mkey", c.music);
    preferences().setInt("skey", c.sound);
    SETTINGUTILS::GetSaved_SoundStatus();
    SETTINGUTILS::GetSaved_MusicStatus();
    EXPECT_EQ(SETTINGUTILS::music, c.musicOn);
    EXPECT_EQ(SETTINGUTILS::sound, c.soundOn);
    EXPECT_EQ(preferences().getInt("mkey", -9), c.music);  // reading never rewrites
    EXPECT_EQ(preferences().getInt("skey", -9), c.sound);
    // One announcement per read. Only the last pair is compared, because the first is made before
    // the music read has run and may still carry the music state of the row before.
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied.back(), std::make_pair(c.musicOn, c.soundOn));
  }
}

TEST_F(PreferencesTest, SavingASwitchWritesOneOrZeroAndAppliesAtOnce) {
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  // Drops the announcements made by loading, so that what follows holds only those of the three
  // saves.
  applied.clear();

  SETTINGUTILS::music = false;
  SETTINGUTILS::saveMusicKey();
  EXPECT_EQ(preferences().getInt("mkey", -1), 0);
  SETTINGUTILS::sound = false;
  SETTINGUTILS::saveSoundKey();
  EXPECT_EQ(preferences().getInt("skey", -1), 0);
  SETTINGUTILS::music = true;
  SETTINGUTILS::saveMusicKey();
  EXPECT_EQ(preferences().getInt("mkey", -1), 1);
  // Each save announces both switches, not just the one it wrote, so the second pair still shows
  // music as off.
  EXPECT_EQ(applied, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}, {true, false}}));
}

TEST_F(PreferencesTest, HintAndNotificationAreOnWhenAbsentAndReadingStoresNothing) {
  SETTINGUTILS::GetSaved_HintStatus();
  EXPECT_TRUE(SETTINGUTILS::Hint);
  EXPECT_TRUE(SETTINGUTILS::GetSaved_Notificationtatus());
  EXPECT_TRUE(SETTINGUTILS::Notification);
  EXPECT_FALSE(preferences().hasKey("Hintkey"));
  EXPECT_FALSE(preferences().hasKey("NotifKey"));

  SETTINGUTILS::Hint = false;
  SETTINGUTILS::saveHintKey();
  SETTINGUTILS::Notification = false;
  SETTINGUTILS::saveNotifytKey();
  EXPECT_EQ(preferences().getInt("Hintkey", -1), 0);
  EXPECT_EQ(preferences().getInt("NotifKey", -1), 0);
  // The field is set to the opposite of what is stored, so the read has to come from the store and
  // overwrite it.
  SETTINGUTILS::Hint = true;
  SETTINGUTILS::GetSaved_HintStatus();
  EXPECT_FALSE(SETTINGUTILS::Hint);
  EXPECT_FALSE(SETTINGUTILS::GetSaved_Notificationtatus());

  preferences().setInt("Hintkey", 1);
  SETTINGUTILS::GetSaved_HintStatus();
  EXPECT_TRUE(SETTINGUTILS::Hint);
  EXPECT_TRUE(applied.empty());  // these switches drive no sound
}

// ---- Persistence -----------------------------------------------------------------------

TEST_F(PreferencesTest, SavedStateComesBackFromAReopenedFileStore) {
  const std::string file = storeFile();
  // Replaces the store of the current engine; what follows goes to the file.
  platform::setPreferences(PreferenceStore::open(file));
  ASSERT_TRUE(preferences().persistent());
  StoreManager::storeStartingBalance();
  StoreManager::AddCoins(250);
  StoreManager::payVideoCoins();
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  SETTINGUTILS::music = false;
  SETTINGUTILS::saveMusicKey();
  PrefKeys::setSkinOwned(5);
  PrefKeys::IsRated.set(true);
  PrefKeys::myName.set("Kestrel");
  // The new count is computed by one function and stored by another call: from 0, at level 1
  // outside a challenge, it becomes 1.
  PrefKeys::playedCountForVideo.set(PrefKeys::playedCountForVideoAfterMatch(PrefKeys::playedCountForVideo.get(), 1, 0));

  relaunch();  // the file's store closes with the old engine
  // The new engine starts on a store of its own that knows nothing of the file, so the values
  // checked below can come only from reopening it.
  EXPECT_EQ(StoreManager::GetCoins(), 0);

  platform::setPreferences(PreferenceStore::open(file));
  ASSERT_TRUE(preferences().persistent());
  // 100 to start with, 250 added and 1000 from the first video payment make 1350.
  EXPECT_EQ(StoreManager::GetCoins(), 1350);
  EXPECT_EQ(PrefKeys::VideoCoins.get(), 1100.0f);
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  EXPECT_FALSE(SETTINGUTILS::music);
  EXPECT_TRUE(SETTINGUTILS::sound);
  EXPECT_TRUE(PrefKeys::isSkinOwned(5));
  EXPECT_FALSE(PrefKeys::isSkinOwned(4));
  EXPECT_TRUE(PrefKeys::IsRated.get());
  EXPECT_EQ(PrefKeys::myName.get(), "Kestrel");
  EXPECT_EQ(PrefKeys::playedCountForVideo.get(), 1);
  // The balance came back with the file, so the starting hundred is not given a second time.
  EXPECT_FALSE(StoreManager::storeStartingBalance());
}

TEST_F(PreferencesTest, CoinsSurviveAProcessKilledRightAfterTheyWereAdded) {
  const std::string file = storeFile();
  // The file store is opened after the fork, by the child alone; the parent opens it only once the
  // child has ended, so the two never share a connection.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, or it would go on with the remaining tests as
  // a second process, so this branch ends with its own death.
  if (child == 0) {
    platform::setPreferences(PreferenceStore::open(file));
    StoreManager::storeStartingBalance();
    StoreManager::AddCoins(40);
    ::kill(::getpid(), SIGKILL);  // no destructor, no close: only what each call committed
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Proves that the child died by a signal. An ordinary exit could have closed the store in good
  // order and would show nothing.
  ASSERT_TRUE(WIFSIGNALED(status));
  platform::setPreferences(PreferenceStore::open(file));
  // The starting 100 and the added 40 are both there, so each call had reached the file before it
  // returned.
  EXPECT_EQ(StoreManager::GetCoins(), 140);
}

}  // namespace
