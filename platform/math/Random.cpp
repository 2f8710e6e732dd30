/*
 * Keeps one generator in static state, so a draw of whatever type moves the same sequence along.
 * Integers, floats and vectors are all built from nextU32(), and the same seed followed by the
 * same calls in the same order gives the same results. Adding, removing or reordering a draw
 * therefore changes what later callers get.
 */
#include "platform/math/Random.h"

#include <cmath>

namespace platform {

std::uint32_t Random::s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x1234567u};

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
constexpr std::uint32_t rotl(std::uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
}  // namespace

void Random::seed(std::uint64_t s) noexcept {
  // Each call advances s, so a and b come from different points of the splitmix sequence.
  std::uint64_t a = splitmix(s), b = splitmix(s);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // From an all-zero state the shifts, xors and multiplications would yield zero forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::nextU32() noexcept {
  std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::range(int min, int max) noexcept {
  // An empty range returns without a draw, so the sequence does not move.
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Scales the draw by multiplying instead of dividing: in range(0, 10) a draw of 0x80000000 gives
  // 5. 64 bits hold even the span from INT_MIN to INT_MAX.
  std::uint64_t r = (static_cast<std::uint64_t>(nextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

float Random::value() noexcept { return static_cast<float>(nextU32() >> 8) / 16777215.0f; }

float Random::range(float min, float max) noexcept {
  if (max < min) {
    float t = min;
    min = max;
    max = t;
  }
  return min + (max - min) * value();
}

Vector3 Random::insideUnitSphere() noexcept {
  for (;;) {
    // Braces guarantee left-to-right evaluation, so x, y and z take their draws in that order.
    // Points outside the sphere are redrawn, so the number of draws varies.
    Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() noexcept {
  for (;;) {
    Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() noexcept {
  for (;;) {
    Vector3 p = insideUnitSphere();
    // Redraws points within 0.01 of the centre, which keeps normalized() well away from its zero
    // result.
    if (p.sqrMagnitude() > 1e-4f) return p.normalized();
  }
}

std::uint64_t Random::stateHash() noexcept {
  return (static_cast<std::uint64_t>(s_[0]) << 32 | s_[1]) ^ (static_cast<std::uint64_t>(s_[2]) << 32 | s_[3]) * 31;
}

}  // namespace platform
