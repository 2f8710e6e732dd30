#pragma once
// The engine's one event type: a list of listeners, invoked in the order they were added. Widgets
// raise their clicks and changes with it, the event pump its pauses, the game its news from one
// layer to the one above. Listeners may add or remove listeners while it is being invoked:
// additions wait for the next invoke, removals take effect at once. Main thread only; adding a
// listener allocates, invoking does not.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

enum class ListenerId : std::uint32_t { None = 0 };

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId addListener(Listener fn) {
    const auto id = static_cast<ListenerId>(nextId_++);
    (invoking_ > 0 ? added_ : entries_).push_back({id, std::move(fn)});
    return id;
  }
  void removeListener(ListenerId id) {
    for (auto* list : {&entries_, &added_})
      for (auto& e : *list)
        if (e.id == id) kill(e);
    settle();
  }
  void removeAllListeners() {
    for (auto& e : entries_) kill(e);
    added_.clear();
    settle();
  }
  [[nodiscard]] bool empty() const noexcept { return listenerCount() == 0; }
  [[nodiscard]] std::size_t listenerCount() const noexcept {
    std::size_t n = added_.size();
    for (const auto& e : entries_) n += e.id != ListenerId::None;
    return n;
  }

  void invoke(Args... args) {
    ++invoking_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (entries_[i].id != ListenerId::None) entries_[i].fn(args...);
    --invoking_;
    settle();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  void kill(Entry& e) {
    if (e.id == ListenerId::None) return;
    e.id = ListenerId::None;
    holes_ = true;
  }
  // Compacts and merges additions once no invoke is running (a running listener stays alive).
  void settle() {
    if (invoking_ > 0) return;
    if (holes_) {
      std::erase_if(entries_, [](const Entry& e) { return e.id == ListenerId::None; });
      std::erase_if(added_, [](const Entry& e) { return e.id == ListenerId::None; });
      holes_ = false;
    }
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  std::uint32_t nextId_ = 1;
  int invoking_ = 0;
  bool holes_ = false;
};

// A listener that removes itself when it goes, for components that follow an event kept
// elsewhere (an engine service): the event must outlive it.
class Subscription {
 public:
  Subscription() = default;
  template <class... Args, class F>
  Subscription(Event<Args...>& event, F&& listener)
      : remove_([&event, id = event.addListener(std::forward<F>(listener))] { event.removeListener(id); }) {}
  Subscription(Subscription&& other) noexcept : remove_(std::move(other.remove_)) { other.remove_ = nullptr; }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      remove_ = std::move(other.remove_);
      other.remove_ = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }
  void cancel() {
    if (remove_) std::exchange(remove_, nullptr)();
  }

 private:
  std::function<void()> remove_;
};

}  // namespace platform
