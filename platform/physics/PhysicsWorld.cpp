/*
 * Tracks sphere and box trigger volumes and turns their overlaps into Begin, Persist and End
 * contact events. Volumes live in slots of parallel arrays; an enabled one is also linked into a
 * grid level over x and z, or into a plain list when it is too wide for the levels. Setters keep
 * that placement, the sorted list of active sensors and the stored contacts in agreement, queueing
 * Ends for contacts they break. Each step searches the grid around the active sensors and merges
 * the sorted finds with the previous step's pairs. Sphere queries walk the same grid without
 * touching contacts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::uint32_t kIndexBits = 18;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
static_assert(kIndexBits == 18, "PhysicsWorld::kSlotBits and the id layout go together");
// The 14 bits above the slot index hold the generation, so it must stay below 16384.
constexpr std::uint32_t kGenerationLimit = 1u << (32 - kIndexBits);
// Cell coordinates are clamped here, so far-away volumes share the outermost cells.
constexpr float kCellLimit = 4194304.0f;     // 2^22: cells stay exact as floats, and so does cell + 1
constexpr std::uint32_t kMinLevelShift = 4;  // 16 x 16 buckets
constexpr float kLevelRatio = 4.0f;
constexpr std::int32_t kGatherLimit = 32;
constexpr std::size_t kFindBuffer = 64;

bool finite(Vector3 v) noexcept { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool validSize(float s) noexcept { return std::isfinite(s) && s >= 0.0f; }
bool validLayer(int layer) noexcept { return layer >= 0 && layer <= 31; }

// Rounds down rather than toward zero: -2.5 truncates to -2, which is greater than -2.5, so the
// result is -3. Plain truncation would make the cells on both sides of zero share coordinate 0.
// Clamping first keeps the conversion to an integer in range.
std::int32_t cellCoord(float scaled) noexcept {
  scaled = clamp(scaled, -kCellLimit, kCellLimit);
  auto i = static_cast<std::int32_t>(scaled);
  return i - (static_cast<float>(i) > scaled ? 1 : 0);
}

std::uint32_t slotBits(VolumeId id) noexcept { return static_cast<std::uint32_t>(id) & kIndexMask; }
std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) noexcept { return (static_cast<std::uint64_t>(a) << 32) | b; }
std::uint64_t keyOf(const ContactEvent& e) noexcept { return keyOf(slotBits(e.a), slotBits(e.b)); }
// A contact ended between steps stays in pairs_ with its first id cleared, so the array keeps its
// order and nothing shifts. Every loop over pairs_ has to skip such entries.
bool removed(const ContactEvent& e) noexcept { return e.a == VolumeId::None; }

}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings) {
  float cell = 8.0f;
  if (std::isfinite(settings.cellSize) && settings.cellSize > 0.0f) {
    cell = settings.cellSize;
  } else {
    logError("PHYSICS: cell size %g is not positive, using %g", static_cast<double>(settings.cellSize),
             static_cast<double>(cell));
  }
  // Each level has cells four times as wide as the one before, 8 then 32 with the default size,
  // and starts with 256 empty buckets. The bucket count is a power of two per axis so that a mask
  // can wrap cell coordinates.
  for (Level& level : levels_) {
    level.cellSize = cell;
    level.invCellSize = 1.0f / cell;
    level.shift = kMinLevelShift;
    level.mask = (1u << kMinLevelShift) - 1;
    level.buckets.assign(std::size_t{1} << (2 * kMinLevelShift), kNil);
    cell *= kLevelRatio;
  }
  // Only a starting allocation: create keeps growing the arrays past it until kMaxVolumes is
  // reached.
  auto capacity = static_cast<std::size_t>(std::clamp(settings.volumeCapacity, 16, kMaxVolumes));
  volumes_.reserve(capacity);
  stamps_.reserve(capacity);
  extents_.reserve(capacity);
  meta_.reserve(capacity);
  activeSensors_.reserve(64);
  oversized_.reserve(16);
  pairs_.reserve(capacity);
  nextPairs_.reserve(capacity);
  found_.reserve(capacity);
  pendingEnds_.reserve(64);
  events_.reserve(capacity);
}

void PhysicsWorld::reserve(std::size_t more) {
  const std::size_t n = volumes_.size() + more;
  volumes_.reserve(n);
  stamps_.reserve(n);
  extents_.reserve(n);
  meta_.reserve(n);
  // Contacts and finds: twice a contact per volume, as a packed crowd has.
  const std::size_t contacts = std::max(pairs_.capacity(), 2 * n);
  pairs_.reserve(contacts);
  nextPairs_.reserve(contacts);
  found_.reserve(std::max(found_.capacity(), 2 * n));
  // Two events per contact, because a step can end all the old pairs and begin as many new ones.
  events_.reserve(std::max(events_.capacity(), 2 * contacts));
  activeSensors_.reserve(std::max(activeSensors_.capacity(), n / 8));
}

// --- ids ---------------------------------------------------------------------------------------

std::uint32_t PhysicsWorld::slotOf(VolumeId id) const noexcept {
  auto raw = static_cast<std::uint32_t>(id);
  std::uint32_t slot = raw & kIndexMask;
  // Generations start at 1, so a free slot's 0 never matches.
  return slot < stamps_.size() && stamps_[slot] == (raw >> kIndexBits) ? slot : kNil;
}

// The public setters and getters come through here, so a stale id is logged and then ignored or
// answered with a default. slotOf does the same check silently, which is what valid needs.
std::uint32_t PhysicsWorld::checkedSlot(VolumeId id, const char* what) const {
  std::uint32_t slot = slotOf(id);
  if (slot == kNil) logError("PHYSICS: %s on a stale volume id %u", what, static_cast<unsigned>(id));
  return slot;
}

VolumeId PhysicsWorld::idOf(std::uint32_t slot) const noexcept {
  return static_cast<VolumeId>((meta_[slot].generation << kIndexBits) | slot);
}

bool PhysicsWorld::valid(VolumeId id) const noexcept { return slotOf(id) != kNil; }

// --- creation ----------------------------------------------------------------------------------

VolumeId PhysicsWorld::createSphere(const SphereSettings& s) {
  if (!finite(s.center) || !validSize(s.radius) || !validLayer(s.layer)) {
    logError("PHYSICS: sphere rejected (center finite, radius >= 0, layer 0..31)");
    return VolumeId::None;
  }
  return create(VolumeKind::Sphere, s.center, {s.radius, s.radius, s.radius}, s.layer, s.enabled, s.sensor, s.userData);
}

VolumeId PhysicsWorld::createBox(const BoxSettings& s) {
  if (!finite(s.center) || !validSize(s.halfExtents.x) || !validSize(s.halfExtents.y) || !validSize(s.halfExtents.z) ||
      !validLayer(s.layer)) {
    logError("PHYSICS: box rejected (center finite, half extents >= 0, layer 0..31)");
    return VolumeId::None;
  }
  return create(VolumeKind::Box, s.center, s.halfExtents, s.layer, s.enabled, s.sensor, s.userData);
}

VolumeId PhysicsWorld::create(VolumeKind kind, Vector3 center, Vector3 extent, int layer, bool enabled, bool sensor,
                              std::uint64_t userData) {
  // Freed slots are taken from the head of the list before the arrays grow.
  std::uint32_t slot = freeHead_;
  if (slot != kNil) {
    freeHead_ = meta_[slot].nextFree;
    // With the list empty the tail must go too, or the next destroy would append behind a slot
    // that is in use again.
    if (freeHead_ == kNil) freeTail_ = kNil;
  } else {
    if (volumes_.size() >= static_cast<std::size_t>(kMaxVolumes)) {
      logError("PHYSICS: world is full (%d volumes)", kMaxVolumes);
      return VolumeId::None;
    }
    slot = static_cast<std::uint32_t>(volumes_.size());
    // The four arrays share the slot as index, so they have to grow together. References into them
    // are taken only after this point, since growth can move the elements.
    volumes_.emplace_back();
    stamps_.push_back(0);
    extents_.emplace_back();
    meta_.emplace_back();
  }
  Meta& m = meta_[slot];
  m.userData = userData;
  m.contacts = 0;
  m.nextFree = kNil;
  m.enabled = enabled;
  // Copying the generation into the stamp is what makes the id valid; meta_ keeps the generation
  // while the slot is free.
  stamps_[slot] = m.generation;
  extents_[slot] = extent;
  Volume& v = volumes_[slot];
  v = Volume{};
  v.center = center;
  // Meaningful for spheres only. For a box it just holds the x half extent, and the overlap tests
  // read extents_ instead.
  v.radius = extent.x;
  v.kind = kind;
  v.sensor = sensor;
  v.layer = static_cast<std::uint8_t>(layer);
  ++liveCount_;
  // Needs the center, extents and kind stored above, as the level and cell are derived from them.
  // A disabled volume stays out of the grid, so neither sensors nor queries can find it.
  if (enabled) place(slot);
  updateActiveSensor(slot);
  return idOf(slot);
}

void PhysicsWorld::destroy(VolumeId id) {
  std::uint32_t slot = checkedSlot(id, "destroy");
  if (slot == kNil) return;
  // Contacts are ended while the slot still belongs to this volume. Pairs are matched by slot
  // alone, so one left behind would pass to the next volume created here and persist instead of
  // ending.
  endContacts(slot, false);
  unplace(slot);
  meta_[slot].enabled = false;
  volumes_[slot].sensor = false;
  updateActiveSensor(slot);
  // From here on ids handed out for this volume fail the check in slotOf.
  stamps_[slot] = 0;
  Meta& m = meta_[slot];
  // After 16383 the generation wraps to 1, skipping 0, which marks a free slot.
  m.generation = m.generation + 1 < kGenerationLimit ? m.generation + 1 : 1;
  // First in, first out, so a slot is reused as late as possible and stale ids stay detectable.
  m.nextFree = kNil;
  if (freeTail_ != kNil) {
    meta_[freeTail_].nextFree = slot;
  } else {
    freeHead_ = slot;
  }
  freeTail_ = slot;
  --liveCount_;
}

// --- setters -----------------------------------------------------------------------------------

void PhysicsWorld::moveAcrossCells(VolumeId id, Vector3 center) {
  std::uint32_t slot = checkedSlot(id, "setCenter");
  if (slot == kNil) return;
  Volume& v = volumes_[slot];
  if (!finite(center)) {
    logError("PHYSICS: setCenter with a non-finite center");
    return;
  }
  v.center = center;
  if (v.level >= kLevels) return;  // unplaced, or in the oversize list
  // Unlinking comes before setCell because a volume at the head of its bucket finds that bucket
  // through the stored cell. With the new cell already in place the wrong bucket's head would be
  // overwritten.
  unlink(slot);
  setCell(slot);
  link(slot);
}

void PhysicsWorld::setRadius(VolumeId id, float radius) {
  std::uint32_t slot = checkedSlot(id, "setRadius");
  if (slot == kNil) return;
  if (volumes_[slot].kind != VolumeKind::Sphere || !validSize(radius)) {
    logError("PHYSICS: setRadius needs a sphere and a radius >= 0");
    return;
  }
  if (volumes_[slot].radius == radius) return;  // synced volumes mostly keep their size
  volumes_[slot].radius = radius;
  // A sphere's radius is stored twice: the overlap tests read the one in the volume, while level
  // choice and search bounds read the extents. Both must change together.
  extents_[slot] = {radius, radius, radius};
  resized(slot);
}

void PhysicsWorld::setHalfExtents(VolumeId id, Vector3 halfExtents) {
  std::uint32_t slot = checkedSlot(id, "setHalfExtents");
  if (slot == kNil) return;
  if (volumes_[slot].kind != VolumeKind::Box || !validSize(halfExtents.x) || !validSize(halfExtents.y) ||
      !validSize(halfExtents.z)) {
    logError("PHYSICS: setHalfExtents needs a box and half extents >= 0");
    return;
  }
  extents_[slot] = halfExtents;
  resized(slot);
}

void PhysicsWorld::setEnabled(VolumeId id, bool enabled) {
  std::uint32_t slot = checkedSlot(id, "setEnabled");
  if (slot == kNil) return;
  if (meta_[slot].enabled == enabled) return;
  if (!enabled) {
    // The Ends are queued now and delivered at the front of the next step's events. Enabling again
    // before that step yields a fresh Begin if the volumes still overlap, not a Persist.
    endContacts(slot, false);
    unplace(slot);
  }
  meta_[slot].enabled = enabled;
  if (enabled) place(slot);
  updateActiveSensor(slot);
}

void PhysicsWorld::setLayer(VolumeId id, int layer) {
  std::uint32_t slot = checkedSlot(id, "setLayer");
  if (slot == kNil) return;
  if (!validLayer(layer)) {
    logError("PHYSICS: layer %d is outside 0..31", layer);
    return;
  }
  // Only the queries' layer mask reads this; contacts form regardless of layer. The grid does not
  // depend on it, so nothing needs relinking.
  volumes_[slot].layer = static_cast<std::uint8_t>(layer);
}

void PhysicsWorld::setSensor(VolumeId id, bool sensor) {
  std::uint32_t slot = checkedSlot(id, "setSensor");
  if (slot == kNil) return;
  Volume& v = volumes_[slot];
  if (v.sensor == sensor) return;
  v.sensor = sensor;
  // A contact needs a sensor on at least one side. When this volume stops being one, its pairs
  // with other enabled sensors live on and the rest end. The flag must already be updated, since
  // rekeyContacts reads it to decide which side comes first.
  if (!sensor) endContacts(slot, true);
  rekeyContacts(slot);
  updateActiveSensor(slot);
}

void PhysicsWorld::setUserData(VolumeId id, std::uint64_t userData) {
  std::uint32_t slot = checkedSlot(id, "setUserData");
  if (slot == kNil) return;
  meta_[slot].userData = userData;
  if (meta_[slot].contacts == 0) return;
  // Contacts carry copies of the user data from when they began, so live ones are patched here for
  // their later Persist and End events. Ends already queued keep the old value.
  for (ContactEvent& e : pairs_) {
    if (removed(e)) continue;
    if (slotBits(e.a) == slot) e.userA = userData;
    if (slotBits(e.b) == slot) e.userB = userData;
  }
}

// --- getters -----------------------------------------------------------------------------------

VolumeKind PhysicsWorld::kind(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "kind");
  return slot == kNil ? VolumeKind::Sphere : volumes_[slot].kind;
}
Vector3 PhysicsWorld::center(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "center");
  return slot == kNil ? Vector3{} : volumes_[slot].center;
}
float PhysicsWorld::radius(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "radius");
  return slot == kNil || volumes_[slot].kind != VolumeKind::Sphere ? 0.0f : volumes_[slot].radius;
}
Vector3 PhysicsWorld::halfExtents(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "halfExtents");
  return slot == kNil ? Vector3{} : extents_[slot];
}
bool PhysicsWorld::enabled(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "enabled");
  return slot != kNil && meta_[slot].enabled;
}
int PhysicsWorld::layer(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "layer");
  return slot == kNil ? 0 : volumes_[slot].layer;
}
bool PhysicsWorld::sensor(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "sensor");
  return slot != kNil && volumes_[slot].sensor;
}
std::uint64_t PhysicsWorld::userData(VolumeId id) const {
  std::uint32_t slot = checkedSlot(id, "userData");
  return slot == kNil ? 0 : meta_[slot].userData;
}

// --- grid --------------------------------------------------------------------------------------

std::uint8_t PhysicsWorld::levelFor(Vector3 extent) const noexcept {
  // Height is left out because the grid spans only x and z. A volume goes to the first level whose
  // cells are at least as wide as it is: with cells of 8, a radius of 4 fits level 0 and a radius
  // of 5 needs a wider level.
  float e = std::fmax(extent.x, extent.z);
  for (std::uint8_t l = 0; l < kLevels; ++l) {
    if (e * 2.0f <= levels_[l].cellSize) return l;
  }
  return kOversize;
}

// Masking wraps the cells onto a square table, negative ones included. With 16 buckets per side,
// cell (17, -1) becomes x 1 and z 15, bucket 15 * 16 + 1 = 241.
std::uint32_t PhysicsWorld::bucketOf(const Level& level, Cell cell) noexcept {
  auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(cell.x));
  auto z = static_cast<std::uint32_t>(static_cast<std::int32_t>(cell.z));
  return ((z & level.mask) << level.shift) | (x & level.mask);
}

void PhysicsWorld::setCell(std::uint32_t slot) noexcept {
  Volume& v = volumes_[slot];
  float inv = levels_[v.level].invCellSize;
  v.cell = {static_cast<float>(cellCoord(v.center.x * inv)), static_cast<float>(cellCoord(v.center.z * inv))};
}

void PhysicsWorld::place(std::uint32_t slot) {
  Volume& v = volumes_[slot];
  const Vector3 e = extents_[slot];
  std::uint8_t l = levelFor(e);
  v.level = l;
  if (l == kOversize) {
    meta_[slot].oversizeSlot = static_cast<std::uint32_t>(oversized_.size());
    oversized_.push_back(slot);
    return;
  }
  Level& level = levels_[l];
  // Volumes are linked by their center's cell alone, so a search must widen its range by the
  // largest extent on the level. If this bound were too small, volumes reaching in from
  // neighbouring cells would be missed.
  level.maxExtent = std::fmax(level.maxExtent, std::fmax(e.x, e.z));
  setCell(slot);
  // Keeps at least two buckets per volume. With 256 buckets the 129th volume gives 258 and
  // triggers growth to 1024, as each step doubles both sides. The level and cell are set before
  // this because growLevel relies on both.
  if (++level.population * 2 > level.buckets.size()) {
    growLevel(l);  // relinks the whole level, this volume included
  } else {
    link(slot);
  }
}

void PhysicsWorld::unplace(std::uint32_t slot) {
  Volume& v = volumes_[slot];
  if (v.level == kOversize) {
    std::uint32_t at = meta_[slot].oversizeSlot;
    std::uint32_t last = oversized_.back();
    // The last entry fills the gap and its stored position is updated. The removed slot's own
    // position is cleared afterwards, which also covers the case where it was the last entry
    // itself.
    oversized_[at] = last;
    meta_[last].oversizeSlot = at;
    oversized_.pop_back();
    meta_[slot].oversizeSlot = kNil;
  } else if (v.level < kLevels) {
    unlink(slot);
    Level& level = levels_[v.level];
    // The bound only grows while the level has volumes, since finding the new largest would take a
    // scan. It can start over once the level is empty.
    if (--level.population == 0) level.maxExtent = 0.0f;
  }
  v.level = kUnplaced;
}

void PhysicsWorld::resized(std::uint32_t slot) {
  Volume& v = volumes_[slot];
  if (v.level == kUnplaced) return;
  const Vector3 e = extents_[slot];
  std::uint8_t l = levelFor(e);
  // The cell follows from the center and the level, so a resize within one level needs no
  // relinking. After a shrink the bound merely stays wider than necessary.
  if (l == v.level) {
    if (l < kLevels) levels_[l].maxExtent = std::fmax(levels_[l].maxExtent, std::fmax(e.x, e.z));
    return;
  }
  unplace(slot);
  place(slot);
}

// Pushes the volume onto the front of its bucket's list. The forward links sit in volumes_ and the
// backward ones in meta_; both old values are overwritten, which lets growLevel relink volumes
// without unlinking them first.
void PhysicsWorld::link(std::uint32_t slot) {
  Volume& v = volumes_[slot];
  Level& level = levels_[v.level];
  std::uint32_t& head = level.buckets[bucketOf(level, v.cell)];
  meta_[slot].prev = kNil;
  v.next = head;
  if (head != kNil) meta_[head].prev = slot;
  head = slot;
}

// No previous volume means this one is the bucket's head, and the bucket is then recomputed from
// the stored cell. Cell and level must therefore be the same as when it was linked.
void PhysicsWorld::unlink(std::uint32_t slot) {
  Volume& v = volumes_[slot];
  std::uint32_t prev = meta_[slot].prev;
  if (prev != kNil) {
    volumes_[prev].next = v.next;
  } else {
    Level& level = levels_[v.level];
    level.buckets[bucketOf(level, v.cell)] = v.next;
  }
  if (v.next != kNil) meta_[v.next].prev = prev;
  v.next = kNil;
  meta_[slot].prev = kNil;
}

void PhysicsWorld::growLevel(std::uint8_t l) {
  Level& level = levels_[l];
  while ((std::size_t{1} << (2 * level.shift)) < std::size_t{level.population} * 2) ++level.shift;
  level.mask = (1u << level.shift) - 1;
  level.buckets.assign(std::size_t{1} << (2 * level.shift), kNil);
  // The old chains went with the buckets, so members are found by their level over all slots.
  // Their cells stay valid, as they do not depend on the number of buckets.
  for (std::uint32_t slot = 0; slot < volumes_.size(); ++slot) {
    if (volumes_[slot].level == l) link(slot);
  }
}

// Derives membership from the slot's state, so it can be called after any change and does nothing
// when the list already agrees. The list stays in ascending slot order, which step relies on for
// sorted finds.
void PhysicsWorld::updateActiveSensor(std::uint32_t slot) {
  bool active = stamps_[slot] != 0 && meta_[slot].enabled && volumes_[slot].sensor;
  auto at = std::lower_bound(activeSensors_.begin(), activeSensors_.end(), slot);
  bool listed = at != activeSensors_.end() && *at == slot;
  if (active && !listed) activeSensors_.insert(at, slot);
  if (!active && listed) activeSensors_.erase(at);
}

// --- contacts ----------------------------------------------------------------------------------

ContactEvent PhysicsWorld::record(std::uint32_t a, std::uint32_t b) const noexcept {
  return {idOf(a), idOf(b), meta_[a].userData, meta_[b].userData, ContactPhase::Begin};
}

// Moves the slot's contacts to the queued Ends and marks them removed in place. The per-volume
// contact counts let a volume without contacts skip the scan and let the loop stop at the last
// match.
void PhysicsWorld::endContacts(std::uint32_t slot, bool keepSensorPairs) {
  if (meta_[slot].contacts == 0) return;
  for (ContactEvent& e : pairs_) {
    if (removed(e)) continue;
    std::uint32_t a = slotBits(e.a), b = slotBits(e.b);
    if (a != slot && b != slot) continue;
    std::uint32_t other = a == slot ? b : a;
    if (keepSensorPairs && volumes_[other].sensor && meta_[other].enabled) continue;
    pendingEnds_.push_back(e);
    pendingEnds_.back().phase = ContactPhase::End;
    --meta_[a].contacts;
    --meta_[b].contacts;
    e.a = VolumeId::None;
    if (meta_[slot].contacts == 0) break;
  }
}

void PhysicsWorld::rekeyContacts(std::uint32_t slot) {
  if (meta_[slot].contacts == 0) return;
  // The sensor side comes first; between two sensors the lower slot does.
  for (ContactEvent& e : pairs_) {
    if (removed(e)) continue;
    std::uint32_t a = slotBits(e.a), b = slotBits(e.b);
    if (a != slot && b != slot) continue;
    // The order has to match what collideSensor will report, or the merge would see an End and a
    // Begin for one unbroken contact. Say sensor 7 touches plain volume 3, stored as (7, 3). Once
    // 3 becomes a sensor too, the pair is found as (3, 7), so it is swapped here and pairs_ is
    // sorted again before the next merge.
    bool aFirst = volumes_[a].sensor && (!volumes_[b].sensor || a < b);
    if (!aFirst) {
      std::swap(e.a, e.b);
      std::swap(e.userA, e.userB);
      pairsSorted_ = false;
    }
  }
}

bool PhysicsWorld::sphereOverlaps(Vector3 c, float r, std::uint32_t other) const noexcept {
  const Volume& o = volumes_[other];
  Vector3 d = c - o.center;
  if (o.kind == VolumeKind::Sphere) {
    float sum = r + o.radius;
    // The comparison is strict, so volumes that only touch do not overlap: radii 1 and 2 at
    // distance 3 give 9 < 9. The box tests treat their borders the same way.
    return d.sqrMagnitude() < sum * sum;
  }
  // On an axis where the center lies within the box the distance counts as 0. A center 3 away on x
  // from a box with half extent 2 is at distance 1 on that axis.
  const Vector3 h = extents_[other];
  // Distance from the sphere's center to the box, per axis.
  float dx = std::fmax(std::fabs(d.x) - h.x, 0.0f);
  float dy = std::fmax(std::fabs(d.y) - h.y, 0.0f);
  float dz = std::fmax(std::fabs(d.z) - h.z, 0.0f);
  return dx * dx + dy * dy + dz * dz < r * r;
}

bool PhysicsWorld::boxOverlaps(Vector3 c, Vector3 h, std::uint32_t other) const noexcept {
  const Volume& o = volumes_[other];
  if (o.kind == VolumeKind::Sphere) {
    Vector3 d = o.center - c;
    float dx = std::fmax(std::fabs(d.x) - h.x, 0.0f);
    float dy = std::fmax(std::fabs(d.y) - h.y, 0.0f);
    float dz = std::fmax(std::fabs(d.z) - h.z, 0.0f);
    return dx * dx + dy * dy + dz * dz < o.radius * o.radius;
  }
  const Vector3 oh = extents_[other];
  Vector3 d = c - o.center;
  // Boxes overlap only if their intervals overlap on all three axes.
  return std::fabs(d.x) < h.x + oh.x && std::fabs(d.y) < h.y + oh.y && std::fabs(d.z) < h.z + oh.z;
}

bool PhysicsWorld::overlaps(std::uint32_t a, std::uint32_t b) const noexcept {
  const Volume& v = volumes_[a];
  return v.kind == VolumeKind::Sphere ? sphereOverlaps(v.center, v.radius, b) : boxOverlaps(v.center, extents_[a], b);
}

// Calls fn with the slot of each volume that might touch the box from lo to hi, until fn returns
// false, which is then passed on. Candidates are filtered by x and z cell only, so fn must do the
// exact test. It must not move or relink volumes, because the walk follows their live links.
template <class Fn>
bool PhysicsWorld::forEachCandidate(Vector3 lo, Vector3 hi, Fn&& fn) const {
  // The first volume of every bucket in reach on every level is gathered without a branch on
  // whether the bucket is empty, then the lists are walked: one walk for all levels.
  std::uint32_t heads[kGatherLimit];
  std::int32_t gathered = 0;
  auto walk = [&] {
    for (std::int32_t k = 0; k < gathered; ++k) {
      for (std::uint32_t c = heads[k]; c != kNil; c = volumes_[c].next) {
        if (!fn(c)) return false;
      }
    }
    gathered = 0;
    return true;
  };
  for (const Level& level : levels_) {
    if (level.population == 0) continue;
    // A volume here lies within maxExtent of its center's cell.
    float m = level.maxExtent;
    // With cells of 8 and a bound of 4, a search from -1 to 1 widens to -5 to 5 and covers cells
    // -1 and 0.
    std::int32_t x0 = cellCoord((lo.x - m) * level.invCellSize), x1 = cellCoord((hi.x + m) * level.invCellSize);
    std::int32_t z0 = cellCoord((lo.z - m) * level.invCellSize), z1 = cellCoord((hi.z + m) * level.invCellSize);
    // Past one wrap every bucket has been seen. Volumes of cells that wrap onto a bucket are far
    // away and simply fail the overlap test.
    std::int64_t side = std::int64_t{1} << level.shift;
    // The cap also keeps a bucket from being gathered twice on one level, so a volume is offered
    // only once.
    auto xs = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x1} - x0 + 1, side));
    auto zs = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{z1} - z0 + 1, side));
    for (std::int32_t dz = 0; dz < zs; ++dz) {
      std::uint32_t row = (static_cast<std::uint32_t>(z0 + dz) & level.mask) << level.shift;
      for (std::int32_t dx = 0; dx < xs; ++dx) {
        std::uint32_t c = level.buckets[row | (static_cast<std::uint32_t>(x0 + dx) & level.mask)];
        // Written even when the bucket is empty; the count then stays put and the next head
        // overwrites it. The walk at the limit resets the count, so this index stays inside the
        // array.
        heads[gathered] = c;
        gathered += c != kNil ? 1 : 0;
        if (gathered == kGatherLimit && !walk()) return false;
      }
    }
  }
  if (!walk()) return false;
  // These have no cell, so every search tests them all.
  for (std::uint32_t c : oversized_) {
    if (!fn(c)) return false;
  }
  return true;
}

void PhysicsWorld::collideSensor(std::uint32_t s) {
  const Volume& v = volumes_[s];
  const Vector3 c = v.center, e = extents_[s];
  const float r = v.radius;
  const bool sphere = v.kind == VolumeKind::Sphere;
  // Finds go into a small buffer without a branch on the outcome (about half the candidates
  // touch), sorted there, then join found_.
  std::uint32_t buffer[kFindBuffer];
  std::size_t n = 0;
  // Marks where this sensor's finds begin, so that the final sort leaves those of earlier sensors
  // alone.
  std::size_t first = found_.size();
  bool spilled = false;
  // A find packs the sensor's slot above the other's, the same key that keyOf builds from a stored
  // contact, so the two can be compared directly in step.
  const std::uint64_t high = static_cast<std::uint64_t>(s) << 32;
  const auto flush = [&] {
    const std::size_t at = found_.size();
    found_.resize(at + n);
    for (std::size_t i = 0; i < n; ++i) found_[at + i] = high | buffer[i];
    n = 0;
  };
  forEachCandidate(c - e, c + e, [&](std::uint32_t other) {
    const Volume& o = volumes_[other];
    bool hit;
    if (sphere && o.kind == VolumeKind::Sphere) {  // the common case, as sphereOverlaps has it
      const Vector3 d = c - o.center;
      const float sum = r + o.radius;
      hit = d.sqrMagnitude() < sum * sum;
    } else {
      hit = overlaps(s, other);
    }
    // Between two sensors the lower slot reports; every enabled sensor runs its own search (and
    // finds itself, a sensor of its own slot).
    hit = hit & !(o.sensor & (other <= s));
    // Stored before the outcome counts: a miss leaves n unchanged and is overwritten by the next
    // candidate. Flushing as soon as the buffer is full keeps a free place for this write.
    buffer[n] = other;
    n += hit ? 1 : 0;
    if (n == kFindBuffer) {
      flush();
      spilled = true;
    }
    return true;
  });
  // A few finds each: insertion sort, descending.
  for (std::size_t i = 1; i < n; ++i) {
    const std::uint32_t k = buffer[i];
    std::size_t j = i;
    for (; j > 0 && buffer[j - 1] < k; --j) buffer[j] = buffer[j - 1];
    buffer[j] = k;
  }
  flush();
  // After a spill the finds arrived in several chunks, the full ones unsorted, so this sensor's
  // whole range is sorted again in the same descending order.
  if (spilled) std::sort(found_.begin() + static_cast<std::ptrdiff_t>(first), found_.end(), std::greater<>());
}

// Rebuilds the events and contacts from the volumes' present positions. Events come out in a fixed
// order: Ends queued by setters since the last step, Ends found by the merge, then Begin and
// Persist mixed in pair order.
void PhysicsWorld::step() {
  events_.clear();
  events_.insert(events_.end(), pendingEnds_.begin(), pendingEnds_.end());
  pendingEnds_.clear();

  found_.clear();
  // Newest slots first: volumes moved last are most likely still cached. Each sensor's finds
  // are sorted descending, so reversing the whole list sorts it.
  for (auto s = activeSensors_.rbegin(); s != activeSensors_.rend(); ++s) collideSensor(*s);
  std::reverse(found_.begin(), found_.end());

  if (!pairsSorted_) {
    // Removed entries go last and the live ones ascend by key. Entries removed without a rekey
    // need no sort, since the merge skips them wherever they stand.
    std::sort(pairs_.begin(), pairs_.end(), [](const ContactEvent& x, const ContactEvent& y) {
      if (removed(x) || removed(y)) return !removed(x) && removed(y);
      return keyOf(x) < keyOf(y);
    });
    pairsSorted_ = true;
  }

  // Merge last step's contacts with this step's finds: Ends go out at once, Begin and Persist
  // are collected in pair order and follow them.
  nextPairs_.clear();
  std::size_t i = 0, j = 0;
  while (true) {
    while (i < pairs_.size() && removed(pairs_[i])) ++i;
    bool hasOld = i < pairs_.size(), hasNew = j < found_.size();
    if (!hasOld && !hasNew) break;
    // An exhausted list gets the largest possible key, so the other side wins until it runs out as
    // well. No real pair reaches that value, as slots use only 18 bits.
    std::uint64_t oldKey = hasOld ? keyOf(pairs_[i]) : ~0ull;
    std::uint64_t newKey = hasNew ? found_[j] : ~0ull;
    if (oldKey < newKey) {
      // The pair was stored last step but not found now, so it has come apart. It is left out of
      // nextPairs_ and both volumes' counts drop.
      ContactEvent& e = pairs_[i++];
      e.phase = ContactPhase::End;
      events_.push_back(e);
      --meta_[slotBits(e.a)].contacts;
      --meta_[slotBits(e.b)].contacts;
    } else if (newKey < oldKey) {
      auto a = static_cast<std::uint32_t>(newKey >> 32), b = static_cast<std::uint32_t>(newKey);
      // Found now but not stored, so the contact is new. Ids and user data are captured here and
      // travel with the pair from step to step.
      nextPairs_.push_back(record(a, b));
      ++meta_[a].contacts;
      ++meta_[b].contacts;
      ++j;
    } else {
      // Equal keys mean the contact goes on. The stored record is kept and only its phase changes,
      // so the counts stay as they are.
      nextPairs_.push_back(pairs_[i++]);
      nextPairs_.back().phase = ContactPhase::Persist;
      ++j;
    }
  }
  // Grow geometrically so a new peak of contacts does not reallocate step after step.
  if (events_.capacity() < events_.size() + nextPairs_.size())
    events_.reserve(2 * (events_.size() + nextPairs_.size()));
  events_.insert(events_.end(), nextPairs_.begin(), nextPairs_.end());
  // The merge produced ascending keys, so the new pairs are already sorted for the next step.
  // Swapping lets both arrays keep their memory.
  pairs_.swap(nextPairs_);
}

// --- queries -----------------------------------------------------------------------------------

template <class Emit>
int PhysicsWorld::query(Vector3 center, float radius, std::size_t capacity, std::uint32_t layerMask,
                        Emit&& emit) const {
  if (!finite(center) || !validSize(radius)) {
    logError("PHYSICS: overlapSphere needs a finite center and a radius >= 0");
    return 0;
  }
  // Needed because the loop below emits before it compares the count with the capacity; an empty
  // buffer would be written past its end.
  if (capacity == 0) return 0;
  const Vector3 e{radius, radius, radius};
  int count = 0;
  forEachCandidate(center - e, center + e, [&](std::uint32_t c) {
    // Layer 3 is tested as bit 8. Returning true skips this volume and goes on searching.
    if ((layerMask & (1u << volumes_[c].layer)) == 0 || !sphereOverlaps(center, radius, c)) return true;
    emit(count++, c);
    // Stops the whole search once the buffer is full. Which volumes make it in then depends on
    // grid order, not on distance.
    return static_cast<std::size_t>(count) < capacity;
  });
  return count;
}

int PhysicsWorld::overlapSphere(Vector3 center, float radius, std::span<VolumeId> buffer,
                                std::uint32_t layerMask) const {
  return query(center, radius, buffer.size(), layerMask,
               [&](int at, std::uint32_t slot) { buffer[static_cast<std::size_t>(at)] = idOf(slot); });
}

int PhysicsWorld::overlapSphere(Vector3 center, float radius, std::span<std::uint64_t> buffer,
                                std::uint32_t layerMask) const {
  // Same search as above, but it stores each volume's user data, sparing the caller a lookup by
  // id.
  return query(center, radius, buffer.size(), layerMask,
               [&](int at, std::uint32_t slot) { buffer[static_cast<std::size_t>(at)] = meta_[slot].userData; });
}

}  // namespace platform
