// The follow camera, the plain follower and the direction arrow on a headless match.
#include <gtest/gtest.h>

#include <algorithm>

#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "camera/DirectionArrowController.h"
#include "camera/FollowPlayerCam.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MatchTestParts.h"

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void expectNear(Vector3 got, Vector3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// A match with the player's snake handed to the camera by the match manager, a joystick the
// arrow reads, and the camera and the arrow built after the snake as the scene does. Snakes
// stand still unless `moving`.
struct CameraWorld {
  GameEngine engine;
  GameManagerWrendle* gm = nullptr;
  Snake* player = nullptr;
  Virtualjoystick* joystick = nullptr;
  CameraManager* camera = nullptr;
  DirectionArrowController* arrow = nullptr;

  explicit CameraWorld(int points = 250, bool moving = false, bool registered = true) {
    platform::Random::seed(5);
    engine.beginBuild();
    engine.createObject("Population").addComponent<Population>().isStopPopulation = true;
    joystick = &engine.createObject("joystick").addComponent<Virtualjoystick>();
    SnakeTemplateSettings s;
    s.player = true;
    player = &spawnSnake(engine, s, {20.0f, 0.0f, -30.0f});
    player->addPointsOnFoodForPlayer(points);  // before its set-up: the whole amount
    gm = &engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(*gm);
    giveShippedNames(*gm);
    connectMatch(*gm, joystick);
    gm->playerSnake = &player->gameObject();
    camera = &buildFollowCamera(engine);
    arrow = &buildDirectionArrow(engine, *player);
    engine.endBuild();  // the manager's creation registers the player with the camera
    EXPECT_EQ(CameraManager::playerSnake.get(), player);
    if (!registered) {
      CameraManager::playerSnake.reset();
      CameraManager::snakeHead.reset();
    }
    gm->isStartGamePlay = moving;
    engine.runFrames(1, kFrame);  // first activation: the camera takes its height
  }
  CameraWorld(const CameraWorld&) = delete;
  CameraWorld& operator=(const CameraWorld&) = delete;

  Transform& head() { return player->SnakeHead->transform(); }
  Transform& cam() { return camera->transform(); }
  Vector3 cameraTarget() {
    const Vector3 h = head().position();
    return {h.x, camera->initialPosY + (player->referenceScale - 1.0f) * 50.0f, h.z};
  }
  void grow() {
    for (int i = 0; i < 400 && static_cast<int>(player->myPointsPos.size()) < player->snakePartsBasedOnFood; ++i)
      engine.runFrames(1, kFrame);
  }
};

TEST(FollowCameraTest, HoldsStillUntilThePlayerIsRegisteredThenGlidesASixthPerFrame) {
  CameraWorld w(250, true, false);
  EXPECT_EQ(platform::Time::targetFrameRate(), 60);
  EXPECT_FLOAT_EQ(w.camera->initialPosY, FollowCameraSettings{}.height);
  EXPECT_EQ(w.camera->cam.get(), w.camera->gameObject().getComponent<platform::Camera>());
  const Vector3 before = w.cam().position();
  const Vector3 headBefore = w.head().position();
  w.engine.runFrames(60, kFrame);
  ASSERT_GT(Vector3::distance(w.head().position(), headBefore), 2.0f);  // the snake did move
  EXPECT_EQ(w.cam().position(), before);

  CameraManager::setMySnakeAsPlayer(*w.player, w.player->SnakeHead->gameObject());
  const Vector3 from = w.cam().position();
  w.engine.runFrames(1, kFrame);
  // Reads the head where it is this frame: the camera's late step runs after the head's.
  expectNear(w.cam().position(), Vector3::lerp(from, w.cameraTarget(), 10.0f / 60.0f), 1e-4f);
  EXPECT_EQ(w.cam().rotation(), Quaternion::euler(90.0f, 0.0f, 0.0f));  // never turns

  // Following a moving head it trails by a constant (1 - f) / f = 5 frames of head travel.
  w.engine.runFrames(240, kFrame);
  const Vector3 step = w.head().forward() * (w.player->speed / 60.0f);
  const Vector3 lag = w.cameraTarget() - w.cam().position();
  expectNear(lag, step * 5.0f, 2e-3f);
}

TEST(FollowCameraTest, LongFrameSnapsOntoTheTarget) {
  struct Row {
    double frame;
    float timeScale;
    float fraction;
  };
  const Row rows[] = {
      {1.0 / 60.0, 1.0f, 1.0f / 6.0f},
      {0.05, 1.0f, 0.5f},
      {0.1, 1.0f, 1.0f},
      {0.25, 1.0f, 1.0f},
      {2.0, 1.0f, 1.0f},    // the frame time is capped at 1/3 s; still a snap
      {0.1, 0.25f, 0.25f},  // scaled time: a slowed game glides slower
      {0.25, 0.0f, 0.0f},   // paused: the camera holds
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.frame << " s at time scale " << row.timeScale);
    CameraWorld w;
    const Vector3 from = w.cam().position();
    platform::Time::setTimeScale(row.timeScale);
    w.engine.tick(row.frame);
    platform::Time::setTimeScale(1.0f);
    const Vector3 want = row.fraction >= 1.0f ? w.cameraTarget() : Vector3::lerp(from, w.cameraTarget(), row.fraction);
    if (row.fraction >= 1.0f) {
      EXPECT_FLOAT_EQ(w.cam().position().x, want.x);
      EXPECT_FLOAT_EQ(w.cam().position().y, want.y);
      EXPECT_FLOAT_EQ(w.cam().position().z, want.z);
    } else {
      expectNear(w.cam().position(), want, 1e-4f);
    }
  }
}

