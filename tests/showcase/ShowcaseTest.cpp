// The showcase snakes in scenes of their own: turning back into their area, the skin page's
// wandering, the two obstacle kinds, the glow, the segments' spacing and the following camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/GameModules.h"
#include "scenes/ShowcaseWorld.h"
#include "showcase/AIDummy.h"
#include "showcase/CameraManagerDummy.h"
#include "showcase/PieceDummy.h"
#include "showcase/ShowcaseArea.h"
#include "showcase/snakeDummy.h"
#include "showcase/snakeHeadDummy.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kMenuLike = "Field";  // any scene but the skin page behaves as the menu

struct ShowcaseWorld {
  GameEngine engine;
  snakeDummy* snake = nullptr;
  std::function<void(platform::Engine&)> extra;

  ShowcaseWorld() { platform::Random::seed(5); }
  ShowcaseWorld(const ShowcaseWorld&) = delete;
  ShowcaseWorld& operator=(const ShowcaseWorld&) = delete;

  void build(const char* scene, const ShowcaseSnakeSettings& s) {
    engine.scenes().add(scene, [this, s](platform::Engine& e) {
      snake = &buildShowcaseSnake(e, "snake", s);
      if (extra) extra(e);
    });
    engine.scenes().loadImmediate(scene);
  }
  void frames(int n) { engine.runFrames(n, kFrame); }
  snakeHeadDummy& head() { return *snake->SnakeHead; }
  AIDummy& ai() { return *head().aimodule; }
  platform::Transform& headT() { return head().transform(); }
};

// The turn toward `direction` a head makes in one frame: rotatingSpeed * frame time of the angle.
Quaternion turned(Quaternion from, Vector3 direction) {
  return Quaternion::slerp(from, Quaternion::lookRotation(direction), 0.7f * static_cast<float>(kFrame));
}

