#pragma once
// Every key the game keeps in the preference store, with its value type and the default a reader
// passes when the key is absent. This is the one place the key texts are spelled; their odd
// spellings are the stored names and must not be corrected, or saved progress is lost.
// Encodings: switches are ints 1/0 (anything but 1 reads as off); ownership and answered-once
// flags are the texts "true"/"false" (anything but "true" reads as false).
// Reads and writes go straight to platform::preferences(); every write is committed at once,
// unless it is made while a together() transaction is open.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/store/PreferenceStore.h"

struct PrefInt {
  std::string_view name;
  std::int32_t fallback;
  [[nodiscard]] std::int32_t get() const { return get(fallback); }
  // For readers that pass a default of their own.
  [[nodiscard]] std::int32_t get(std::int32_t otherDefault) const;
  bool set(std::int32_t value) const;  // false (logged by the store) when the write failed
  [[nodiscard]] bool present() const;
};

struct PrefFloat {
  std::string_view name;
  float fallback;
  [[nodiscard]] float get() const { return get(fallback); }
  [[nodiscard]] float get(float otherDefault) const;
  bool set(float value) const;
  [[nodiscard]] bool present() const;
};

struct PrefString {
  std::string_view name;
  std::string_view fallback;
  [[nodiscard]] std::string get() const { return get(fallback); }
  [[nodiscard]] std::string get(std::string_view otherDefault) const;
  bool set(std::string_view value) const;
  [[nodiscard]] bool present() const;
};

// Stored as 1 or 0; absent reads as on, any stored value but the int 1 as off.
struct PrefSwitch {
  std::string_view name;
  [[nodiscard]] bool get() const;
  bool set(bool on) const;
  [[nodiscard]] bool present() const;
};

// Stored as "true" or "false"; absent or any other content reads as false.
struct PrefFlag {
  std::string_view name;
  [[nodiscard]] bool get() const;
  bool set(bool value) const;
  [[nodiscard]] bool present() const;
};

struct PrefKeys {
  static constexpr PrefInt STORECOINS{"STORECOINS", 0};  // coin balance
  // Largest final size; 0 at match end, the main menu passes the last match's size instead.
  static constexpr PrefInt BestScore{"BestScore", 0};
  static constexpr PrefFloat VideoCoins{"VideoCoins", 1000.0f};  // what the next skin-page video pays
  static constexpr PrefInt spinner{"spinner", 0};                // selected skin, 0..14
  static constexpr PrefInt joystickType{"joystickType", 2};      // 0 fixed left, 1 fixed right, 2 floating
  static constexpr PrefSwitch mkey{"mkey"};                      // music
  static constexpr PrefSwitch skey{"skey"};                      // sound effects
  static constexpr PrefSwitch Hintkey{"Hintkey"};
  static constexpr PrefSwitch NotifKey{"NotifKey"};
  static constexpr PrefInt playedCountForResume{"playedCountForResume", 1};  // continue-offer cycle
  static constexpr PrefInt playedCount{"playedCount", 0};                    // matches finished
  static constexpr PrefInt PlayerLevel{"PlayerLevel", 1};
  static constexpr PrefInt challengeType{"challengeType", 1};                  // next challenge kind, 1..3
  static constexpr PrefInt playedCountForVideo{"playedCountForVideo", 0};      // since the big-snake offer
  static constexpr PrefInt playedCountForUpgrade{"playedCountForUpgrade", 0};  // since the skin page opened itself
  // Player name: empty where shown on a snake; the menu's name field passes myNameFieldDefault.
  static constexpr PrefString myName{"myName", ""};
  static constexpr std::string_view myNameFieldDefault = "You";
  static constexpr PrefFlag IsRated{"IsRated"};              // the rating popup was answered
  static constexpr PrefFlag HelpFirstTime{"HelpFirstTime"};  // only its presence counts

  // Skin ownership: the flag "s" + index in decimal; skin 0 is owned whatever its key holds.
  static constexpr int skinCount = 15;
  [[nodiscard]] static std::string skinKey(int index);
  [[nodiscard]] static bool isSkinOwned(int index);
  static bool setSkinOwned(int index);

  // Several keys saved as one change, so that a crash or a failed write never leaves a state no
  // player could reach (coins paid for a skin not owned): commit() keeps all of them, a
  // transaction dropped without it none. Nested ones join the outermost.
  [[nodiscard]] static platform::PreferenceStore::Transaction together();

  // The counter value at which a mode button opens the big-snake offer.
  static constexpr std::int32_t bigSnakeOfferAt = 4;
  // "playedCountForVideo" after the player's match ends on the result page: +1, except that it
  // stays at 4 in a challenge match (challengeModeType != 0) while the player level is 3 or less.
  [[nodiscard]] static constexpr std::int32_t playedCountForVideoAfterMatch(std::int32_t counter,
                                                                            std::int32_t playerLevel,
                                                                            std::int32_t challengeModeType) noexcept {
    const bool held = counter == bigSnakeOfferAt && playerLevel <= 3 && challengeModeType != 0;
    return held ? counter : incremented(counter);
  }
  // "playedCountForVideo" when a challenge target is reached: +1 only from player level 4 (before
  // any level-up) and when the counter is not 4.
  [[nodiscard]] static constexpr std::int32_t playedCountForVideoAfterTarget(std::int32_t counter,
                                                                             std::int32_t levelBeforeTarget) noexcept {
    return levelBeforeTarget >= 4 && counter != bigSnakeOfferAt ? incremented(counter) : counter;
  }

 private:
  // A counter that has reached the int limit stays there instead of wrapping.
  [[nodiscard]] static constexpr std::int32_t incremented(std::int32_t v) noexcept {
    return v < std::numeric_limits<std::int32_t>::max() ? v + 1 : v;
  }
};
