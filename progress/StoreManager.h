#pragma once
// The coin wallet on the preference store, and the key names of some other saved values.
// The store is authoritative and every change is written to it at once.
#include <cstdint>
#include <string_view>

#include "platform/core/Registered.h"
#include "progress/PrefKeys.h"

class StoreManager {
 public:
  struct Cache {
    static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
    std::int32_t Coins = 0;
  };
  static inline platform::Setting<&Cache::Coins> Coins;  // the balance as last read or written
  static constexpr std::string_view KEY_COINS = PrefKeys::STORECOINS.name;
  static constexpr std::string_view Best_Score = PrefKeys::BestScore.name;
  static constexpr std::string_view Video_Coins = PrefKeys::VideoCoins.name;
  static constexpr std::string_view SelectedSpinner = PrefKeys::spinner.name;
  static constexpr std::string_view joyStickType = PrefKeys::joystickType.name;

  // Adds to the stored balance. The sum saturates at the int32 limits instead of wrapping.
  static void AddCoins(int coinscount);
  // Subtracts from the stored balance without checking it (callers check first; see tryReduceCoins).
  static void ReduceCoins(int coinscount);
  // The stored balance (0 when none is stored).
  [[nodiscard]] static std::int32_t GetCoins();

  // Balance given when the main menu is created and no balance is stored yet.
  static constexpr std::int32_t startingBalance = 100;
  // The main menu's creation step: stores startingBalance when "STORECOINS" is absent; true when it did.
  static bool storeStartingBalance();
  // A purchase: ReduceCoins(price) when the balance covers it. Too few coins (or a negative price)
  // change nothing and return false.
  static bool tryReduceCoins(std::int32_t price);

  // The skin page's video reward: pays "VideoCoins" (default 1000) truncated toward zero, then
  // stores the next amount, nextVideoCoins of what was paid. Returns the coins paid.
  static std::int32_t payVideoCoins();
  [[nodiscard]] static constexpr float nextVideoCoins(float paid) noexcept {
    const float next = paid + 100.0f;
    return next < 1000.0f ? 1000.0f : (next > 1500.0f ? 1500.0f : next);
  }
};
