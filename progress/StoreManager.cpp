#include "progress/StoreManager.h"

#include <cmath>
#include <limits>

namespace {

std::int32_t saturated(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Truncation toward zero that stays defined for any stored float (a file edited by hand).
std::int32_t truncated(float v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

void StoreManager::AddCoins(int coinscount) {
  Coins = PrefKeys::STORECOINS.get();
  const std::int32_t next = saturated(static_cast<std::int64_t>(Coins) + coinscount);
  if (PrefKeys::STORECOINS.set(next)) Coins = next;  // a failed write leaves the cache on the stored value
}

void StoreManager::ReduceCoins(int coinscount) {
  Coins = PrefKeys::STORECOINS.get();
  const std::int32_t next = saturated(static_cast<std::int64_t>(Coins) - coinscount);
  if (PrefKeys::STORECOINS.set(next)) Coins = next;  // a failed write leaves the cache on the stored value
}

std::int32_t StoreManager::GetCoins() {
  Coins = PrefKeys::STORECOINS.get();
  return Coins;
}

bool StoreManager::storeStartingBalance() {
  if (PrefKeys::STORECOINS.present()) return false;
  return PrefKeys::STORECOINS.set(startingBalance);
}

bool StoreManager::tryReduceCoins(std::int32_t price) {
  if (price < 0 || GetCoins() < price) return false;
  ReduceCoins(price);
  return true;
}

std::int32_t StoreManager::payVideoCoins() {
  const float amount = PrefKeys::VideoCoins.get();
  const std::int32_t paid = truncated(amount);
  auto saving = PrefKeys::together();
  AddCoins(paid);
  PrefKeys::VideoCoins.set(nextVideoCoins(amount));
  return saving.commit() ? paid : 0;
}

void StoreManager::resetStatics() { Coins = 0; }
