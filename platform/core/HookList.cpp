/*
 * Keeps components sorted by sequence number, so that a binary search finds both the insertion
 * point and the entry to remove. During a walk items_ keeps its size: add parks entries in
 * pending_ and remove only nulls them. settle then drops the nulled entries and merges the parked
 * ones.
 */
#include "platform/core/HookList.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace platform {

void HookList::add(Component* c) {
  Entry e{c->sequence(), c};
  if (iterating_ > 0) {
    pending_.push_back(e);
    return;
  }
  // The newest component is simply appended; an older one is searched in, so 5 added to 3, 7 lands
  // between them.
  if (items_.empty() || items_.back().seq < e.seq) {
    items_.push_back(e);
  } else {
    auto it = std::lower_bound(items_.begin(), items_.end(), e.seq,
                               [](const Entry& a, std::uint64_t s) { return a.seq < s; });
    items_.insert(it, e);
  }
}

void HookList::remove(Component* c) {
  const std::uint64_t seq = c->sequence();
  auto it = std::lower_bound(items_.begin(), items_.end(), seq,
                             [](const Entry& a, std::uint64_t s) { return a.seq < s; });
  if (it != items_.end() && it->seq == seq && it->component == c) {
    if (iterating_ > 0) {
      // The entry keeps its seq, so binary searches still work during the walk.
      it->component = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  for (auto& p : pending_)
    if (p.component == c) p.component = nullptr;
}

void HookList::settle() {
  if (holes_) {
    std::erase_if(items_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = false;
  }
  if (!pending_.empty()) {
    std::erase_if(pending_, [](const Entry& e) { return e.component == nullptr; });
    for (const Entry& e : pending_) {
      auto it = std::lower_bound(items_.begin(), items_.end(), e.seq,
                                 [](const Entry& a, std::uint64_t s) { return a.seq < s; });
      items_.insert(it, e);
    }
    pending_.clear();
  }
}

}  // namespace platform
