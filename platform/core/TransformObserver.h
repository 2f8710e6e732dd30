#pragma once
// Change lists for systems that mirror transforms (visibility bounds, physics volumes): an
// observer is queued when the world values of its transform change (its own or an ancestor's)
// or when its owner calls markChanged(), so the system revisits only what changed instead of
// polling every transform each frame.
//
// Rule the queue relies on: whoever drains it reads the world values of every drained
// observer's transform (position(), rotation() or lossyScale()), leaving it clean. A clean
// transform hears every later change of its ancestors.
#include <cstdint>
#include <vector>

namespace platform {

class Transform;
class ChangeQueue;

class TransformObserver {
 public:
  TransformObserver() = default;
  TransformObserver(const TransformObserver&) = delete;
  TransformObserver& operator=(const TransformObserver&) = delete;
  ~TransformObserver() { detach(); }

  // Starts observing `t` through `queue`, queued once so the first drain sees the current state.
  void attach(Transform& t, ChangeQueue& queue);
  // Stops observing and leaves the queue; safe when not attached.
  void detach() noexcept;
  // Queues the observer although its transform did not move (its owner's own fields changed).
  void markChanged() noexcept;

  [[nodiscard]] bool attached() const noexcept { return transform_ != nullptr; }
  [[nodiscard]] bool queued() const noexcept { return queuedAt_ >= 0; }
  [[nodiscard]] Transform* observed() const noexcept { return transform_; }

  // The owner's number for itself (an index into its system's dense arrays).
  std::uint32_t tag = 0;

 private:
  friend class Transform;
  friend class ChangeQueue;
  Transform* transform_ = nullptr;
  TransformObserver* next_ = nullptr;  // the next observer of the same transform
  ChangeQueue* queue_ = nullptr;
  std::int32_t queuedAt_ = -1;
};

class ChangeQueue {
 public:
  explicit ChangeQueue(std::size_t reserve = 1024) { items_.reserve(reserve); }
  ChangeQueue(const ChangeQueue&) = delete;
  ChangeQueue& operator=(const ChangeQueue&) = delete;
  ~ChangeQueue();

  // Calls fn(observer) for every queued observer in the order they were queued, then leaves the
  // queue empty. Each observer leaves the queue before fn sees it; observers queued by fn are
  // visited in the same drain.
  template <class Fn>
  void drain(Fn&& fn) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      TransformObserver* o = items_[i];
      if (!o) continue;
      items_[i] = nullptr;
      o->queuedAt_ = -1;
      fn(*o);
    }
    items_.clear();
  }
  [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }

 private:
  friend class TransformObserver;
  void push(TransformObserver& o) {
    if (o.queuedAt_ >= 0) return;
    o.queuedAt_ = static_cast<std::int32_t>(items_.size());
    // Grows geometrically; once it has held every observer it never allocates again.
    items_.push_back(&o);
  }
  std::vector<TransformObserver*> items_;
};

}  // namespace platform
