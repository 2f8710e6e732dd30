/*
 * Keeps a tree of nodes whose world position, rotation and scale are worked out from local values
 * on demand. Setters store local values and mark the subtree dirty, which also raises versions and
 * queues observers; readers of world values go through refresh(), which brings the ancestors up to
 * date first. World setters convert into the parent's frame before storing, so the local values
 * remain the source of truth.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Check.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformObserver.h"

namespace platform {

ObjectHandle Transform::handle() const noexcept { return owner_->handle(); }

Transform* Transform::child(int i) const noexcept {
  if (!TWISTREL_CHECK(i >= 0 && i < childCount(), "Transform::child", "index out of range")) return nullptr;
  return children_[static_cast<std::size_t>(i)];
}

// Relies on detach() unlinking the head of observers_; the loop ends when the list is empty.
Transform::~Transform() {
  while (observers_) observers_->detach();
}

void Transform::queueObservers() noexcept {
  for (TransformObserver* o = observers_; o; o = o->next_) o->markChanged();
}

void Transform::markDirty() noexcept {
  ++version_;
  queueObservers();
  // A dirty node's subtree is dirty already, and its observers are queued: an observer leaves
  // its queue only after its transform was refreshed, which refreshes every ancestor too.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

// Climbs only to the nearest clean ancestor: markDirty() reaches down the subtree, so nothing
// above a clean node is dirty.
void Transform::refresh() const noexcept {
  if (!dirty_) return;
  if (parent_) {
    parent_->refresh();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::scale(parent_->worldScale_, localScale_);
    // A parent at (10,0,0) with scale 2 and no rotation puts local (1,0,0) at world (12,0,0).
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Vector3::scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) noexcept {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(Quaternion q) noexcept {
  localRotation_ = q;
  markDirty();
}
void Transform::setLocalScale(Vector3 s) noexcept {
  localScale_ = s;
  markDirty();
}
void Transform::setLocalPositionAndRotation(Vector3 p, Quaternion q) noexcept {
  localPosition_ = p;
  localRotation_ = q;
  markDirty();
}

Vector3 Transform::position() const noexcept {
  refresh();
  return worldPosition_;
}
Quaternion Transform::rotation() const noexcept {
  refresh();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const noexcept {
  refresh();
  return worldScale_;
}

namespace {
// Divides by component; a zero divisor gives 0 instead of infinity, so an axis flattened by a zero
// scale yields 0.
Vector3 divide(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::setPosition(Vector3 p) noexcept {
  if (parent_) {
    parent_->refresh();
    // Undoes refresh() in reverse order: subtract the position, unrotate, unscale. With the parent
    // at (10,0,0) and scale 2, world (12,0,0) is stored as local (1,0,0).
    localPosition_ = divide(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_), parent_->worldScale_);
  } else {
    localPosition_ = p;
  }
  markDirty();
}

void Transform::setRotation(Quaternion q) noexcept {
  localRotation_ = parent_ ? parent_->rotation().inverse() * q : q;
  markDirty();
}

// Each setter marks the node dirty itself, so one call raises the version by 2.
void Transform::setPositionAndRotation(Vector3 p, Quaternion q) noexcept {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(Vector3 worldTarget, Vector3 up) noexcept {
  Vector3 d = worldTarget - position();
  // A target at this very position gives no direction, so the rotation is left alone.
  if (d.sqrMagnitude() > 0.0f) setRotation(Quaternion::lookRotation(d, up));
}

Vector3 Transform::transformPoint(Vector3 local) const noexcept {
  refresh();
  return worldPosition_ + worldRotation_ * Vector3::scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const noexcept {
  refresh();
  return divide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
}

Transform& Transform::root() noexcept {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Leaves the cached world values and the dirty flag untouched; setParent() marks the node dirty
// after relinking.
void Transform::detachFromParent() noexcept {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) noexcept {
  // Taking itself or a descendant as parent would close a loop, and the walks up the parents in
  // root() and isChildOf() might never end.
  if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
  // The world values are read while the old parent is still linked, since they depend on it.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  // The state under the old parent, handed to the owner once the links have changed.
  bool wasActive = owner_->activeInHierarchy();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    if (parent_) {
      parent_->refresh();
      localPosition_ = divide(parent_->worldRotation_.inverse() * (wp - parent_->worldPosition_), parent_->worldScale_);
      localRotation_ = parent_->worldRotation_.inverse() * wr;
      // A world scale of 4 under a parent scale of 2 becomes a local scale of 2.
      localScale_ = divide(ws, parent_->worldScale_);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // markDirty() stops early at a dirty node; a clear flag lets the change reach the children and
  // their observers.
  dirty_ = false;
  markDirty();
  owner_->onParentChanged(wasActive);
}

// When several children share the name, the first in sibling order wins.
Transform* Transform::find(const char* name) const noexcept {
  for (Transform* c : children_)
    if (c->owner_->name() == name) return c;
  return nullptr;
}

int Transform::siblingIndex() const noexcept {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) noexcept {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The range is taken after removal: among three siblings two remain, so 0..2 are valid and any
  // larger index puts the node last.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// The walk starts at the node itself, so a transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const noexcept {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace platform
