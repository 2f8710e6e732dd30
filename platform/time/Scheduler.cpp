/*
 * Keeps named, timed callbacks per owner and fires the due ones when run is called with the
 * current time. Names are interned, so after one string lookup entries are matched by pointer.
 * Cancelling just flags an entry; run erases flagged ones after its pass, then appends what the
 * callbacks scheduled meanwhile, so the list keeps its size and addresses while it is walked.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Component.h"

namespace platform {

// A null name is looked up as the empty name, matching what intern stores for it.
const std::string* Scheduler::find(const char* name) const {
  const char* n = name ? name : "";
  for (const auto& s : names_)
    if (*s == n) return s.get();
  return nullptr;
}

const std::string* Scheduler::intern(const char* name) {
  if (const std::string* known = find(name)) return known;
  // Each string has its own allocation, so the pointers held by entries stay valid when names_
  // grows.
  names_.push_back(std::make_unique<std::string>(name ? name : ""));
  return names_.back().get();
}

void Scheduler::schedule(ObjectHandle owner, const char* name, double due, float rate, std::function<void()> fn) {
  Entry e{owner, intern(name), due, rate, std::move(fn), false};
  (running_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::cancel(ObjectHandle owner, const char* name) {
  const std::string* n = find(name);
  if (!n) return;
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
  const std::string* n = find(name);
  if (!n) return false;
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
    if (e.rate < 0) {
      // Flagged before the call, so inside its own callback a one-shot no longer counts as
      // pending.
      e.cancelled = true;
      auto fn = std::move(e.fn);
      fn();
    } else {
      // Steps from the old due time, not from now: due 1, rate 0.5, now 3 fires once, is then due
      // at 1.5 and fires again on the next run.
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
