/*
 * Gathers frame times into windows and moves the quality cap by at most one level when a window
 * closes. frame() adds up the current window; endWindow() judges it, clears it, updates the
 * streaks and timers, then tries a step down before a step up. Both kinds of step restart the
 * streaks and sinceStep_, so each level is judged on its own windows.
 */
#include "platform/render/QualityGovernor.h"

#include <algorithm>

namespace platform {

QualityGovernor::QualityGovernor(int levels, Settings settings)
    : settings_(settings), levels_(std::clamp(levels, 1, kMaxLevels)), cap_(levels_ - 1) {}

void QualityGovernor::reset() noexcept {
  cap_ = levels_ - 1;
  windowTime_ = windowWork_ = 0.0;
  windowFrames_ = windowOver_ = 0;
  lateStreak_ = roomStreak_ = 0;
  sinceStep_ = sinceLate_ = 0.0;
  wait_.fill(0.0);
  stepsDown_ = stepsUp_ = 0;
}

bool QualityGovernor::frame(double seconds) {
  // Written this way round so that NaN is turned away along with negative times.
  if (!(seconds >= 0.0)) return false;
  const double budget = settings_.budgetSeconds;
  // A frame slower than a second says nothing about the steady cost; it still closes a window.
  const double counted = std::min(seconds, 1.0);
  // At a 1/60 s budget, 4 ms frames still count 1/60 s each, so a one-second window holds about 60
  // frames.
  windowTime_ += std::max(counted, budget);  // a paced frame lasts at least its budget
  windowWork_ += counted;
  ++windowFrames_;
  if (counted > budget * settings_.slack) ++windowOver_;
  if (windowTime_ < settings_.windowSeconds) return false;
  return endWindow();
}

bool QualityGovernor::endWindow() {
  const double budget = settings_.budgetSeconds;
  const double length = windowTime_;
  const bool late = windowOver_ >= settings_.lateShare * windowFrames_ && windowOver_ > 0;
  const bool room = windowOver_ == 0 && windowWork_ < settings_.roomShare * budget * windowFrames_;
  windowTime_ = windowWork_ = 0.0;
  windowFrames_ = windowOver_ = 0;
  sinceStep_ += length;
  sinceLate_ = late ? 0.0 : sinceLate_ + length;
  lateStreak_ = late ? lateStreak_ + 1 : 0;
  roomStreak_ = room ? roomStreak_ + 1 : 0;

  if (lateStreak_ >= settings_.lateWindows && cap_ > 0) {
    double& wait = wait_[static_cast<std::size_t>(cap_)];
    // Stored under the level being left, before cap_ drops. With the default settings the waits
    // run 10, 20, 40, 80, then 120 seconds.
    wait = std::min(wait <= 0.0 ? settings_.retrySeconds : wait * 2.0, settings_.maxRetrySeconds);
    --cap_;
    ++stepsDown_;
    lateStreak_ = roomStreak_ = 0;
    sinceStep_ = 0.0;
    return true;
  }
  if (cap_ < levels_ - 1) {
    const double wait = wait_[static_cast<std::size_t>(cap_ + 1)];
    const bool roomy = roomStreak_ >= settings_.roomWindows && sinceStep_ >= wait;
    const bool calm = sinceStep_ >= 2.0 * wait && sinceLate_ >= 2.0 * wait;
    if (roomy || calm) {
      ++cap_;
      ++stepsUp_;
      lateStreak_ = roomStreak_ = 0;
      sinceStep_ = 0.0;
      return true;
    }
  }
  return false;
}

}  // namespace platform
