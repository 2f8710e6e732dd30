/*
 * Numbers types from zero on first use, process-wide; scene cleanup blanks slots in place, so
 * every index keeps its type.
 */
#include "platform/core/Services.h"

namespace platform {

std::size_t Services::nextId() noexcept {
  static std::size_t next = 0;
  return next++;
}

void Services::endScene() {
  for (Entry& e : entries_)
    if (e.object && e.lifetime == Lifetime::Scene) e = Entry{};
}

void Services::clear() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) *it = Entry{};
  entries_.clear();
}

}  // namespace platform
