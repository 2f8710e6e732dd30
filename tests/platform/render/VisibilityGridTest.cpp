#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/VisibilityGrid.h"

using namespace platform;

namespace {

struct Sphere {
  Vector3 center;
  float radius;
  std::uint32_t layerBit;
};

std::uint32_t bruteMask(const Sphere& s, const std::vector<ViewFrustum>& frusta) {
  std::uint32_t mask = 0;
  for (const ViewFrustum& f : frusta)
    if ((f.cullingMask & s.layerBit) && f.seesSphere(s.center, s.radius)) mask |= f.bit;
  return mask;
}

// The grid tests only some entries per pass; whatever it skips must be unseen by the plain
// sphere test of every camera. Random cameras (straight down, tilted, towards the horizon, a
// short far plane) and random spheres on many height bands, moved, added and removed between
// passes.
TEST(VisibilityGridTest, AgreesWithTestingEveryEntry) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  const auto randomSphere = [&] {
    const float radius = unit(rng) < 0.02f ? range(17.0f, 400.0f) : range(0.0f, 16.0f);
    const float y = unit(rng) < 0.01f ? range(-9000, 9000) : range(-150, 40);  // a few far off the bands
    return Sphere{{range(-700, 700), y, range(-450, 450)}, radius, 1u << (rng() % 4)};
  };

  VisibilityGrid grid;
  std::vector<Sphere> spheres;
  for (int i = 0; i < 3000; ++i) {
    spheres.push_back(randomSphere());
    grid.add(spheres.back().center, spheres.back().radius, spheres.back().layerBit, 0);
  }
  std::vector<VisibilityGrid::Change> changes;
  std::vector<std::uint32_t> previous(spheres.size(), 0);
  for (int pass = 0; pass < 200; ++pass) {
    std::vector<ViewFrustum> frusta;
    const int cameras = 1 + pass % 3;
    for (int k = 0; k < cameras; ++k) {
      const float pitch = k == 0 ? 90.0f : range(5.0f, 90.0f);
      const Quaternion rot = Quaternion::euler(pitch, range(-180, 180), 0);
      const float far = k == 2 ? 60.0f : 1000.0f;
      frusta.push_back(ViewFrustum::of({range(-500, 500), range(20, 200), range(-300, 300)}, rot, range(30, 70),
                                       range(0.5f, 2.2f), 0.3f, far, k == 1 ? 0x5u : ~0u, 1u << k));
    }
    grid.pass(frusta, changes);

    ASSERT_TRUE(
        std::is_sorted(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.index < b.index; }));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < spheres.size(); ++i) {
      const std::uint32_t expected = bruteMask(spheres[i], frusta);
      ASSERT_EQ(grid.mask(i), expected) << "pass " << pass << " entry " << i;
      if (expected != previous[i]) {
        ASSERT_LT(changed, changes.size());
        EXPECT_EQ(changes[changed].index, i);
        EXPECT_EQ(changes[changed].flipped, (expected != 0) != (previous[i] != 0));
        ++changed;
      }
      previous[i] = expected;
    }
    EXPECT_EQ(changed, changes.size());
    std::vector<std::uint32_t> seen = grid.seen();
    std::sort(seen.begin(), seen.end());
    std::vector<std::uint32_t> expectedSeen;
    for (std::uint32_t i = 0; i < spheres.size(); ++i)
      if (previous[i] != 0) expectedSeen.push_back(i);
    ASSERT_EQ(seen, expectedSeen);

    // Between passes: some move (a little or across the world), some go, some come.
    for (int m = 0; m < 300; ++m) {
      const std::size_t i = rng() % spheres.size();
      Sphere& s = spheres[i];
      if (unit(rng) < 0.5f) {
        s.center = s.center + Vector3{range(-3, 3), range(-1, 1), range(-3, 3)};
      } else {
        s = randomSphere();
      }
      grid.update(i, s.center, s.radius, s.layerBit);
    }
    for (int m = 0; m < 20; ++m) {
      const std::size_t i = rng() % spheres.size();
      grid.removeSwap(i);
      spheres[i] = spheres.back();
      previous[i] = previous.back();
      spheres.pop_back();
      previous.pop_back();
      spheres.push_back(randomSphere());
      previous.push_back(unit(rng) < 0.5f ? 0u : 1u);  // re-enabled while still owed a notice
      grid.add(spheres.back().center, spheres.back().radius, spheres.back().layerBit, previous.back());
    }
  }
}

}  // namespace
