#include "platform/core/Handle.h"

namespace platform {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() noexcept {
  static std::vector<Slot> s;
  return s;
}

std::vector<std::uint32_t>& ObjectRegistry::freeList() noexcept {
  static std::vector<std::uint32_t> f;
  return f;
}

ObjectHandle ObjectRegistry::acquire(void* object) {
  auto& s = slots();
  auto& f = freeList();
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
  auto& s = slots();
  if (h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].object = nullptr;
  if (++s[h.index].generation == 0) s[h.index].generation = 1;
  freeList().push_back(h.index);
}

std::size_t ObjectRegistry::liveCount() noexcept { return slots().size() - freeList().size(); }

}  // namespace platform
