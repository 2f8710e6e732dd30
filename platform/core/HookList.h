#pragma once
// The components of one frame hook (update, lateUpdate, fixedUpdate), in creation order. A
// component without the hook is in no list, so it costs nothing per frame. Adding and removing
// while the list is being walked is safe: additions join after the walk, removals leave a hole
// that the walk skips and that is closed afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Component;

class HookList {
 public:
  void add(Component* c);
  void remove(Component* c);
  // Room for `more` components beyond those listed.
  void reserve(std::size_t more) {
    items_.reserve(items_.size() + pending_.size() + more);
    pending_.reserve(pending_.size() + more);
  }
  template <class F>
  void each(F&& f) {
    ++iterating_;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (Component* c = items_[i].component) f(*c);
    --iterating_;
    if (iterating_ == 0) settle();
  }
  [[nodiscard]] std::size_t size() const noexcept { return items_.size() + pending_.size(); }

 private:
  struct Entry {
    std::uint64_t seq;
    Component* component;
  };
  void settle();
  std::vector<Entry> items_;
  std::vector<Entry> pending_;
  int iterating_ = 0;
  bool holes_ = false;
};

}  // namespace platform
