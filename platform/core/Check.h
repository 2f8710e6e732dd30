#pragma once
// Checked preconditions of the engine's own calls. A failed check names the call and what was
// wrong; by default debug builds abort there (the stack shows the caller) and release builds log
// one error and let the call return its empty result (null, zero, nothing done). Calls that
// return a reference have no empty result: their failure is fatal in every build.
//
//   if (!TWISTREL_CHECK(i >= 0 && i < childCount(), "Transform::child", "index out of range")) return nullptr;
namespace platform {

enum class CheckMode {
  Abort,  // log, then abort
  Log,    // log and go on; the call returns its empty result
};

// Debug builds start in Abort, release builds (NDEBUG) in Log. Tests switch to see both.
void setCheckMode(CheckMode mode) noexcept;
[[nodiscard]] CheckMode checkMode() noexcept;
// Failed checks since start-up (every mode counts).
[[nodiscard]] unsigned long checkFailures() noexcept;

// Logs "<call>: <what>" and acts by the mode. Returns false, so a check reads as a condition.
bool checkFailed(const char* call, const char* what) noexcept;
// For calls that cannot return an empty result: logs and aborts whatever the mode.
[[noreturn]] void checkFatal(const char* call, const char* what) noexcept;

}  // namespace platform

// True when `condition` holds; otherwise reports the failure (see checkFailed) and is false.
#define TWISTREL_CHECK(condition, call, what) (static_cast<bool>(condition) || ::platform::checkFailed(call, what))
