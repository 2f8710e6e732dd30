/*
 * Hands out registry slots and takes them back, reusing the most recently freed one first.
 */
#include "platform/core/Handle.h"

namespace platform {

ObjectHandle ObjectRegistry::acquire(void* object) {
  auto& s = slots_;
  auto& f = freeList_;
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = object;
  return {index, s[index].generation};
}

void ObjectRegistry::release(ObjectHandle h) {
  auto& s = slots_;
  // A repeated release stops here, so no slot enters the free list twice.
  if (h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].object = nullptr;
  // Wrap-around skips 0, which marks a none handle.
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  freeList_.push_back(h.index);
}

std::size_t ObjectRegistry::liveCount() noexcept { return slots_.size() - freeList_.size(); }

}  // namespace platform
