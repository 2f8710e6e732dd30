/*
 * Turns a tween's progress into an eased fraction, with one formula per curve, computed in double
 * and returned as float. evaluate is the way in: it answers NaN, progress at or below 0 and
 * progress at or above 1 itself, so curve and its helpers get only values strictly between 0 and
 * 1. Their square roots and fractional powers rely on that range.
 */
#include "platform/time/Easing.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kPiD = 3.14159265358979323846;
// With this value EaseInBack dips to about -0.1 near r = 0.42 before it rises.
constexpr double kBack = 1.70158;

// Four parabolas that meet at height 1. As n equals d * d, the first gives 1 at r = 1 / d; each
// later one measures r from its own middle and adds its lowest height, so the second runs from
// 0.25 + 0.75 = 1 down to 0.75 and back.
double outBounce(double r) noexcept {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (r < 1.0 / d) return n * r * r;
  if (r < 2.0 / d) {
    r -= 1.5 / d;
    return n * r * r + 0.75;
  }
  if (r < 2.5 / d) {
    r -= 2.25 / d;
    return n * r * r + 0.9375;
  }
  r -= 2.625 / d;
  return n * r * r + 0.984375;
}

double spring(double v) noexcept {
  // A negative 1 - v would make the power NaN. The result passes the target on its way: about 1.05
  // at v = 0.5.
  return (std::sin(kPiD * v * (0.2 + 2.5 * v * v * v)) * std::pow(1.0 - v, 2.2) + v) * (1.0 + 1.2 * (1.0 - v));
}

double curve(Ease e, double r) noexcept {
  switch (e) {
    case Ease::Linear: return r;
    case Ease::Spring: return spring(r);
    case Ease::EaseInQuad: return r * r;
    case Ease::EaseOutQuad: return r * (2.0 - r);
    // The two halves mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::EaseInOutQuad: return r < 0.5 ? 2.0 * r * r : 1.0 - std::pow(-2.0 * r + 2.0, 2) / 2.0;
    case Ease::EaseInCubic: return r * r * r;
    case Ease::EaseOutCubic: return 1.0 - std::pow(1.0 - r, 3);
    case Ease::EaseInOutCubic: return r < 0.5 ? 4.0 * r * r * r : 1.0 - std::pow(-2.0 * r + 2.0, 3) / 2.0;
    case Ease::EaseInQuart: return std::pow(r, 4);
    case Ease::EaseOutQuart: return 1.0 - std::pow(1.0 - r, 4);
    case Ease::EaseInOutQuart: return r < 0.5 ? 8.0 * std::pow(r, 4) : 1.0 - std::pow(-2.0 * r + 2.0, 4) / 2.0;
    case Ease::EaseInQuint: return std::pow(r, 5);
    case Ease::EaseOutQuint: return 1.0 - std::pow(1.0 - r, 5);
    case Ease::EaseInOutQuint: return r < 0.5 ? 16.0 * std::pow(r, 5) : 1.0 - std::pow(-2.0 * r + 2.0, 5) / 2.0;
    case Ease::EaseInSine: return 1.0 - std::cos(r * kPiD / 2.0);
    case Ease::EaseOutSine: return std::sin(r * kPiD / 2.0);
    case Ease::EaseInOutSine: return -(std::cos(kPiD * r) - 1.0) / 2.0;
    // At r = 0 this would give 2^-10, about 0.001, so the exact start comes from evaluate.
    case Ease::EaseInExpo: return std::pow(2.0, 10.0 * r - 10.0);
    case Ease::EaseOutExpo: return 1.0 - std::pow(2.0, -10.0 * r);
    case Ease::EaseInOutExpo:
      return r < 0.5 ? std::pow(2.0, 20.0 * r - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * r + 10.0)) / 2.0;
    case Ease::EaseInCirc: return 1.0 - std::sqrt(1.0 - r * r);
    case Ease::EaseOutCirc: return std::sqrt(1.0 - (r - 1.0) * (r - 1.0));
    case Ease::EaseInOutCirc:
      return r < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * r * r)) / 2.0
                     : (std::sqrt(1.0 - std::pow(-2.0 * r + 2.0, 2)) + 1.0) / 2.0;
    case Ease::EaseInBack: return r * r * ((kBack + 1.0) * r - kBack);
    case Ease::EaseOutBack: {
      const double q = r - 1.0;
      return 1.0 + (kBack + 1.0) * q * q * q + kBack * q * q;
    }
    case Ease::EaseInOutBack: {
      // The larger factor makes up for halving the result: the dip stays near 0.1.
      constexpr double s = kBack * 1.525;
      const double q = 2.0 * r;
      if (r < 0.5) return q * q * ((s + 1.0) * q - s) / 2.0;
      const double p = q - 2.0;
      return (p * p * ((s + 1.0) * p + s) + 2.0) / 2.0;
    }
    case Ease::EaseInElastic: {
      constexpr double c = 2.0 * kPiD / 3.0;
      return -std::pow(2.0, 10.0 * r - 10.0) * std::sin((10.0 * r - 10.75) * c);
    }
    case Ease::EaseOutElastic: {
      constexpr double c = 2.0 * kPiD / 3.0;
      return std::pow(2.0, -10.0 * r) * std::sin((10.0 * r - 0.75) * c) + 1.0;
    }
    case Ease::EaseInOutElastic: {
      constexpr double c = 2.0 * kPiD / 4.5;
      // Shared by both halves; at r = 0.5 it is -1 and both give 0.5.
      const double s = std::sin((20.0 * r - 11.125) * c);
      return r < 0.5 ? -(std::pow(2.0, 20.0 * r - 10.0) * s) / 2.0 : std::pow(2.0, -20.0 * r + 10.0) * s / 2.0 + 1.0;
    }
    case Ease::EaseInBounce: return 1.0 - outBounce(1.0 - r);
    case Ease::EaseOutBounce: return outBounce(r);
    case Ease::EaseInOutBounce:
      return r < 0.5 ? (1.0 - outBounce(1.0 - 2.0 * r)) / 2.0 : (1.0 + outBounce(2.0 * r - 1.0)) / 2.0;
  }
  return r;
}

}  // namespace

// The negated comparison also sends NaN to 0.
float evaluate(Ease ease, float r) noexcept {
  // Exact end points, so a finished tween lands on its target whatever the curve's rounding.
  if (!(r > 0.0f)) return 0.0f;
  if (r >= 1.0f) return 1.0f;
  return static_cast<float>(curve(ease, static_cast<double>(r)));
}

const char* easeName(Ease ease) noexcept {
  // Indexed by the enum value, so the names must keep the order of Ease.
  static constexpr const char* kNames[kEaseCount] = {
      "Linear",        "Spring",         "EaseInQuad",    "EaseOutQuad",    "EaseInOutQuad",    "EaseInCubic",
      "EaseOutCubic",  "EaseInOutCubic", "EaseInQuart",   "EaseOutQuart",   "EaseInOutQuart",   "EaseInQuint",
      "EaseOutQuint",  "EaseInOutQuint", "EaseInSine",    "EaseOutSine",    "EaseInOutSine",    "EaseInExpo",
      "EaseOutExpo",   "EaseInOutExpo",  "EaseInCirc",    "EaseOutCirc",    "EaseInOutCirc",    "EaseInBack",
      "EaseOutBack",   "EaseInOutBack",  "EaseInElastic", "EaseOutElastic", "EaseInOutElastic", "EaseInBounce",
      "EaseOutBounce", "EaseInOutBounce"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace platform
