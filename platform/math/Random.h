#pragma once
// The one seedable random source of the whole game (xoshiro128**).
#include <array>
#include <cstdint>

#include "platform/math/Vector3.h"

namespace platform {

class Random {
 public:
  static void seed(std::uint64_t s) noexcept;
  // Integer in [min, max); min when max <= min.
  [[nodiscard]] static int range(int min, int max) noexcept;
  // Real in [min, max] inclusive (swapped if reversed).
  [[nodiscard]] static float range(float min, float max) noexcept;
  // Real in [0, 1] inclusive.
  [[nodiscard]] static float value() noexcept;
  [[nodiscard]] static Vector3 insideUnitSphere() noexcept;
  [[nodiscard]] static Vector2 insideUnitCircle() noexcept;
  [[nodiscard]] static Vector3 onUnitSphere() noexcept;
  [[nodiscard]] static std::uint32_t nextU32() noexcept;
  // Full generator state, for determinism checks.
  [[nodiscard]] static std::uint64_t stateHash() noexcept;
  // The generator's four state words, exactly.
  [[nodiscard]] static std::array<std::uint32_t, 4> state() noexcept { return {s_[0], s_[1], s_[2], s_[3]}; }

 private:
  static std::uint32_t s_[4];
};

}  // namespace platform