TEST(ShowcaseTest, AHeadOutsideItsAreaTurnsBackTowardItsPointThenSteersByItsAiAgain) {
  struct Case {
    const char* scene;
    Vector3 start;  // just inside an edge, heading out along +x
    Vector3 turnBack;
  };
  const Case cases[] = {
      {kMenuLike, {378.0f, 0.0f, -40.0f}, {160.0f, 0.0f, 0.0f}},
      {"UpgradePage", {48.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    ShowcaseWorld w;
    w.build(c.scene, {.head = c.start, .heading = 90.0f, .segments = 4});
    w.frames(1);
    EXPECT_EQ(w.head().CenterVectorDiff, c.turnBack) << c.scene;
    // Out of the area: every frame turns by 0.7 x frame time of the remaining angle toward the point.
    int outside = 0;
    for (int f = 0; f < 240 && (outside == 0 || !w.head().isInSideArea); ++f) {
      const Quaternion before = w.headT().rotation();
      w.frames(1);
      if (w.head().isInSideArea) continue;
      ++outside;
      const Vector3 at = w.headT().position();
      EXPECT_LT(Quaternion::angle(w.headT().rotation(), turned(before, c.turnBack - at)), 0.01f)
          << c.scene << " frame " << f;
    }
    EXPECT_GT(outside, 10) << c.scene;
    ASSERT_TRUE(w.head().isInSideArea) << c.scene << ": back inside";
    // Inside again: the wandering direction steers (on the skin page the AI re-aims by itself).
    if (std::string(c.scene) == kMenuLike) {
      w.ai().direction = {0.0f, 0.0f, -1.0f};
      const Quaternion before = w.headT().rotation();
      w.frames(1);
      EXPECT_LT(Quaternion::angle(w.headT().rotation(), turned(before, {0.0f, 0.0f, -1.0f})), 0.01f);
    }
  }
}

TEST(ShowcaseTest, ThePreviewReAimsEveryHalfSecondAtAPointNearTheOrigin) {
  ShowcaseWorld w;
  w.build("UpgradePage", {.head = {0.0f, 0.0f, 0.0f}, .segments = 4});
  Vector3 last = w.ai().direction;
  int lastFrame = -1, changes = 0;
  for (int f = 0; f < 600; ++f) {
    w.frames(1);
    const Vector3 d = w.ai().direction;
    if (d == last) continue;
    const Vector3 at = w.ai().transform().position();
    const float tx = d.x + at.x, tz = d.z + at.z;
    EXPECT_LE(std::sqrt(tx * tx + tz * tz), AIDummy::kWanderRadius + 1e-3f) << "frame " << f;
    EXPECT_EQ(d.y, at.y);
    if (lastFrame >= 0) EXPECT_EQ(f - lastFrame, 30) << "frame " << f;
    lastFrame = f;
    last = d;
    ++changes;
  }
  EXPECT_GE(changes, 19);
  // A wanderer that keeps near the origin: it never strays far beyond the square.
  EXPECT_LT(w.headT().position().magnitude(), 90.0f);
}

TEST(ShowcaseTest, AMirrorWallFlipsTheAimInXAndAnObstacleTurnsTheHeadAwayUntilItLeaves) {
  ShowcaseWorld w;
  w.extra = [](platform::Engine& e) {
    buildMirrorWall(e, {110.0f, 0.0f, 0.0f}, {2.0f, 10.0f, 40.0f});
    buildObstacle(e, {60.0f, 0.0f, 200.0f}, 4.0f);
  };
  w.build(kMenuLike, {.head = {100.0f, 0.0f, 0.0f}, .heading = 90.0f, .segments = 4});
  w.ai().direction = {1.0f, 0.0f, 0.01f};
  for (int f = 0; f < 90 && w.ai().direction.x > 0.0f; ++f) w.frames(1);
  EXPECT_EQ(w.ai().direction, Vector3(-1.0f, 0.0f, 0.01f));
  EXPECT_EQ(w.head().dir, w.ai().direction);
  EXPECT_FALSE(w.snake->isCollideWithObstacle) << "a wall only mirrors the aim";

  // Straight at the obstacle: its contact turns the head away along head - obstacle.
  w.headT().setPositionAndRotation({60.0f, 0.0f, 192.0f}, Quaternion::euler(0.0f, 0.0f, 0.0f));
  w.ai().direction = {0.0f, 0.0f, 1.0f};
  int f = 0;
  for (; f < 60 && !w.snake->isCollideWithObstacle; ++f) w.frames(1);
  ASSERT_TRUE(w.snake->isCollideWithObstacle);
  EXPECT_FALSE(w.snake->isEnableMovement);
  EXPECT_LT(w.head().dir.z, 0.0f) << "away from the obstacle, which lies ahead";
  for (f = 0; f < 300 && w.snake->isCollideWithObstacle; ++f) w.frames(1);
  EXPECT_FALSE(w.snake->isCollideWithObstacle) << "the contact ended";
  EXPECT_TRUE(w.snake->isEnableMovement);
}

TEST(ShowcaseTest, TheGlowFadesInWithinHalfASecondWhileTheSnakeRunsFast) {
  ShowcaseWorld w;
  w.build(kMenuLike, {.head = {200.0f, 0.0f, 0.0f}, .segments = 4});
  const platform::SpriteRenderer& glow = *w.head().glow;
  EXPECT_EQ(glow.color().a, 0.0f);
  w.frames(15);
  EXPECT_NEAR(glow.color().a, 0.5f, 0.04f);
  w.frames(15);
  EXPECT_EQ(glow.color().a, 1.0f);
  w.snake->speedMultiplier = 1;
  w.frames(30);
  EXPECT_EQ(glow.color().a, 0.0f);
}

TEST(ShowcaseTest, MenuSegmentsCloseUpWhileThePreviewKeepsItsGaps) {
  struct Case {
    const char* scene;
    Vector3 head;
    float rootScale;
    float kept;  // the gap each piece keeps behind the one in front
  };
  const Case cases[] = {
      {kMenuLike, {100.0f, 0.0f, -40.0f}, 1.5f, 0.0f},
      {"UpgradePage", {-45.0f, 0.0f, 0.0f}, 2.0f, 1.3f * 2.0f},
  };
  // Following a front moving at v by a fraction f of the way each frame lags (1 - f) v dt / f.
  const float dt = static_cast<float>(kFrame), f = PieceDummy::kFollowRate * dt, v = 5.0f * 2.0f;
  const float lag = (1.0f - f) * v * dt / f;
  for (const Case& c : cases) {
    ShowcaseWorld w;
    w.build(c.scene, {.head = c.head, .heading = 90.0f, .segments = 6, .spacing = 2.0f, .rootScale = c.rootScale});
    w.snake->rotatingSpeed = 0.0f;  // a straight run
    w.frames(90);
    for (std::size_t k = 1; k < w.snake->snakePieces.size(); ++k) {
      const float gap = (w.snake->snakePieces[k - 1]->position() - w.snake->snakePieces[k]->position()).magnitude();
      EXPECT_NEAR(gap, c.kept + lag, 1e-2f) << c.scene << " piece " << k;
    }
  }
}

TEST(ShowcaseTest, TheCameraSettlesBehindTheHeadItFollows) {
  ShowcaseWorld w;
  w.extra = [&w](platform::Engine& e) { buildShowcaseCamera(e, w.snake, {.height = 60.0f}); };
  w.build(kMenuLike, {.head = {200.0f, 0.0f, -40.0f}, .heading = 0.0f, .segments = 4, .referenceScale = 1.2f});
  w.frames(120);
  auto* camera = platform::Engine::current().findObjectOfType<CameraManagerDummy>();
  ASSERT_NE(camera, nullptr);
  const Vector3 h = w.headT().position();
  const Vector3 at = camera->transform().position();
  // Following at 10 per second: a steady lag of the head's speed / 10 behind the target.
  EXPECT_NEAR(at.x, h.x, 1.1f);
  EXPECT_NEAR(at.z, h.z - CameraManagerDummy::kBehind, 1.1f);
  EXPECT_NEAR(at.y, 60.0f + 0.2f * CameraManagerDummy::kHeightPerScale, 1e-3f);
}

}  // namespace
