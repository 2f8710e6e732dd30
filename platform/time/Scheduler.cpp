/*
 * Keeps delayed and repeating callbacks in a flat list and fires the due ones in list order on
 * each pass. Names become offsets into one character buffer, so entries match by integer. During a
 * pass, new calls wait in a second list and cancelling only sets a flag; the end of the pass drops
 * flagged entries and appends the waiting ones.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Component.h"

namespace platform {

Scheduler::Scheduler() {
  entries_.reserve(kReservedCalls);
  added_.reserve(kReservedCalls);
  names_.reserve(kReservedNameBytes);
  nameStarts_.reserve(kReservedNameBytes / 16);
}

std::uint32_t Scheduler::find(const char* name) const {
  const char* n = name ? name : "";
  for (const std::uint32_t start : nameStarts_)
    if (std::strcmp(names_.data() + start, n) == 0) return start;
  return kUnknown;
}

// Equal names share one offset: "Spawn" in an empty buffer gets 0 and the next new name gets 6.
// Offsets stay valid when the buffer grows; pointers would not.
std::uint32_t Scheduler::intern(const char* name) {
  if (const std::uint32_t known = find(name); known != kUnknown) return known;
  const char* n = name ? name : "";
  const auto start = static_cast<std::uint32_t>(names_.size());
  names_.insert(names_.end(), n, n + std::strlen(n) + 1);
  nameStarts_.push_back(start);
  return start;
}

void Scheduler::schedule(ObjectHandle owner, const char* name, double due, float rate, std::function<void()> fn) {
  Entry e{owner, intern(name), due, rate, std::move(fn), false};
  (running_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::cancel(ObjectHandle owner, const char* name) {
  const std::uint32_t n = find(name);
  if (n == kUnknown) return;
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (e.owner == owner && e.name == n) e.cancelled = true;
}

void Scheduler::cancelAll(ObjectHandle owner) {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (e.owner == owner) e.cancelled = true;
}

bool Scheduler::isInvoking(ObjectHandle owner, const char* name) const {
  const std::uint32_t n = find(name);
  if (n == kUnknown) return false;
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (!e.cancelled && e.owner == owner && e.name == n) return true;
  return false;
}

bool Scheduler::isInvoking(ObjectHandle owner) const {
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (!e.cancelled && e.owner == owner) return true;
  return false;
}

std::size_t Scheduler::pendingCount() const noexcept {
  std::size_t n = 0;
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list) n += e.cancelled ? 0 : 1;
  return n;
}

void Scheduler::run(double now) {
  running_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.cancelled || e.due > now) continue;
    if (!ObjectRegistry::resolve(e.owner)) {
      e.cancelled = true;
      continue;
    }
    // The entry is flagged before its callback runs, so isInvoking no longer counts it there.
    if (e.rate < 0) {
      e.cancelled = true;
      auto fn = std::move(e.fn);
      fn();
    } else {
      // Counts from the old due time, not from now: due 1.0 at rate 0.5, run at 2.2, fires once
      // and becomes 1.5, so later passes catch up. A zero rate moves on by a tiny step.
      e.due += e.rate > 0 ? e.rate : 1e-9;
      // The callback may schedule (added_) but never reallocates entries_ while we run.
      entries_[i].fn();
    }
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
  for (Entry& e : added_)
    if (!e.cancelled) entries_.push_back(std::move(e));
  added_.clear();
}

}  // namespace platform
