#pragma once
// Trigger volumes (spheres and axis-aligned boxes) on a hierarchical hash grid over the x-z plane,
// with Begin/Persist/End contact events and overlap queries. Main thread only.
//
// Only pairs where at least one side is an enabled sensor are tested, so passive volumes
// (pellets, body segments) cost their grid insertion and nothing while they rest; moving one
// costs a cell check, plus an O(1) relink when its center crosses into another cell.
// Two volumes overlap when the inequality is strict: spheres |d| < r1 + r2, sphere and box
// distance from the center to the box < r, boxes |d| < h1 + h2 on every axis. Touching does
// not count. Distances are 3-D; the grid only partitions x and z.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

// Slot index (18 bits) and generation (14 bits), checked on every use. None never names a
// volume. Freed slots are reused oldest first, so a stale id stays stale for a long time.
enum class VolumeId : std::uint32_t { None = 0 };

enum class VolumeKind : std::uint8_t { Sphere, Box };
enum class ContactPhase : std::uint8_t { Begin, Persist, End };

struct ContactEvent {
  VolumeId a = VolumeId::None;  // the sensor side; of two sensors, the one with the lower slot
  VolumeId b = VolumeId::None;
  std::uint64_t userA = 0;  // userData of a and b when the contact began (or setUserData since)
  std::uint64_t userB = 0;
  ContactPhase phase = ContactPhase::Begin;
};

struct SphereSettings {
  Vector3 center{};
  float radius = 0.5f;  // >= 0
  int layer = 0;        // 0..31
  bool enabled = true;
  bool sensor = false;  // sensors detect; passive volumes are only detected
  std::uint64_t userData = 0;
};

struct BoxSettings {
  Vector3 center{};
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // each >= 0
  int layer = 0;
  bool enabled = true;
  bool sensor = false;
  std::uint64_t userData = 0;
};

struct PhysicsWorldSettings {
  // Finest grid cell edge on x and z, world units. A volume lives in the cell of its center on
  // the finest of four levels (cells x1, x4, x16, x64) whose cells are at least twice its x/z
  // extent. Larger volumes (arena-wide zones) are tested against every sensor each step, and a
  // sensor that large visits every bucket. 8 suits pellets and segments of radius 0.5-3 with
  // sensors of radius 2-15.
  float cellSize = 8.0f;
  int volumeCapacity = 256;  // reserved up front; more volumes grow the storage (allocating)
};

class PhysicsWorld {
 public:
  static constexpr int kMaxVolumes = (1 << 18) - 1;
  static constexpr int kLevels = 4;

  explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});

  // None (and a logged error) for invalid settings or a full world.
  VolumeId createSphere(const SphereSettings& settings);
  VolumeId createBox(const BoxSettings& settings);
  // Queues End events for the volume's contacts; the id is stale afterwards.
  void destroy(VolumeId id);
  [[nodiscard]] bool valid(VolumeId id) const noexcept;

  // Setters ignore (and log) a stale id or a bad value. A move within the volume's grid cell
  // (nearly every move) is inline: a few instructions on one record and its cell.
  void setCenter(VolumeId id, Vector3 center) {
    const auto raw = static_cast<std::uint32_t>(id);
    const std::uint32_t slot = raw & kSlotMask;
    if (slot < stamps_.size() && stamps_[slot] == (raw >> kSlotBits)) {
      Volume& v = volumes_[slot];
      if (v.level < kLevels) {
        // NaN fails these tests.
        const float inv = levels_[v.level].invCellSize;
        const float x = center.x * inv, z = center.z * inv;
        const Cell c = v.cell;
        if (x >= c.x && x < c.x + 1.0f && z >= c.z && z < c.z + 1.0f && std::isfinite(center.y)) {
          v.center = center;
          return;
        }
      }
    }
    moveAcrossCells(id, center);
  }
  void setRadius(VolumeId id, float radius);              // spheres only
  void setHalfExtents(VolumeId id, Vector3 halfExtents);  // boxes only
  // Disabling queues End events for the volume's contacts; re-enabling while overlapping
  // begins them again at the next step.
  void setEnabled(VolumeId id, bool enabled);
  // Layers only filter overlap queries; contacts are unaffected.
  void setLayer(VolumeId id, int layer);
  // Turning a sensor passive queues End events for contacts left without a sensor side.
  void setSensor(VolumeId id, bool sensor);
  void setUserData(VolumeId id, std::uint64_t userData);
  // Room for `more` volumes beyond the live ones, and for the contacts and sensors they may bring,
  // so that a crowd known ahead grows nothing while it plays.
  void reserve(std::size_t more);

  // Getters return zero values (and log) for a stale id.
  [[nodiscard]] VolumeKind kind(VolumeId id) const;
  [[nodiscard]] Vector3 center(VolumeId id) const;
  [[nodiscard]] float radius(VolumeId id) const;         // 0 for boxes
  [[nodiscard]] Vector3 halfExtents(VolumeId id) const;  // (r, r, r) for spheres
  [[nodiscard]] bool enabled(VolumeId id) const;
  [[nodiscard]] int layer(VolumeId id) const;
  [[nodiscard]] bool sensor(VolumeId id) const;
  [[nodiscard]] std::uint64_t userData(VolumeId id) const;
  [[nodiscard]] int volumeCount() const noexcept { return liveCount_; }

  // Finds this step's contacts and replaces events(). Allocates nothing once the buffers have
  // grown to the largest step seen.
  void step();
  // Valid until the next step(). Order: Ends queued by destroy/setEnabled/setSensor since the
  // last step (in call order), then Ends of pairs that separated, then Begin and Persist; both
  // groups sorted by (a's slot, b's slot). Destroying or disabling volumes while iterating only
  // queues work for the next step; this span is never touched.
  [[nodiscard]] std::span<const ContactEvent> events() const noexcept { return events_; }

  // Enabled volumes of any kind (sensors and passive) overlapping the sphere whose layer bit
  // (1u << layer) is in layerMask. Writes at most buffer.size() entries, leaves the rest of the
  // buffer untouched and returns the number written, in no fixed order. Allocates nothing.
  int overlapSphere(Vector3 center, float radius, std::span<VolumeId> buffer, std::uint32_t layerMask = ~0u) const;
  // Same query writing each volume's userData.
  int overlapSphere(Vector3 center, float radius, std::span<std::uint64_t> buffer, std::uint32_t layerMask = ~0u) const;

 private:
  static constexpr std::uint32_t kNil = 0xffffffffu;
  static constexpr std::uint32_t kSlotBits = 18;  // of a VolumeId; the rest is the generation
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
  static constexpr std::uint8_t kOversize = kLevels;  // level value of volumes outside the grid
  static constexpr std::uint8_t kUnplaced = 0xff;     // disabled or dead

  // Cell of a volume's center on its level, as floats so the per-move check needs no conversion.
  struct Cell {
    float x = 0.0f, z = 0.0f;
  };
  // Hot data, read by setCenter, the grid walk and the overlap tests: one record, half a cache line.
  struct alignas(32) Volume {
    Vector3 center;
    float radius = 0.0f;        // spheres; boxes keep their half extents in extents_
    std::uint32_t next = kNil;  // next in the bucket list
    VolumeKind kind = VolumeKind::Sphere;
    std::uint8_t level = kUnplaced;
    bool sensor = false;
    std::uint8_t layer = 0;
    Cell cell;  // of the center on its level, while placed there
  };
  static_assert(sizeof(Volume) == 32, "keep the hot volume record half a cache line");
  struct Meta {
    std::uint64_t userData = 0;
    std::uint32_t generation = 1;
    std::uint32_t contacts = 0;  // records in pairs_
    std::uint32_t prev = kNil;   // previous in the bucket list
    std::uint32_t oversizeSlot = kNil;
    std::uint32_t nextFree = kNil;
    bool enabled = false;
  };
  // One level of the grid: a power-of-two square of buckets, cells wrapped onto it.
  struct Level {
    float cellSize = 8.0f;
    float invCellSize = 0.125f;
    float maxExtent = 0.0f;  // largest x/z extent placed here since the level was last empty
    std::uint32_t shift = 0;
    std::uint32_t mask = 0;
    std::uint32_t population = 0;
    std::vector<std::uint32_t> buckets;
  };

  // setCenter's other cases: into another cell, unplaced or oversized volumes, stale ids, bad values.
  void moveAcrossCells(VolumeId id, Vector3 center);
  VolumeId create(VolumeKind kind, Vector3 center, Vector3 extent, int layer, bool enabled, bool sensor,
                  std::uint64_t userData);
  [[nodiscard]] std::uint32_t slotOf(VolumeId id) const noexcept;  // kNil when stale
  std::uint32_t checkedSlot(VolumeId id, const char* what) const;
  [[nodiscard]] VolumeId idOf(std::uint32_t slot) const noexcept;
  [[nodiscard]] std::uint8_t levelFor(Vector3 extent) const noexcept;
  [[nodiscard]] static std::uint32_t bucketOf(const Level& level, Cell cell) noexcept;
  void setCell(std::uint32_t slot) noexcept;  // from its center on its level

  void place(std::uint32_t slot);    // into a grid level or the oversize list
  void unplace(std::uint32_t slot);  // out of both
  void resized(std::uint32_t slot);  // after an extent change
  void link(std::uint32_t slot);
  void unlink(std::uint32_t slot);
  void growLevel(std::uint8_t level);
  void updateActiveSensor(std::uint32_t slot);  // activeSensors_ holds alive enabled sensors
  // Queues End for slot's contacts; with keepSensorPairs, only those left without a sensor.
  void endContacts(std::uint32_t slot, bool keepSensorPairs);
  void rekeyContacts(std::uint32_t slot);  // after a sensor flag change
  [[nodiscard]] ContactEvent record(std::uint32_t a, std::uint32_t b) const noexcept;

  void collideSensor(std::uint32_t slot);
  [[nodiscard]] bool sphereOverlaps(Vector3 center, float radius, std::uint32_t other) const noexcept;
  [[nodiscard]] bool boxOverlaps(Vector3 center, Vector3 halfExtents, std::uint32_t other) const noexcept;
  [[nodiscard]] bool overlaps(std::uint32_t a, std::uint32_t b) const noexcept;
  // Calls fn(slot) for each placed volume that may overlap the box [lo, hi]; stops when fn
  // returns false. Returns false if stopped.
  template <class Fn>
  bool forEachCandidate(Vector3 lo, Vector3 hi, Fn&& fn) const;
  template <class Emit>
  int query(Vector3 center, float radius, std::size_t capacity, std::uint32_t layerMask, Emit&& emit) const;

  std::array<Level, kLevels> levels_;
  std::vector<Volume> volumes_;
  std::vector<std::uint32_t> stamps_;  // generation while alive, 0 when free: the id check
  std::vector<Vector3> extents_;       // half extents; (r, r, r) for spheres
  std::vector<Meta> meta_;
  std::uint32_t freeHead_ = kNil;
  std::uint32_t freeTail_ = kNil;
  int liveCount_ = 0;

  std::vector<std::uint32_t> activeSensors_;  // ascending slots
  std::vector<std::uint32_t> oversized_;      // placed volumes too big for the grid

  // Contacts of the last step, sorted by (a slot, b slot); a == None marks a removed one.
  std::vector<ContactEvent> pairs_;
  std::vector<ContactEvent> nextPairs_;  // scratch for the step being computed
  std::vector<std::uint64_t> found_;     // this step's overlapping (a slot, b slot) keys
  bool pairsSorted_ = true;
  std::vector<ContactEvent> pendingEnds_;
  std::vector<ContactEvent> events_;
};

}  // namespace platform
