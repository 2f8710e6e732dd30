#pragma once
// Calls scheduled by name on a component, due in scaled time. Run once per frame after update;
// due calls fire in scheduling order, a repeating call at most once per frame (next due =
// previous due + rate). Nothing fires while the time scale is 0. Names are kept once each (the
// first call of a name copies it), so scheduling allocates nothing in steady state beyond what
// the callback itself needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class Scheduler {
 public:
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
    const std::string* name = nullptr;  // one of names_
    double due = 0;
    float rate = -1;  // negative: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // scheduled while running; joins after the pass
  // The names in use so far; null from find when a name was never scheduled.
  const std::string* intern(const char* name);
  [[nodiscard]] const std::string* find(const char* name) const;
  std::vector<std::unique_ptr<std::string>> names_;
  bool running_ = false;
};

}  // namespace platform
