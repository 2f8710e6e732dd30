#pragma once
// World bounds of the enabled renderers, dense and bucketed on a grid of cells (kCellSize on x
// and z, kBandHeight on y), so a visibility pass tests only the renderers in cells a camera's
// view can reach (plus the large ones and those visible last pass) instead of every renderer in
// the world. Each height band gets its own reach: deeper bands are seen wider.
//
// Cells hash onto a table of buckets, so far-apart cells may share one: a bucket can hold
// renderers outside the view, which the frustum test then rejects; it never misses one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

// A camera's view volume for sphere tests, built once per pass.
struct ViewFrustum {
  float m[9] = {};  // world -> view rotation, row major
  Vector3 eye;
  Vector3 right, up, forward;  // the camera's axes in world space
  float nearZ = 0.3f, farZ = 1000.0f;
  float tanH = 1.0f, tanV = 1.0f;
  float ch = 1.0f, sh = 0.0f, cv = 1.0f, sv = 0.0f;  // cos/sin of the half angles
  std::uint32_t cullingMask = ~0u;
  std::uint32_t bit = 1;

  static ViewFrustum of(Vector3 eye, Quaternion rotation, float verticalFovDegrees, float aspect, float nearZ,
                        float farZ, std::uint32_t cullingMask, std::uint32_t bit);
  // The sphere lies within (or across) the six planes. Conservative near edges and corners.
  [[nodiscard]] bool seesSphere(Vector3 center, float radius) const noexcept {
    const Vector3 d = center - eye;
    const float vx = m[0] * d.x + m[1] * d.y + m[2] * d.z;
    const float vy = m[3] * d.x + m[4] * d.y + m[5] * d.z;
    const float vz = m[6] * d.x + m[7] * d.y + m[8] * d.z;
    // Largest signed distance outside the near/far and the four side planes, without branches.
    const float outside = std::max(std::max(nearZ - vz, vz - farZ),
                                   std::max(std::fabs(vx) * ch - vz * sh, std::fabs(vy) * cv - vz * sv));
    return outside <= radius;
  }
};

class VisibilityGrid {
 public:
  static constexpr float kCellSize = 16.0f;  // also the largest radius kept in a cell
  static constexpr float kBandHeight = 32.0f;

  // An entry whose mask changed in a pass; `flipped` when it became visible or invisible.
  struct Change {
    std::uint32_t index;
    std::uint32_t mask;
    bool flipped;
  };

  VisibilityGrid();

  [[nodiscard]] std::size_t size() const noexcept { return hot_.size(); }
  [[nodiscard]] std::uint32_t mask(std::size_t i) const noexcept { return hot_[i].mask; }

  // Appends an entry at index size(); `mask` is what it was last seen by.
  void add(Vector3 center, float radius, std::uint32_t layerBit, std::uint32_t mask);
  // New world bounds for entry i (its mask is kept).
  void update(std::size_t i, Vector3 center, float radius, std::uint32_t layerBit);
  // Removes entry i; the last entry moves into its place.
  void removeSwap(std::size_t i);

  // Tests every entry a frustum may see and every entry seen in the last pass; the others
  // were unseen and stay so. Stores the new masks and writes the entries whose mask changed
  // into `changes`, in index order. Runs no callbacks, so indices hold until the caller acts.
  void pass(std::span<const ViewFrustum> frusta, std::vector<Change>& changes);
  // Entries seen by a camera, in no fixed order.
  [[nodiscard]] const std::vector<std::uint32_t>& seen() const noexcept { return seen_; }

 private:
  static constexpr std::uint32_t kNil = ~0u;
  static constexpr std::uint32_t kBucketBits = 15;
  static constexpr std::uint32_t kLargeBucket = 1u << kBucketBits;
  static constexpr float kMaxSpan = 256.0f;  // cells per axis a reach may cover before it covers all
  static constexpr float kMaxBand = 64.0f;   // bands kept in cells: |y| up to about 2 000
  // Read by every test: one half cache line.
  struct Hot {
    Vector3 center;
    float radius = 0.0f;
    std::uint32_t layerBit = 1;
    std::uint32_t mask = 0;   // cameras that saw it in the last pass
    std::uint32_t stamp = 0;  // the last pass that tested it
    std::uint32_t next = kNil;
  };
  static_assert(sizeof(Hot) == 32);
  struct Cold {
    std::uint32_t prev = kNil, bucket = kNil, seenSlot = kNil;
  };
  struct CellRange {
    std::int32_t x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    bool all = false;
  };
  [[nodiscard]] static std::uint32_t bucketOf(std::int32_t cx, std::int32_t band, std::int32_t cz) noexcept {
    const std::uint32_t h = static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^
                            static_cast<std::uint32_t>(band) * 0x85EBCA77u ^
                            static_cast<std::uint32_t>(cz) * 0xC2B2AE3Du;
    return h >> (32 - kBucketBits);
  }
  // Bucket of a sphere, and the height band of its centre.
  [[nodiscard]] std::uint32_t bucketFor(Vector3 center, float radius, std::int32_t& band) const noexcept;
  // Cells of `band` whose entries f may see; false when it can see none there.
  bool reach(const ViewFrustum& f, std::int32_t band, CellRange& out) const noexcept;
  void link(std::uint32_t i, std::uint32_t bucket) noexcept;
  void unlink(std::uint32_t i) noexcept;
  void place(std::uint32_t i);
  void addSeen(std::uint32_t i);
  void removeSeen(std::uint32_t i) noexcept;
  void test(std::uint32_t i, std::span<const ViewFrustum> frusta, std::vector<Change>& changes);

  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint32_t> seen_;
  std::vector<std::uint32_t> lastSeen_;  // seen_ as the pass began
  std::uint32_t pass_ = 0;
  std::size_t smallCount_ = 0;
  // Lowest and highest band holding a centre since the cells were last empty.
  std::int32_t bandLow_ = 0, bandHigh_ = -1;
};

}  // namespace platform
