#pragma once
// Position, rotation and scale in a parent/child hierarchy. World values are cached and
// recomputed lazily: setting a local value marks the node and its subtree dirty.
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

class GameObject;
class TransformObserver;

class Transform {
 public:
  explicit Transform(GameObject& owner) noexcept : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }
  [[nodiscard]] ObjectHandle handle() const noexcept;

  [[nodiscard]] Vector3 localPosition() const noexcept { return localPosition_; }
  [[nodiscard]] Quaternion localRotation() const noexcept { return localRotation_; }
  [[nodiscard]] Vector3 localScale() const noexcept { return localScale_; }
  void setLocalPosition(Vector3 p) noexcept;
  void setLocalRotation(Quaternion q) noexcept;
  void setLocalScale(Vector3 s) noexcept;
  void setLocalPositionAndRotation(Vector3 p, Quaternion q) noexcept;

  [[nodiscard]] Vector3 position() const noexcept;
  [[nodiscard]] Quaternion rotation() const noexcept;
  // Product of the scales up the hierarchy (rotation ignored, as for a uniform-scale tree).
  [[nodiscard]] Vector3 lossyScale() const noexcept;
  void setPosition(Vector3 p) noexcept;
  void setRotation(Quaternion q) noexcept;
  void setPositionAndRotation(Vector3 p, Quaternion q) noexcept;

  [[nodiscard]] Vector3 localEulerAngles() const noexcept { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 deg) noexcept { setLocalRotation(Quaternion::euler(deg)); }
  [[nodiscard]] Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 deg) noexcept { setRotation(Quaternion::euler(deg)); }

  [[nodiscard]] Vector3 forward() const noexcept { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 right() const noexcept { return rotation() * Vector3::right(); }
  [[nodiscard]] Vector3 up() const noexcept { return rotation() * Vector3::up(); }
  void translate(Vector3 delta) noexcept { setPosition(position() + delta); }
  void lookAt(Vector3 worldTarget, Vector3 up = Vector3::up()) noexcept;

  [[nodiscard]] Vector3 transformPoint(Vector3 local) const noexcept;
  [[nodiscard]] Vector3 inverseTransformPoint(Vector3 world) const noexcept;
  [[nodiscard]] Vector3 transformDirection(Vector3 local) const noexcept { return rotation() * local; }
  [[nodiscard]] Vector3 inverseTransformDirection(Vector3 world) const noexcept { return rotation().inverse() * world; }

  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  [[nodiscard]] Transform& root() noexcept;
  // keepWorld: the world position/rotation/scale stay as they are.
  void setParent(Transform* parent, bool keepWorld = true) noexcept;
  [[nodiscard]] const std::vector<Transform*>& children() const noexcept { return children_; }
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children_.size()); }
  // Checked: an index outside 0..childCount()-1 fails and gives null.
  [[nodiscard]] Transform* child(int i) const noexcept;
  [[nodiscard]] Transform* find(const char* name) const noexcept;  // direct child by name
  [[nodiscard]] int siblingIndex() const noexcept;
  void setSiblingIndex(int index) noexcept;
  void setAsLastSibling() noexcept { setSiblingIndex(1 << 30); }
  [[nodiscard]] bool isChildOf(const Transform& other) const noexcept;

  // Grows on every change of the world values; observers compare it with the one they saw.
  [[nodiscard]] std::uint32_t version() const noexcept { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class TransformObserver;
  void markDirty() noexcept;
  void queueObservers() noexcept;
  void refresh() const noexcept;
  void detachFromParent() noexcept;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable bool dirty_ = false;
  std::uint32_t version_ = 0;
  TransformObserver* observers_ = nullptr;
};

}  // namespace platform
