#pragma once
// Trigger volumes as components. A contact between two volumes is reported only when at least
// one of them has a body (hasBody: heads and sense volumes), so resting pellets and body
// segments cost only their insertion. Enter/stay/exit reach every component of both objects.
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider : public Component {
 public:
  Vector3 center{};      // local offset of the volume
  bool hasBody = false;  // set before the first activation, or call setHasBody

  void setHasBody(bool body);
  [[nodiscard]] VolumeId volume() const noexcept { return volume_; }
  // World position of the volume's centre.
  [[nodiscard]] Vector3 worldCenter() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  virtual VolumeId createVolume(PhysicsWorld& world) = 0;
  virtual void syncShape(PhysicsWorld& world) = 0;
  // The shape's own fields (radius, or size), watched without a virtual call: the fixed step
  // checks every collider for fields changed directly since the last sync.
  void watchShapeFields(const float* fields, int count) noexcept {
    shapeFields_ = fields;
    shapeFieldCount_ = count;
  }
  void snapshotShape() noexcept;
  [[nodiscard]] bool shapeFieldsChanged() const noexcept;
  [[nodiscard]] float maxScale() const;
  VolumeId volume_ = VolumeId::None;

 private:
  friend class PhysicsModule;
  std::uint32_t syncedVersion_ = ~0u;
  int syncedLayer_ = -1;
  int listIndex_ = -1;
  const float* shapeFields_ = nullptr;
  int shapeFieldCount_ = 0;
  float synced_[6] = {-1, -1, -1, -1, -1, -1};  // centre, then the shape fields
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() noexcept { watchShapeFields(&radius, 1); }
  float radius = 0.5f;  // local units, scaled by the largest lossy scale axis
  void setRadius(float r);
  [[nodiscard]] float worldRadius() const;

 protected:
  VolumeId createVolume(PhysicsWorld& world) override;
  void syncShape(PhysicsWorld& world) override;
};

// Axis-aligned box (rotation ignored): arena zones.
class BoxCollider final : public Collider {
 public:
  BoxCollider() noexcept { watchShapeFields(&size.x, 3); }
  Vector3 size{1, 1, 1};
  void setSize(Vector3 s);

 protected:
  VolumeId createVolume(PhysicsWorld& world) override;
  void syncShape(PhysicsWorld& world) override;
};

class Physics {
 public:
  // Enabled volumes overlapping the sphere on the layers in layerMask (bit 1 << layer), as of the
  // last fixed step, written into the caller's buffer; returns the count stored (never more than
  // the buffer holds).
  static int overlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask = ~0u);
};

// Owns the physics world; phase 2 of the frame, after fixedUpdate of each fixed step.
class PhysicsModule final : public EngineModule {
 public:
  explicit PhysicsModule(Engine& engine);
  [[nodiscard]] PhysicsWorld& world() noexcept { return world_; }
  void fixedStep(Engine& engine) override;
  int overlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask);
  // Pushes moved transforms into the world (also done before each step).
  void syncAll();

 private:
  friend class Collider;
  void add(Collider& c);
  void remove(Collider& c);
  void dispatch();
  void endContactsNow(Collider& dying);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<std::uint64_t> scratch_;
  std::vector<VolumeId> endedNow_;  // destroyed since the last step; their pairs already ended
};

}  // namespace platform
