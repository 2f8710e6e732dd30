#pragma once
// Calls scheduled by name on a component, due in scaled time. Run once per frame after update;
// due calls fire in scheduling order, a repeating call at most once per frame (next due =
// previous due + rate). Nothing fires while the time scale is 0. Names are kept once each (the
// first call of a name copies it into a buffer reserved up front), so scheduling allocates
// nothing beyond what the callback itself needs, also the first time a name is used, until
// there are more than kReservedCalls pending or kReservedNameBytes of names.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class Scheduler {
 public:
  static constexpr std::size_t kReservedCalls = 128;
  static constexpr std::size_t kReservedNameBytes = 8192;

  Scheduler();
  void schedule(ObjectHandle owner, const char* name, double due, float rate, std::function<void()> fn);
  void cancel(ObjectHandle owner, const char* name);  // every pending call of that name
  void cancelAll(ObjectHandle owner);
  [[nodiscard]] bool isInvoking(ObjectHandle owner, const char* name) const;
  [[nodiscard]] bool isInvoking(ObjectHandle owner) const;
  void run(double now);
  [[nodiscard]] std::size_t pendingCount() const noexcept;

 private:
  struct Entry {
    ObjectHandle owner;
    std::uint32_t name = 0;  // offset of its name in names_
    double due = 0;
    float rate = -1;  // negative: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // scheduled while running; joins after the pass
  static constexpr std::uint32_t kUnknown = 0xffffffffu;
  // The names in use so far, each ended by a zero; kUnknown from find when a name was never
  // scheduled.
  std::uint32_t intern(const char* name);
  [[nodiscard]] std::uint32_t find(const char* name) const;
  std::vector<char> names_;
  std::vector<std::uint32_t> nameStarts_;
  bool running_ = false;
};

}  // namespace platform
