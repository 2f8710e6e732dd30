#pragma once
// Easing curves for tweens: value = from + (to - from) * evaluate(ease, r), r in [0, 1].
#include <cstdint>

namespace platform {

enum class Ease : std::uint8_t {
  Linear,
  Spring,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
  EaseInBounce,
  EaseOutBounce,
  EaseInOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::EaseInOutBounce) + 1;

// r is clamped to [0, 1]; 0 maps to exactly 0 and 1 to exactly 1 for every curve. Back, elastic
// and spring overshoot in between.
[[nodiscard]] float evaluate(Ease ease, float r) noexcept;
// Curve name as written in code ("EaseOutQuad"), for logs and test output.
[[nodiscard]] const char* easeName(Ease ease) noexcept;

}  // namespace platform
