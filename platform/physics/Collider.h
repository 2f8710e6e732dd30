#pragma once
// Trigger volumes as components. A contact between two volumes is reported only when at least
// one of them has a body (hasBody: heads and sense volumes), so resting pellets and body
// segments cost only their insertion. Enter/stay/exit reach every component of both objects.
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/TransformObserver.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider : public Component {
 public:
  bool hasBody = false;  // set before the first activation, or call setHasBody

  void setHasBody(bool body);
  // Local offset of the volume.
  [[nodiscard]] Vector3 center() const noexcept { return center_; }
  void setCenter(Vector3 center) noexcept;
  [[nodiscard]] VolumeId volume() const noexcept { return volume_; }
  // World position of the volume's centre.
  [[nodiscard]] Vector3 worldCenter() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  virtual VolumeId createVolume(PhysicsWorld& world) = 0;
  virtual void syncShape(PhysicsWorld& world) = 0;
  // The volume's centre or shape changed: the next fixed step pushes it into the world.
  void shapeChanged() noexcept { observer_.markChanged(); }
  [[nodiscard]] float maxScale() const;
  VolumeId volume_ = VolumeId::None;

 private:
  friend class PhysicsModule;
  Vector3 center_{};
  int listIndex_ = -1;
  // Tells the physics module when the volume needs pushing into the world (most volumes rest).
  TransformObserver observer_;
};

class SphereCollider final : public Collider {
 public:
  // Local units, scaled by the largest lossy scale axis.
  [[nodiscard]] float radius() const noexcept { return radius_; }
  void setRadius(float r) noexcept;
  [[nodiscard]] float worldRadius() const;

 protected:
  VolumeId createVolume(PhysicsWorld& world) override;
  void syncShape(PhysicsWorld& world) override;

 private:
  float radius_ = 0.5f;
};

// Axis-aligned box (rotation ignored): arena zones.
class BoxCollider final : public Collider {
 public:
  [[nodiscard]] Vector3 size() const noexcept { return size_; }
  void setSize(Vector3 s) noexcept;

 protected:
  VolumeId createVolume(PhysicsWorld& world) override;
  void syncShape(PhysicsWorld& world) override;

 private:
  Vector3 size_{1, 1, 1};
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
  ~PhysicsModule() override;
  [[nodiscard]] PhysicsWorld& world() noexcept { return world_; }
  void fixedStep(Engine& engine) override;
  // True while a step's contacts are being delivered to the triggers' components.
  [[nodiscard]] bool dispatching() const noexcept { return dispatching_; }
  // After each step, once all its contacts have been delivered.
  Event<> stepped;
  int overlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask);
  // Pushes what moved, changed shape or changed layer into the world (also done before each step).
  void syncAll();

 private:
  friend class Collider;
  void add(Collider& c);
  void remove(Collider& c);
  void dispatch();
  void endContactsNow(Collider& dying);

  Engine& engine_;
  PhysicsWorld world_;
  std::vector<Collider*> colliders_;  // enabled; observer tags are indices here
  ChangeQueue changed_{4096};         // moved, reshaped or relayered since the last sync
  std::vector<std::uint64_t> scratch_;
  std::vector<VolumeId> endedNow_;  // destroyed since the last step; their pairs already ended
  bool dispatching_ = false;
};

}  // namespace platform
