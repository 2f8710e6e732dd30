/*
 * Builds a small scene with a tiled floor, four edge zones, the player's snake, three computer
 * snakes and a camera above. Once built, it runs on two repeating timers in SnakeDemoDirector, one
 * feeding the player and one turning the computer snakes, while SnakeDemoCamera moves over the
 * player's head in late update. Both hold Refs and check them before use, so a snake that has gone
 * is simply passed over.
 */
#include "demos/SnakeDemo.h"

#include <cmath>
#include <memory>
#include <vector>

#include "input/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/math/PortableMath.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"
#include "snake/SnakeSteering.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

constexpr float kArenaHalf = 150.0f;
constexpr float kEdgeDepth = 20.0f;
constexpr int kGrowUntil = 1500;

// A showcase, not a match: snakes pass through each other instead of dying, and nothing ends.
class DemoArena final : public SnakeMatch {
 public:
  [[nodiscard]] bool contactsKill() const override { return false; }
  [[nodiscard]] bool playerCannotDie() const override { return true; }
};

// Feeds the player's snake on a timer up to kGrowUntil points and sends the computer snakes
// roaming in new directions now and then.
class SnakeDemoDirector : public platform::Component {
 public:
  Ref<Snake> player;
  std::vector<Ref<Snake>> roamers;

  void start() override {
    invokeRepeating("feed", 1.0f, 0.4f, [this] { feed(); });
    invokeRepeating("roam", 0.5f, 3.0f, [this] { roam(); });
  }

 private:
  void feed() {
    Snake* s = player.get();
    // The limit is tested before feeding, so a snake just under 1500 points is still fed and may
    // end above it.
    if (s && s->points < kGrowUntil) s->addPointsOnFoodForPlayer(25);
  }
  void roam() {
    for (auto& r : roamers)
      if (Snake* s = r.get())
        if (SnakeSteering* ai = s->aiModule.get()) {
          // One angle gives a direction of length 1 in the x-z plane: 0 points along +z and a
          // quarter turn along +x.
          const float a = platform::Random::range(0.0f, 2.0f * platform::kPi);
          ai->direction = {platform::portable::sin(a), 0.0f, platform::portable::cos(a)};
        }
  }
};

// Looks straight down on the player's head from a height that grows with the snake.
class SnakeDemoCamera : public platform::Component {
 public:
  Ref<Snake> target;

  void lateUpdate() override {
    const Snake* s = target.get();
    if (!s || !s->SnakeHead) return;
    const Vector3 head = s->SnakeHead->transform().position();
    // Only the position changes, so the rotation set when the camera is built stays. The height is
    // 70 at scale 1 and 95 at scale 2.
    transform().setPosition({head.x, 45.0f + 25.0f * s->referenceScale, head.z});
  }
};

void addFloor(Engine& e) {
  // Two materials are shared by all the tiles instead of making one for each.
  auto dot = platform::Material::make("floorDot", Color::hex(0x1B2A4A));
  auto edge = platform::Material::make("edgeDot", Color::hex(0x5A2340));
  GameObject& floor = e.createObject("floor");
  // 150 / 15 gives 10 steps, so the indices run from -10 to 10: 21 tiles a side, 441 in all, with
  // the outermost row at 150, exactly on the arena's edge.
  const int steps = static_cast<int>(kArenaHalf / 15.0f);
  for (int i = -steps; i <= steps; ++i)
    for (int j = -steps; j <= steps; ++j) {
      const bool border = std::abs(i) == steps || std::abs(j) == steps;
      GameObject& o = e.createObject("tile", &floor.transform());
      // The tiles lie one unit below the plane y = 0 on which the snakes are spawned.
      o.transform().setLocalPosition({15.0f * static_cast<float>(i), -1.0f, 15.0f * static_cast<float>(j)});
      auto& mesh = o.addComponent<platform::MeshRenderer>();
      mesh.setBoundsRadius(border ? 1.2f : 0.5f);
      mesh.material = border ? edge : dot;
      mesh.sortingOrder = -1;
    }
  // The edge zone: heads inside it turn back toward the centre.
  const Vector3 centres[] = {{kArenaHalf + kEdgeDepth / 2, 0, 0},
                             {-kArenaHalf - kEdgeDepth / 2, 0, 0},
                             {0, 0, kArenaHalf + kEdgeDepth / 2},
                             {0, 0, -kArenaHalf - kEdgeDepth / 2}};
  // Entry k belongs to centre k. A zone 20 deep centred at 160 covers 150 to 170, so it begins
  // where the floor ends; the length of 340 makes neighbouring zones overlap at the corners and
  // leaves no gap there. The height of 20 reaches from y -10 to 10, around the snakes' plane.
  const Vector3 sizes[] = {{kEdgeDepth, 20, 2 * kArenaHalf + 2 * kEdgeDepth},
                           {kEdgeDepth, 20, 2 * kArenaHalf + 2 * kEdgeDepth},
                           {2 * kArenaHalf + 2 * kEdgeDepth, 20, kEdgeDepth},
                           {2 * kArenaHalf + 2 * kEdgeDepth, 20, kEdgeDepth}};
  for (int k = 0; k < 4; ++k) {
    GameObject& zone = e.createObject("EndPath");
    zone.setTag("EndPath");
    zone.transform().setPosition(centres[k]);
    zone.addComponent<platform::BoxCollider>().setSize(sizes[k]);
  }
}

}  // namespace

void buildSnakeDemo(Engine& e) {
  registerSnakeLayers();
  installSnakeSkins(e.createObject("DemoArena").addComponent<DemoArena>());
  e.createObject("Virtualjoystick").addComponent<Virtualjoystick>();
  addFloor(e);

  SnakeTemplateSettings playerSettings;
  playerSettings.player = true;
  Snake& player = spawnSnake(e, playerSettings, {0.0f, 0.0f, -40.0f});

  auto& director = e.createObject("SnakeDemoDirector").addComponent<SnakeDemoDirector>();
  director.player = &player;
  const Vector3 starts[] = {{-90, 0, 60}, {80, 0, 90}, {100, 0, -80}};
  for (int i = 0; i < 3; ++i) {
    Snake& s = spawnSnake(e, {}, starts[i]);
    // The three snakes get materials 3, 7 and 11, layers 9, 10 and 11, and 250, 350 and 450
    // points, so no two are alike.
    s.MaterialIndex = 3 + 4 * i;
    s.playerName = "roamer" + std::to_string(i + 1);
    s.gameObject().setLayer(9 + i);
    s.addPointsOnFoodForPlayer(250 + 100 * i);  // before its set-up: the first amount counts whole
    director.roamers.emplace_back(&s);
  }

  GameObject& cam = e.createObject("Main Camera");
  // A quarter turn about x makes the camera look straight down; it is set once, since
  // SnakeDemoCamera never turns it.
  cam.transform().setRotation(platform::Quaternion::euler(90.0f, 0.0f, 0.0f));
  auto& camera = cam.addComponent<platform::Camera>();
  camera.isMain = true;
  camera.fieldOfView = 60.0f;
  cam.addComponent<SnakeDemoCamera>().target = &player;
  platform::Time::setTargetFrameRate(60);
}
