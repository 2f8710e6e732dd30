#pragma once
// Frame timing, read by game code as Time::deltaTime() and friends. The Engine writes it.
#include <cstdint>

namespace platform {

class Time {
 public:
  // Scaled step of this frame: min(real step, maximumDeltaTime) * timeScale; the fixed step
  // inside fixedUpdate.
  [[nodiscard]] static float deltaTime() noexcept { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  [[nodiscard]] static float unscaledDeltaTime() noexcept { return unscaledDeltaTime_; }
  [[nodiscard]] static float fixedDeltaTime() noexcept { return fixedDeltaTime_; }
  // Scaled seconds since the engine started.
  [[nodiscard]] static float time() noexcept { return static_cast<float>(time_); }
  [[nodiscard]] static double timeAsDouble() noexcept { return time_; }
  [[nodiscard]] static float unscaledTime() noexcept { return static_cast<float>(unscaledTime_); }
  [[nodiscard]] static double unscaledTimeAsDouble() noexcept { return unscaledTime_; }
  [[nodiscard]] static float realtimeSinceStartup() noexcept { return static_cast<float>(unscaledTime_); }
  [[nodiscard]] static float timeScale() noexcept { return timeScale_; }
  static void setTimeScale(float s) noexcept { timeScale_ = s < 0.0f ? 0.0f : s; }
  // Frames completed so far; 0 during the first frame.
  [[nodiscard]] static std::int64_t frameCount() noexcept { return frameCount_; }
  [[nodiscard]] static int targetFrameRate() noexcept { return targetFrameRate_; }
  static void setTargetFrameRate(int fps) noexcept { targetFrameRate_ = fps; }
  [[nodiscard]] static float maximumDeltaTime() noexcept { return maximumDeltaTime_; }
  [[nodiscard]] static bool inFixedStep() noexcept { return inFixedStep_; }
  // True while the engine runs a frame; between frames frameCount() names the next frame.
  [[nodiscard]] static bool inFrame() noexcept { return inFrame_; }

  // Restores the initial values (a new Engine does this).
  static void reset() noexcept;

 private:
  friend class Engine;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline float maximumDeltaTime_ = 1.0f / 3.0f;
  static inline double time_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline float timeScale_ = 1.0f;
  static inline std::int64_t frameCount_ = 0;
  static inline int targetFrameRate_ = -1;
  static inline bool inFixedStep_ = false;
  static inline bool inFrame_ = false;
};

inline void Time::reset() noexcept {
  deltaTime_ = 0.0f;
  unscaledDeltaTime_ = 0.0f;
  fixedDeltaTime_ = 0.02f;
  maximumDeltaTime_ = 1.0f / 3.0f;
  time_ = 0.0;
  unscaledTime_ = 0.0;
  fixedTime_ = 0.0;
  timeScale_ = 1.0f;
  frameCount_ = 0;
  targetFrameRate_ = -1;
  inFixedStep_ = false;
  inFrame_ = false;
}

}  // namespace platform
