/*
 * Ties an observer to its transform through a linked list and to its queue through a slot index,
 * and undoes both in detach().
 */
#include "platform/core/TransformObserver.h"

#include "platform/core/Transform.h"

namespace platform {

void TransformObserver::attach(Transform& t, ChangeQueue& queue) {
  if (transform_ == &t && queue_ == &queue) {
    markChanged();
    return;
  }
  detach();
  transform_ = &t;
  queue_ = &queue;
  next_ = t.observers_;
  t.observers_ = this;
  queue.push(*this);
}

void TransformObserver::detach() noexcept {
  // The slot is emptied, not erased, so the indices held by other queued observers stay right.
  if (queue_ && queuedAt_ >= 0) queue_->items_[static_cast<std::size_t>(queuedAt_)] = nullptr;
  queuedAt_ = -1;
  if (transform_) {
    // Walking the links themselves lets the head and later entries be unlinked alike.
    for (TransformObserver** p = &transform_->observers_; *p; p = &(*p)->next_) {
      if (*p == this) {
        *p = next_;
        break;
      }
    }
  }
  transform_ = nullptr;
  queue_ = nullptr;
  next_ = nullptr;
}

void TransformObserver::markChanged() noexcept {
  if (queue_) queue_->push(*this);
}

ChangeQueue::~ChangeQueue() {
  for (TransformObserver* o : items_)
    if (o) o->queuedAt_ = -1;
}

}  // namespace platform
