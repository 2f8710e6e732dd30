#pragma once
// Lowers the drawing quality while frames keep missing their budget and raises it again when
// there is room. Fed once per frame with the time the frame took to make (without the sleep that
// paces it); it decides only at the end of windows of about a second, so one slow frame (a scene
// load, a hitch) changes nothing.
// - A window is late when at least lateShare of its frames took longer than budget x slack;
//   lateWindows late windows in a row lower the cap by one level.
// - A window has room when none of its frames went over and their mean stayed under roomShare of
//   the budget. After a level was left for being late, it is tried again once retrySeconds have
//   passed with roomWindows windows of room in a row, or twice that long with no late window at
//   all (under vsync a frame waits for the display and never shows room). Each time a level is
//   left again its wait doubles, up to maxRetrySeconds, so a level that cannot be held is not
//   retried every few seconds.
// Deterministic: the same frame times give the same steps.
#include <array>
#include <cstdint>

namespace platform {

class QualityGovernor {
 public:
  static constexpr int kMaxLevels = 8;

  struct Settings {
    double budgetSeconds = 1.0 / 60.0;
    double windowSeconds = 1.0;
    double slack = 1.1;
    double lateShare = 0.2;
    int lateWindows = 2;
    double roomShare = 0.6;
    int roomWindows = 3;
    double retrySeconds = 10.0;
    double maxRetrySeconds = 120.0;
  };

  explicit QualityGovernor(int levels = 3) : QualityGovernor(levels, Settings{}) {}
  QualityGovernor(int levels, Settings settings);

  // The highest level allowed now: levels - 1 until frames are late.
  [[nodiscard]] int cap() const noexcept { return cap_; }
  // One frame's making time in seconds; true when the cap changed.
  bool frame(double seconds);
  void setBudget(double seconds) noexcept {
    if (seconds > 0.0) settings_.budgetSeconds = seconds;
  }
  [[nodiscard]] const Settings& settings() const noexcept { return settings_; }
  // Steps taken so far, down and up.
  [[nodiscard]] int stepsDown() const noexcept { return stepsDown_; }
  [[nodiscard]] int stepsUp() const noexcept { return stepsUp_; }
  // Back to the top level with no history.
  void reset() noexcept;

 private:
  bool endWindow();

  Settings settings_;
  int levels_;
  int cap_;
  // Current window.
  double windowTime_ = 0.0;
  double windowWork_ = 0.0;
  int windowFrames_ = 0;
  int windowOver_ = 0;
  // Streaks of whole windows.
  int lateStreak_ = 0;
  int roomStreak_ = 0;
  double sinceStep_ = 0.0;                 // seconds since the cap last changed
  double sinceLate_ = 0.0;                 // seconds since the last late window
  std::array<double, kMaxLevels> wait_{};  // seconds before a level may be tried again
  int stepsDown_ = 0;
  int stepsUp_ = 0;
};

}  // namespace platform
