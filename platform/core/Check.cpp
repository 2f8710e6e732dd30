/*
 * Counts and logs each failed check, then aborts or returns false as one process-wide mode
 * decides. The fatal variant skips that mode. Mode and counter are atomic, so checks may fail on
 * several threads at once without losing a count.
 */
#include "platform/core/Check.h"

#include <atomic>
#include <cstdlib>

#include "platform/core/Log.h"

namespace platform {
namespace {

#ifdef NDEBUG
constexpr CheckMode kDefaultMode = CheckMode::Log;
#else
constexpr CheckMode kDefaultMode = CheckMode::Abort;
#endif

std::atomic<CheckMode> g_mode{kDefaultMode};
std::atomic<unsigned long> g_failures{0};

}  // namespace

void setCheckMode(CheckMode mode) noexcept { g_mode = mode; }
CheckMode checkMode() noexcept { return g_mode; }
unsigned long checkFailures() noexcept { return g_failures; }

bool checkFailed(const char* call, const char* what) noexcept {
  ++g_failures;
  logError("%s: %s", call, what);
  if (g_mode == CheckMode::Abort) std::abort();
  return false;
}

void checkFatal(const char* call, const char* what) noexcept {
  ++g_failures;
  logError("%s: %s", call, what);
  std::abort();
}

}  // namespace platform
