/*
 * Finds which bounding spheres each camera sees without testing every sphere against every view.
 * Small spheres are linked into hashed cells by position and height band; large or far ones share
 * one bucket that is walked each pass. A pass tests last pass's seen entries, then the large
 * bucket, then the cells reach() finds for each camera, and reports only changed masks. Entries
 * are known by index, which the owner must keep in step with its own list through add() and
 * removeSwap().
 */
#include "platform/render/VisibilityGrid.h"

#include <limits>

#include "platform/math/PortableMath.h"

namespace platform {

ViewFrustum ViewFrustum::of(Vector3 eye, Quaternion rotation, float verticalFovDegrees, float aspect, float nearZ,
                            float farZ, std::uint32_t cullingMask, std::uint32_t bit) {
  ViewFrustum f;
  const float halfV = verticalFovDegrees * kDeg2Rad * 0.5f;
  // The aspect scales the tangent, not the angle: 45 degrees and aspect 2 give atan(2), about 63.4
  // degrees, not 90.
  const float halfH = portable::atan(portable::tan(halfV) * aspect);
  const Quaternion q = rotation.inverse();
  const Vector3 ex = q * Vector3::right(), ey = q * Vector3::up(), ez = q * Vector3::forward();
  // The turned axes form the columns, so m times a world offset equals q times it, the offset in
  // camera space.
  const float m[9] = {ex.x, ey.x, ez.x, ex.y, ey.y, ez.y, ex.z, ey.z, ez.z};
  std::copy(std::begin(m), std::end(m), f.m);
  f.eye = eye;
  f.right = rotation * Vector3::right();
  f.up = rotation * Vector3::up();
  f.forward = rotation * Vector3::forward();
  f.nearZ = nearZ;
  f.farZ = farZ;
  f.tanH = portable::tan(halfH);
  f.tanV = portable::tan(halfV);
  f.ch = portable::cos(halfH);
  f.sh = portable::sin(halfH);
  f.cv = portable::cos(halfV);
  f.sv = portable::sin(halfV);
  f.cullingMask = cullingMask;
  f.bit = bit;
  return f;
}

VisibilityGrid::VisibilityGrid() : heads_(kLargeBucket + 1, kNil) {
  hot_.reserve(4096);
  cold_.reserve(4096);
  seen_.reserve(1024);
  lastSeen_.reserve(1024);
}

std::uint32_t VisibilityGrid::bucketFor(Vector3 center, float radius, std::int32_t& band) const noexcept {
  band = 0;
  // Large or unplaceable bounds are tested every pass.
  constexpr float kFar = 1e8f;
  // Written as negated comparisons so that NaN also lands in the large bucket. The radius limit
  // matters to reach(), which widens the view by kCellSize only; a larger sphere in a cell could
  // be missed.
  if (!(radius <= kCellSize) || !(std::fabs(center.x) < kFar) || !(std::fabs(center.y) < kFar) ||
      !(std::fabs(center.z) < kFar))
    return kLargeBucket;
  const float b = std::floor(center.y / kBandHeight);
  // Far above or below the others: tested every pass rather than widening every pass's band walk.
  if (b < -kMaxBand || b > kMaxBand) return kLargeBucket;
  band = static_cast<std::int32_t>(b);
  // floor, not truncation: just below zero belongs to cell -1, otherwise the cells on both sides
  // of zero would merge. The limits above keep the conversions within int range.
  return bucketOf(static_cast<std::int32_t>(std::floor(center.x / kCellSize)), band,
                  static_cast<std::int32_t>(std::floor(center.z / kCellSize)));
}

void VisibilityGrid::link(std::uint32_t i, std::uint32_t bucket) noexcept {
  const std::uint32_t head = heads_[bucket];
  hot_[i].next = head;
  cold_[i].prev = kNil;
  cold_[i].bucket = bucket;
  if (head != kNil) cold_[head].prev = i;
  heads_[bucket] = i;
  if (bucket != kLargeBucket) ++smallCount_;
}

// An entry without a predecessor is the head of its bucket, so the head moves on instead. Entries
// not linked are left alone.
void VisibilityGrid::unlink(std::uint32_t i) noexcept {
  Cold& c = cold_[i];
  if (c.bucket == kNil) return;
  const std::uint32_t next = hot_[i].next;
  if (c.prev != kNil) {
    hot_[c.prev].next = next;
  } else {
    heads_[c.bucket] = next;
  }
  if (next != kNil) cold_[next].prev = c.prev;
  if (c.bucket != kLargeBucket) --smallCount_;
  hot_[i].next = kNil;
  c.prev = kNil;
  c.bucket = kNil;
}

void VisibilityGrid::place(std::uint32_t i) {
  const Hot& h = hot_[i];
  std::int32_t band = 0;
  const std::uint32_t bucket = bucketFor(h.center, h.radius, band);
  if (bucket != cold_[i].bucket) {
    unlink(i);
    // The band range only widens while small entries exist; it restarts here when none is left.
    // With entries in bands 2 and 5, moving the second to 3 leaves 2..5, which costs empty walks
    // but misses nothing.
    if (bucket != kLargeBucket && smallCount_ == 0) {
      bandLow_ = band;
      bandHigh_ = band;
    }
    link(i, bucket);
  }
  // Also needed when the bucket stayed the same, because different cells can share a bucket and
  // the band may have changed.
  if (bucket != kLargeBucket) {
    bandLow_ = std::min(bandLow_, band);
    bandHigh_ = std::max(bandHigh_, band);
  }
}

void VisibilityGrid::addSeen(std::uint32_t i) {
  if (cold_[i].seenSlot != kNil) return;
  cold_[i].seenSlot = static_cast<std::uint32_t>(seen_.size());
  seen_.push_back(i);
}

void VisibilityGrid::removeSeen(std::uint32_t i) noexcept {
  const std::uint32_t slot = cold_[i].seenSlot;
  if (slot == kNil) return;
  const std::uint32_t moved = seen_.back();
  seen_[slot] = moved;
  cold_[moved].seenSlot = slot;
  seen_.pop_back();
  // Comes last: when i is the final entry, moved equals i and the line above has just set its slot
  // again.
  cold_[i].seenSlot = kNil;
}

void VisibilityGrid::add(Vector3 center, float radius, std::uint32_t layerBit, std::uint32_t mask) {
  const auto i = static_cast<std::uint32_t>(hot_.size());
  Hot h;
  h.center = center;
  h.radius = radius;
  h.layerBit = layerBit;
  h.mask = mask;
  hot_.push_back(h);
  cold_.push_back({});
  // Room for every entry to be seen at once: a view over the whole field allocates nothing.
  if (seen_.capacity() < hot_.size()) {
    seen_.reserve(hot_.capacity());
    lastSeen_.reserve(hot_.capacity());
  }
  place(i);
  // The given mask may be out of date. Being listed as seen makes the next pass test the entry and
  // report the change if no camera sees it.
  if (mask != 0) addSeen(i);  // tested again next pass
}

void VisibilityGrid::update(std::size_t index, Vector3 center, float radius, std::uint32_t layerBit) {
  const auto i = static_cast<std::uint32_t>(index);
  Hot& h = hot_[i];
  h.center = center;
  h.radius = radius;
  h.layerBit = layerBit;
  place(i);
}

void VisibilityGrid::removeSwap(std::size_t index) {
  const auto i = static_cast<std::uint32_t>(index);
  const auto last = static_cast<std::uint32_t>(hot_.size() - 1);
  // Both lists must let go of i while it still holds its own links. Then the last entry moves in,
  // and whatever named it by its old index (neighbours, bucket head, seen list) is pointed at i.
  unlink(i);
  removeSeen(i);
  if (i != last) {
    hot_[i] = hot_[last];
    cold_[i] = cold_[last];
    const Cold& c = cold_[i];
    if (c.bucket != kNil) {
      if (c.prev != kNil) {
        hot_[c.prev].next = i;
      } else {
        heads_[c.bucket] = i;
      }
      if (hot_[i].next != kNil) cold_[hot_[i].next].prev = i;
    }
    if (c.seenSlot != kNil) seen_[c.seenSlot] = i;
  }
  hot_.pop_back();
  cold_.pop_back();
}

void VisibilityGrid::test(std::uint32_t i, std::span<const ViewFrustum> frusta, std::vector<Change>& changes) {
  Hot& h = hot_[i];
  // An entry can be reached through the seen list and several cameras' cells. The first test
  // covers all frusta, so later ones in the same pass are skipped.
  if (h.stamp == pass_) return;
  h.stamp = pass_;
  std::uint32_t mask = 0;
  for (const ViewFrustum& f : frusta) {
    const bool seen = ((f.cullingMask & h.layerBit) != 0) & f.seesSphere(h.center, h.radius);
    // 0 - 1 wraps to all ones and 0 - 0 stays 0, so the camera's bit is added only when seen; bits
    // 1 and 4 give mask 5.
    mask |= f.bit & (0u - static_cast<std::uint32_t>(seen));
  }
  if (mask == h.mask) return;
  // Going from mask 1 to 3 is a change but not a flip: the entry was already visible to some
  // camera.
  const bool flipped = (mask != 0) != (h.mask != 0);
  h.mask = mask;
  if (flipped) {
    if (mask != 0) {
      addSeen(i);
    } else {
      removeSeen(i);
    }
  }
  changes.push_back({i, mask, flipped});
}

void VisibilityGrid::pass(std::span<const ViewFrustum> frusta, std::vector<Change>& changes) {
  changes.clear();
  if (++pass_ == 0) {  // wrapped: clear the stamps once every 4 billion passes
    for (Hot& h : hot_) h.stamp = 0;
    // Stamps are 0 now, so pass 0 would take every entry for tested.
    pass_ = 1;
  }
  // Walked as a copy, since test() adds to and removes from seen_. These entries must be tested
  // first-hand: one that left all views may lie in no cell the cameras reach, and would stay
  // marked visible.
  lastSeen_.assign(seen_.begin(), seen_.end());
  for (std::uint32_t i : lastSeen_) test(i, frusta, changes);
  for (std::uint32_t i = heads_[kLargeBucket]; i != kNil; i = hot_[i].next) test(i, frusta, changes);
  if (smallCount_ != 0) {
    for (const ViewFrustum& f : frusta) {
      for (std::int32_t band = bandLow_; band <= bandHigh_; ++band) {
        CellRange r;
        if (!reach(f, band, r)) continue;
        if (r.all) {  // a view reaching that far: test everything
          for (std::uint32_t i = 0; i < hot_.size(); ++i) test(i, frusta, changes);
          // Every entry is stamped now, for all cameras, so further bands have nothing to add.
          break;
        }
        for (std::int32_t cz = r.z0; cz <= r.z1; ++cz)
          for (std::int32_t cx = r.x0; cx <= r.x1; ++cx)
            for (std::uint32_t i = heads_[bucketOf(cx, band, cz)]; i != kNil; i = hot_[i].next)
              test(i, frusta, changes);
      }
    }
  }
  // Stamps allow one change per entry, so indexes are distinct and the order does not depend on
  // how cells were walked.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.index < b.index; });
}

bool VisibilityGrid::reach(const ViewFrustum& f, std::int32_t band, CellRange& out) const noexcept {
  const float yLow = static_cast<float>(band) * kBandHeight, yHigh = yLow + kBandHeight;
  // Centres the sphere test accepts for a radius up to kCellSize: the view volume with every
  // plane pushed out by kCellSize, whose half width at depth z is R / cos + z * tan.
  const float r = kCellSize;
  float z0 = f.nearZ - r;
  // Behind z = -r / sin the pushed-out sides have crossed, as r / cos + z * tan reaches 0 there.
  // With a half angle of 30 degrees that is 2r behind the eye.
  if (f.sh > 0.0f) z0 = std::max(z0, -r / f.sh);
  if (f.sv > 0.0f) z0 = std::max(z0, -r / f.sv);
  const float z1 = f.farZ + r;
  if (!(z1 >= z0) || f.ch <= 0.0f || f.cv <= 0.0f) return false;
  Vector3 corners[8];
  for (int k = 0; k < 2; ++k) {
    const float z = k == 0 ? z0 : z1;
    const Vector3 c = f.eye + f.forward * z;
    const Vector3 w = f.right * std::max(0.0f, r / f.ch + z * f.tanH);
    const Vector3 h = f.up * std::max(0.0f, r / f.cv + z * f.tanV);
    corners[4 * k + 0] = c - w - h;
    corners[4 * k + 1] = c + w - h;
    corners[4 * k + 2] = c - w + h;
    corners[4 * k + 3] = c + w + h;
  }
  // Corner numbers are bits: 1 for right, 2 for up, 4 for far. Each edge joins two corners that
  // differ in one bit.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                        {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // The volume within the band: its corners lie on the edges clipped to the band.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float minX = kInf, maxX = -kInf, minZ = kInf, maxZ = -kInf;
  const auto include = [&](Vector3 p) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  };
  for (const auto& e : kEdges) {
    const Vector3 a = corners[e[0]], b = corners[e[1]];
    if ((a.y < yLow && b.y < yLow) || (a.y > yHigh && b.y > yHigh)) continue;
    float t0 = 0.0f, t1 = 1.0f;
    const float dy = b.y - a.y;
    if (dy != 0.0f) {
      // Where the edge crosses the band's limits: from y = 0 to 10 with a band of 2 to 4, t runs
      // from 0.2 to 0.4. The min and max below also serve falling edges; level ones keep 0 to 1.
      const float ta = (yLow - a.y) / dy, tb = (yHigh - a.y) / dy;
      t0 = std::max(0.0f, std::min(ta, tb));
      t1 = std::min(1.0f, std::max(ta, tb));
      if (t0 > t1) continue;
    }
    include(a + (b - a) * t0);
    include(a + (b - a) * t1);
  }
  // No edge met the band, so the infinities are still in place and this camera skips it.
  if (!(minX <= maxX) || !(minZ <= maxZ)) return false;
  const float x0 = std::floor(minX / kCellSize), x1 = std::floor(maxX / kCellSize);
  const float z0c = std::floor(minZ / kCellSize), z1c = std::floor(maxZ / kCellSize);
  // Negated so that NaN or infinite spans also mean everything, and returned before the
  // conversions to int, which could not hold them.
  out.all = !(x1 - x0 < kMaxSpan) || !(z1c - z0c < kMaxSpan);
  if (out.all) return true;
  out.x0 = static_cast<std::int32_t>(x0);
  out.x1 = static_cast<std::int32_t>(x1);
  out.z0 = static_cast<std::int32_t>(z0c);
  out.z1 = static_cast<std::int32_t>(z1c);
  return true;
}

}  // namespace platform