TEST(FollowCameraTest, HeightFollowsReferenceScaleUpTo2500Points) {
  struct Row {
    int points;
    float scale;
    float aboveStart;  // camera height minus initialPosY
  };
  const Row rows[] = {
      {250, 0.975f, -1.25f}, {1000, 1.5f, 25.0f},  {1500, 1.85f, 42.5f},
      {2500, 2.55f, 77.5f},  {4000, 2.55f, 77.5f},  // grown past 2500: no higher
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.points);
    CameraWorld w(std::min(row.points, 2500));
    w.grow();
    if (row.points > 2500) {
      w.player->addPointsOnFoodForPlayer(row.points - 2500);
      w.grow();
    }
    ASSERT_EQ(w.player->points, row.points);
    EXPECT_NEAR(w.player->referenceScale, row.scale, 1e-4f);
    w.engine.tick(0.2);
    EXPECT_NEAR(w.cam().position().y - w.camera->initialPosY, row.aboveStart, 1e-3f);
  }
}

TEST(FollowCameraTest, PlainFollowerWaitsHalfASecondThenSitsAboveItsTargetTurnedWithIt) {
  CameraWorld w;
  w.head().setRotation(Quaternion::euler(0.0f, 30.0f, 0.0f));
  FollowPlayerCam& f = buildPlayerMarker(w.engine, w.head());
  f.transform().setPosition({0.0f, 40.0f, 0.0f});
  EXPECT_EQ(FollowPlayerCam::instance.get(), &f);
  w.engine.runFrames(25, kFrame);  // 0.42 s
  EXPECT_FALSE(f.followPlayer);
  EXPECT_EQ(f.transform().position(), Vector3(0.0f, 40.0f, 0.0f));
  w.engine.runFrames(10, kFrame);
  EXPECT_TRUE(f.followPlayer);
  const Vector3 h = w.head().position();
  EXPECT_EQ(f.transform().position(), Vector3(h.x, 40.0f, h.z));
  EXPECT_EQ(f.transform().rotation(), Quaternion::euler(90.0f, 30.0f, 0.0f));
}

// ---- direction arrow ----------------------------------------------------------------------

TEST(DirectionArrowTest, SettlesFiveHundredTimesTheAxisAheadAndPointsAlongIt) {
  const Vector3 axes[] = {{0.06f, 0.0f, 0.08f}, {-0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.05f}, {0.5f, 0.0f, -0.5f}};
  for (const Vector3& axis : axes) {
    SCOPED_TRACE(testing::Message() << axis.x << ", " << axis.z);
    CameraWorld w;
    w.joystick->inputvector = axis;
    w.player->ShowDirectionArrowObj();
    Transform& a = w.arrow->transform();
    const Vector3 h = w.head().position();
    EXPECT_EQ(a.position(), h);
    w.engine.runFrames(1, kFrame);
    EXPECT_TRUE(w.arrow->IsPlayer);
    // A third of the way there and a sixth of the turn in the first frame.
    const Quaternion q = Quaternion::lookRotation(axis, Vector3::up());
    expectNear(a.position(), h + axis * (500.0f / 3.0f), 1e-3f);
    EXPECT_EQ(a.rotation(), Quaternion::slerp(Quaternion::identity(), q, 1.0f / 6.0f));
    w.engine.runFrames(120, kFrame);
    expectNear(a.position(), h + axis * 500.0f, 1e-3f);
    EXPECT_EQ(a.rotation(), q);
  }
}

TEST(DirectionArrowTest, TrailsAMovingHeadByTwoFramesOfTravel) {
  CameraWorld w(250, true);
  w.joystick->inputvector = {0.0f, 0.0f, 0.1f};
  w.player->ShowDirectionArrowObj();
  w.engine.runFrames(600, kFrame);  // the head has turned to the joystick's heading
  const Vector3 step = w.head().forward() * (w.player->speed / 60.0f);
  ASSERT_GT(step.z, 0.08f);
  const Vector3 ahead = w.head().position() + Vector3(0.0f, 0.0f, 50.0f);
  // Reads the head where it is this frame: a lag of (1 - f) / f = 2 frames of travel.
  expectNear(ahead - w.arrow->transform().position(), step * 2.0f, 1e-3f);
}

TEST(DirectionArrowTest, ZeroVectorLeavesTheArrowWhereItIs) {
  CameraWorld w(250, true);
  w.joystick->inputvector = {0.08f, 0.0f, 0.06f};
  w.player->ShowDirectionArrowObj();
  w.engine.runFrames(10, kFrame);
  w.joystick->inputvector = Vector3::zero();  // a press exactly at the centre, no key held
  const Vector3 at = w.arrow->transform().position();
  const Quaternion turned = w.arrow->transform().rotation();
  const Vector3 headBefore = w.head().position();
  w.engine.runFrames(30, kFrame);
  ASSERT_GT(Vector3::distance(w.head().position(), headBefore), 1.0f);
  EXPECT_EQ(w.arrow->transform().position(), at);
  EXPECT_EQ(w.arrow->transform().rotation(), turned);
  EXPECT_EQ(w.arrow->axis, Vector3::zero());
}

TEST(DirectionArrowTest, ComputerSnakesArrowDoesNothing) {
  CameraWorld w;
  Snake& other = spawnSnake(w.engine, {}, {-60.0f, 0.0f, 40.0f});
  DirectionArrowController& arrow = buildDirectionArrow(w.engine, other);
  w.engine.runFrames(1, kFrame);
  w.joystick->inputvector = {0.1f, 0.0f, 0.0f};
  other.ShowDirectionArrowObj();
  w.engine.runFrames(30, kFrame);
  EXPECT_FALSE(arrow.IsPlayer);
  EXPECT_EQ(arrow.transform().position(), other.SnakeHead->transform().position());
  EXPECT_EQ(arrow.transform().rotation(), Quaternion::identity());
}

}  // namespace
