#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/Capture.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SpriteFactory.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

using Rgb = std::array<int, 3>;

int luminance(Rgb c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; }

// A camera 10 units above the origin looking straight down: +x right, +z up on screen.
class WorldDrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 270;
  void SetUp() override {
    module = &engine.module<RenderModule>();
    module->setBackend(SdlRenderBackend::offscreen(kW, kH));
    GameObject& c = engine.createObject("camera");
    c.transform().setPosition({0, 10, 0});
    c.transform().setRotation(Quaternion::euler(90, 0, 0));
    camera = &c.addComponent<Camera>();
    camera->isMain = true;
  }
  MeshRenderer& ball(Vector3 at, Color color, int order = 0) {
    GameObject& o = engine.createObject("ball");
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.material = Material::make("m", color);
    r.sortingOrder = order;
    return r;
  }
  void frame() {
    engine.runFrames(1);
    shot = captureScreen();
    ASSERT_EQ(shot.width, kW);
  }
  Rgb at(int x, int y) const {
    const std::uint8_t* p = shot.at(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
    return {p[0], p[1], p[2]};
  }
  Rgb at(Vector3 world) const {
    Vector2 s;
    EXPECT_TRUE(module->worldToScreen(world, s));
    return at(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  float pixelsPerUnit() const {
    Vector2 a, b;
    EXPECT_TRUE(module->worldToScreen({0, 0, 0}, a));
    EXPECT_TRUE(module->worldToScreen({1, 0, 0}, b));
    return b.x - a.x;
  }
  static bool isFloor(Rgb c) { return luminance(c) < 80 && c[2] >= c[0]; }

  platform::EngineWithModules engine;
  RenderModule* module = nullptr;
  Camera* camera = nullptr;
  RgbImage shot;
};

TEST_F(WorldDrawTest, TintedBallAppearsWhereTheCameraProjectsIt) {
  ball({2, 0, 1}, Color(0.9f, 0.15f, 0.1f));
  frame();
  const Rgb c = at(Vector3{2, 0, 1});
  EXPECT_GT(c[0], 140);
  EXPECT_LT(c[1], c[0] / 2);
  EXPECT_LT(c[2], c[0] / 2);
  // Its radius is 0.5 units: just outside is floor, and so is everything far away.
  EXPECT_TRUE(isFloor(at(Vector3{2.8f, 0, 1})));
  EXPECT_TRUE(isFloor(at(Vector3{2, 0, 1.8f})));
  EXPECT_TRUE(isFloor(at(Vector3{-5, 0, -3})));
  EXPECT_TRUE(isFloor(at(5, 5)));
  EXPECT_EQ(module->drawnCount(), 1u);
}

TEST_F(WorldDrawTest, OffCameraObjectIsNeitherDrawnNorVisible) {
  MeshRenderer& seen = ball({0, 0, 0}, Color(0.2f, 0.9f, 0.2f));
  MeshRenderer& away = ball({100, 0, 0}, Color(0.9f, 0.2f, 0.2f));
  frame();
  EXPECT_TRUE(seen.isVisible());
  EXPECT_TRUE(seen.isVisibleFrom(*camera));
  EXPECT_FALSE(away.isVisible());
  EXPECT_EQ(module->visibleCount(), 1u);
  EXPECT_EQ(module->drawnCount(), 1u);
  for (int y = 0; y < kH; y += 9)
    for (int x = 0; x < kW; x += 9) {
      const Rgb c = at(x, y);
      EXPECT_FALSE(c[0] > 120 && c[1] < 80) << x << "," << y;  // no red anywhere
    }
}

struct VisibilityLog : Component {
  std::vector<std::string>* log = nullptr;
  void onBecameVisible() override { log->push_back("visible@" + std::to_string(Time::frameCount())); }
  void onBecameInvisible() override { log->push_back("invisible@" + std::to_string(Time::frameCount())); }
};

TEST_F(WorldDrawTest, MovingInAndOutOfViewReportsEachChangeOnce) {
  // Half width of the view at the floor: 10 * tan(30 deg) * 16/9 = 10.26 units. The bounds are a
  // sphere of radius 0.5; it still cuts the slanted side plane until its centre is r / cos(half
  // angle) past the edge.
  const float edge = 10.0f * std::tan(30.0f * kDeg2Rad) * static_cast<float>(kW) / static_cast<float>(kH);
  const float limit = edge + 0.5f / std::cos(std::atan(edge / 10.0f));
  struct Step {
    float x;
    bool visible;
  } steps[] = {
      {100.0f, false},         {0.0f, true},           {0.0f, true},   {limit - 0.05f, true}, {limit + 0.05f, false},
      {-limit - 0.05f, false}, {-limit + 0.05f, true}, {60.0f, false}, {1.0f, true},
  };
  std::vector<std::string> log;
  MeshRenderer& r = ball({steps[0].x, 0, 0}, Color::white());
  r.gameObject().addComponent<VisibilityLog>().log = &log;
  std::vector<std::string> expected;
  bool was = false;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    r.transform().setPosition({steps[i].x, 0, 0});
    engine.runFrames(1);
    EXPECT_EQ(r.isVisible(), steps[i].visible) << "step " << i;
    if (steps[i].visible != was) expected.push_back((steps[i].visible ? "visible@" : "invisible@") + std::to_string(i));
    was = steps[i].visible;
  }
  EXPECT_EQ(log, expected);
}

// Bounds are recomputed only when something changed: each kind of change must reach them.
TEST_F(WorldDrawTest, RadiusParentScaleAndLayerChangesReachVisibility) {
  GameObject& holder = engine.createObject("holder");
  MeshRenderer& r = ball({14, 0, 0}, Color::white());  // 0.5 units past a 10.3-unit half view
  r.transform().setParent(&holder.transform());
  struct Step {
    const char* what;
    void (*change)(MeshRenderer&, GameObject&);
    bool visible;
  } steps[] = {
      {"outside", [](MeshRenderer&, GameObject&) {}, false},
      {"radius grows", [](MeshRenderer& m, GameObject&) { m.setBoundsRadius(4.0f); }, true},
      {"radius shrinks", [](MeshRenderer& m, GameObject&) { m.setBoundsRadius(0.5f); }, false},
      {"parent moves",
       [](MeshRenderer&, GameObject& h) {
         h.transform().setPosition({-10, 0, 0});
       },
       true},
      {"layer culled", [](MeshRenderer& m, GameObject&) { m.gameObject().setLayer(7); }, false},
      {"layer back", [](MeshRenderer& m, GameObject&) { m.gameObject().setLayer(0); }, true},
      {"parent scales",
       [](MeshRenderer&, GameObject& h) {
         h.transform().setLocalScale({4, 4, 4});
       },
       false},  // local x 14 -> world 46
  };
  camera->cullingMask = ~(1u << 7);
  for (const Step& s : steps) {
    s.change(r, holder);
    engine.runFrames(1);
    EXPECT_EQ(r.isVisible(), s.visible) << s.what;
  }
}

TEST_F(WorldDrawTest, SortingOrderThenCreationOrderDecidesWhatIsOnTop) {
  struct Case {
    int redOrder, blueOrder;
    bool redFirst;  // created first
    bool redOnTop;
  } cases[] = {
      {1, 0, true, true}, {0, 1, true, false}, {0, 0, true, false}, {0, 0, false, true}, {-5, -6, false, true},
  };
  for (const Case& c : cases) {
    platform::EngineWithModules e;
    auto& m = e.module<RenderModule>();
    m.setBackend(SdlRenderBackend::offscreen(160, 90));
    GameObject& cam = e.createObject("camera");
    cam.transform().setPosition({0, 10, 0});
    cam.transform().setRotation(Quaternion::euler(90, 0, 0));
    cam.addComponent<Camera>();
    auto make = [&](Color col, int order) {
      auto& r = e.createObject("b").addComponent<MeshRenderer>();
      r.material = Material::make("m", col);
      r.sortingOrder = order;
    };
    if (c.redFirst) {
      make(Color(1, 0, 0), c.redOrder);
      make(Color(0, 0, 1), c.blueOrder);
    } else {
      make(Color(0, 0, 1), c.blueOrder);
      make(Color(1, 0, 0), c.redOrder);
    }
    e.runFrames(1);
    const RgbImage img = captureScreen();
    const std::uint8_t* p = img.at(80, 45);
    EXPECT_EQ(p[0] > p[2], c.redOnTop) << c.redOrder << " " << c.blueOrder << " " << c.redFirst;
  }
}

TEST_F(WorldDrawTest, BallStretchesAlongItsHeading) {
  struct Case {
    float yaw;
    Vector3 longWay, shortWay;
  } cases[] = {
      {0.0f, {0, 0, 1.5f}, {0.9f, 0, 0}},
      {90.0f, {1.5f, 0, 0}, {0, 0, 0.9f}},
      {45.0f, {1.06f, 0, 1.06f}, {-0.6f, 0, 0.6f}},
  };
  MeshRenderer& r = ball({0, 0, 0}, Color(1.0f, 0.8f, 0.1f));
  r.transform().setLocalScale({1, 1, 4});  // 1 unit across, 4 along
  for (const Case& c : cases) {
    r.transform().setRotation(Quaternion::euler(0, c.yaw, 0));
    frame();
    EXPECT_FALSE(isFloor(at(c.longWay))) << c.yaw;
    EXPECT_FALSE(isFloor(at(-c.longWay))) << c.yaw;
    EXPECT_TRUE(isFloor(at(c.shortWay))) << c.yaw;
    EXPECT_TRUE(isFloor(at(-c.shortWay))) << c.yaw;
  }
}

TEST_F(WorldDrawTest, HugeBallIsDrawnScaledAndStillCoversItsCentre) {
  MeshRenderer& r = ball({0, 0, 0}, Color(0.1f, 0.3f, 1.0f));
  r.transform().setLocalScale({20, 20, 20});  // far beyond any pre-painted frame
  frame();
  const Rgb c = at(Vector3{0, 0, 0});
  EXPECT_GT(c[2], 150);
  EXPECT_GT(c[2], c[0] * 2);
}

TEST_F(WorldDrawTest, TransparentMaterialDrawsNothing) {
  MeshRenderer& r = ball({0, 0, 0}, Color(1.0f, 0.0f, 0.0f, 0.0f));
  frame();
  EXPECT_TRUE(r.isVisible());
  EXPECT_TRUE(isFloor(at(Vector3{0, 0, 0})));
}

TEST_F(WorldDrawTest, AdditiveSpriteBrightensAndAlphaSpriteCovers) {
  frame();
  const Rgb before = at(Vector3{-3, 0, 2});
  auto& glow = engine.createObject("glow").addComponent<SpriteRenderer>();
  glow.transform().setPosition({-3, 0, 2});
  glow.tint = Color(0.2f, 0.6f, 1.0f);
  glow.additive = true;
  auto& dark = engine.createObject("dark").addComponent<SpriteRenderer>();
  dark.transform().setPosition({3, 0, 2});
  dark.tint = Color(0.0f, 0.0f, 0.0f);
  const Rgb darkBefore = at(Vector3{3, 0, 2});
  frame();
  const Rgb after = at(Vector3{-3, 0, 2});
  for (std::size_t k = 0; k < 3; ++k) EXPECT_GE(after[k], before[k]);
  EXPECT_GT(luminance(after), luminance(before) + 60);
  EXPECT_GT(after[2], after[0]);
  // The same glow blended normally with a black tint darkens instead.
  EXPECT_LT(luminance(at(Vector3{3, 0, 2})), luminance(darkBefore));
}

TEST_F(WorldDrawTest, TexturedSpriteLiesFlatWithItsTopTowardsTheHeading) {
  // A triangle pointing up in its texture, 2 x 2 world units, tinted green.
  auto sprite = std::make_shared<Sprite>(*SpriteFactory::triangle(64, 64));
  sprite->pixelsPerUnit = 32.0f;
  auto& r = engine.createObject("arrow").addComponent<SpriteRenderer>();
  r.sprite = sprite;
  r.tint = Color(0.1f, 1.0f, 0.2f);
  struct Case {
    float yaw;
    Vector3 tip, base;  // just behind the apex, and inside a base corner
  } cases[] = {
      {0.0f, {0, 0, 0.8f}, {0.8f, 0, -0.8f}},
      {90.0f, {0.8f, 0, 0}, {-0.8f, 0, -0.8f}},
  };
  for (const Case& c : cases) {
    r.transform().setRotation(Quaternion::euler(0, c.yaw, 0));
    frame();
    EXPECT_GT(at(c.tip)[1], 150) << c.yaw;
    EXPECT_GT(at(c.base)[1], 150) << c.yaw;
    EXPECT_LT(at(c.base)[0], 80) << c.yaw;
    // Beside the apex (same corner of the world for both headings) stays empty.
    EXPECT_TRUE(isFloor(at(Vector3{0.8f, 0, 0.8f}))) << c.yaw;
  }
}

TEST_F(WorldDrawTest, FloorPatternMovesWithTheWorld) {
  frame();
  const RgbImage a = shot;
  // Move the camera by a whole number of pixels' worth of world units.
  const int shift = 7;
  const float dx = static_cast<float>(shift) / pixelsPerUnit();
  camera->transform().setPosition({dx, 10, 0});
  frame();
  const RgbImage& b = shot;
  int differentUnshifted = 0, differentShifted = 0, total = 0;
  for (int y = 20; y < kH - 20; y += 2)
    for (int x = 20; x < kW - 20; x += 2) {
      auto diff = [](const std::uint8_t* p, const std::uint8_t* q) {
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      };
      ++total;
      if (diff(a.at(x, y), b.at(x, y)) > 12) ++differentUnshifted;
      // The world moved left on screen by `shift` pixels.
      if (diff(a.at(x, y), b.at(x - shift, y)) > 12) ++differentShifted;
    }
  EXPECT_GT(differentUnshifted, total / 50);  // there is a pattern to see move
  EXPECT_LT(differentShifted, total / 200);   // and it moved with the world
}

// How far two shots are apart: per pixel the largest channel difference to the best match
// within `reach` pixels in the other shot; their mean, and the share of pixels off by more than
// `far`. A reach of one forgives an edge rounded to the next pixel.
struct ShotDiff {
  double mean = 0.0;
  double farShare = 0.0;
};
ShotDiff compare(const RgbImage& a, const RgbImage& b, int far, int reach = 0) {
  ShotDiff d;
  long farCount = 0;
  const long n = static_cast<long>(a.width) * a.height;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      int best = 256;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int bx = std::clamp(x + dx, 0, b.width - 1), by = std::clamp(y + dy, 0, b.height - 1);
          int m = 0;
          for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(a.at(x, y)[c] - b.at(bx, by)[c]));
          best = std::min(best, m);
        }
      d.mean += best;
      if (best > far) ++farCount;
    }
  d.mean /= static_cast<double>(n);
  d.farShare = static_cast<double>(farCount) / static_cast<double>(n);
  return d;
}

// The software path lays the floor out once and scrolls it; each view must look like the one
// drawn tile by tile (at most a pixel's difference where a tile edge rounds the other way).
TEST_F(WorldDrawTest, ScrolledFloorLooksLikeTheTiledOne) {
  struct Step {
    const char* what;
    Vector3 move;  // camera position change
  } steps[] = {{"first view", {0, 0, 0}},
               {"whole pixels", {7.0f, 0, -3.0f}},
               {"fractions of a pixel", {0.37f, 0, 0.81f}},
               {"far, past the margin", {160.0f, 0, 141.0f}},
               {"zoomed out", {0, 6.5f, 0}},
               {"fractions, many tiles", {0.61f, 0, 0.29f}}};
  Vector3 at{0, 10, 0};
  for (const Step& s : steps) {
    const float ppu = pixelsPerUnit();
    at = at + Vector3{s.move.x / ppu, s.move.y, s.move.z / ppu};
    camera->transform().setPosition(at);
    module->setDrawOptions({.path = DrawPath::Software, .shortcuts = false});
    frame();
    const RgbImage exact = shot;
    module->setDrawOptions({.path = DrawPath::Software, .shortcuts = true});
    for (int f = 0; f < 8; ++f) frame();  // a zoom is laid out afresh once it holds still
    const ShotDiff d = compare(exact, shot, 16, 1);
    EXPECT_LT(d.mean, 0.5) << s.what;
    EXPECT_LT(d.farShare, 0.002) << s.what;
  }
}

// A pellet (a sprite over its halo) and a glossy snake piece (a ball over a faint glow): the
// software path's shortcuts bake the halo into one plainly blended copy and skip a glow its ball
// hides; each must look like the exact drawing, close up and at the size a match shows them.
TEST_F(WorldDrawTest, BakedPelletAndGlossyPieceLookLikeTheExactDrawing) {
  const auto disc = std::make_shared<Sprite>(*SpriteFactory::circle(32));
  disc->pixelsPerUnit = 230.0f;
  struct Case {
    const char* what;
    float height;  // of the camera: how large things are on screen
  } cases[] = {{"close", 4.0f}, {"as in a match", 26.0f}};
  for (const Case& c : cases) {
    platform::EngineWithModules e;
    auto& m = e.module<RenderModule>();
    m.setBackend(SdlRenderBackend::offscreen(kW, kH));
    m.setQualityLevel(2);
    GameObject& cam = e.createObject("camera");
    cam.transform().setPosition({0, c.height, 0});
    cam.transform().setRotation(Quaternion::euler(90, 0, 0));
    cam.addComponent<Camera>();
    const Color colours[] = {Color::hex(0xFF3B3B), Color::hex(0x29D8FF), Color::hex(0xF2F2FF)};
    for (int i = 0; i < 3; ++i) {
      GameObject& pellet = e.createObject("pellet");
      pellet.transform().setPosition({-1.0f + static_cast<float>(i), 0, 0.6f});
      pellet.transform().setLocalScale({3, 3, 3});
      auto& body = pellet.addComponent<SpriteRenderer>();
      body.sprite = disc;
      body.tint = colours[i];
      body.sortingOrder = -2;
      auto& glow = e.createObject("glow", &pellet.transform()).addComponent<SpriteRenderer>();
      glow.additive = true;
      glow.tint = colours[i];
      glow.setBoundsRadius(0.18f);
      glow.sortingOrder = -3;
      body.setHalo(&glow);
    }
    for (int i = 0; i < 4; ++i) {
      GameObject& piece = e.createObject("piece");
      piece.transform().setPositionAndRotation({-0.6f + 0.35f * static_cast<float>(i), 0, -0.6f},
                                               Quaternion::euler(0, 70, 0));
      piece.transform().setLocalScale({0.6f, 0.6f, 0.7f});
      auto& r = piece.addComponent<MeshRenderer>();
      r.material = Material::make("skin", Color::hex(0xFF8A00), Color::hex(0xFFD23F), MaterialPattern::Gradient);
      r.material->glow = 0.15f;
    }
    m.setDrawOptions({.path = DrawPath::Software, .shortcuts = false});
    e.runFrames(2);
    const RgbImage exact = captureScreen();
    m.setDrawOptions({.path = DrawPath::Software, .shortcuts = true});
    e.runFrames(2);
    const RgbImage fast = captureScreen();
    const ShotDiff d = compare(exact, fast, 12);
    EXPECT_LT(d.mean, 0.3) << c.what;
    EXPECT_LT(d.farShare, 0.001) << c.what;
  }
}

// When the camera rises, every ball changes size at once and there are more new frames than a
// frame may paint: the balls still waiting are drawn from their frames of a pixel or two larger
// (standing in, or as the rung of their look's ladder), not scaled and turned (which is visibly
// off: a mean of 8.5 here), and look the same as when all are painted.
TEST_F(WorldDrawTest, BallsWaitingForTheirFrameAfterTheCameraRisesLookTheSame) {
  module->setQualityLevel(2);
  module->setDrawOptions({.path = DrawPath::Software});
  camera->transform().setPosition({0, 3.0f, 0});
  const Color colours[][2] = {{Color::hex(0xFF8A00), Color::hex(0x5A1E00)},
                              {Color::hex(0x29D8FF), Color::hex(0x0B2A5A)}};
  for (int i = 0; i < 60; ++i) {
    GameObject& piece = engine.createObject("piece");
    const float x = -1.4f + 0.25f * static_cast<float>(i % 12), z = -0.6f + 0.3f * static_cast<float>(i / 12);
    piece.transform().setPositionAndRotation({x, 0, z}, Quaternion::euler(0, 17.0f * static_cast<float>(i), 0));
    piece.transform().setLocalScale({0.5f, 0.5f, 0.55f});
    auto& r = piece.addComponent<MeshRenderer>();
    r.material = Material::make("skin", colours[i % 2][0], colours[i % 2][1], MaterialPattern::Stripes);
  }
  engine.runFrames(30);  // every frame painted
  const auto before = module->drawCacheCounts();
  camera->transform().setPosition({0, 3.06f, 0});
  frame();
  const RgbImage first = shot;
  const auto after = module->drawCacheCounts();
  engine.runFrames(30);
  frame();
  EXPECT_GT(after.stoodIn + after.laddered - before.stoodIn - before.laddered, 20u);
  EXPECT_EQ(after.scaledInstead, before.scaledInstead);
  const ShotDiff d = compare(shot, first, 40, 1);
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.farShare, 0.002);
}

// Both paths draw the same scene: the same things in the same places and colours, the pattern
// turned with the heading and the light from the upper left on both.
TEST_F(WorldDrawTest, GpuAndSoftwarePathsBothDrawTheFrame) {
  module->setQualityLevel(2);
  camera->transform().setPosition({0, 5, 0});
  FloorStyle none;
  none.visible = false;
  module->setFloorStyle(none);
  MeshRenderer& striped = ball({-2, 0, 0}, Color(0.9f, 0.2f, 0.1f));
  striped.material = Material::make("stripes", Color(0.9f, 0.2f, 0.1f), Color(0.1f, 0.2f, 0.9f),
                                    MaterialPattern::Stripes);
  striped.transform().setLocalScale({2, 2, 2});
  striped.transform().setRotation(Quaternion::euler(0, 90, 0));  // bands run up and down the screen
  MeshRenderer& plain = ball({1.5f, 0, 0}, Color(0.2f, 0.8f, 0.3f));
  plain.transform().setLocalScale({2, 2, 2});
  auto& glow = engine.createObject("glow").addComponent<SpriteRenderer>();
  glow.transform().setPosition({0, 0, 1.6f});
  glow.tint = Color(1.0f, 0.9f, 0.2f);
  glow.additive = true;
  auto sprite = std::make_shared<Sprite>(*SpriteFactory::triangle(64, 64));
  sprite->pixelsPerUnit = 64.0f;
  auto& arrow = engine.createObject("arrow").addComponent<SpriteRenderer>();
  arrow.transform().setPosition({0, 0, -1.6f});
  arrow.sprite = sprite;
  arrow.tint = Color(0.2f, 0.4f, 1.0f);

  RgbImage shots[2];
  const DrawPath paths[2] = {DrawPath::Software, DrawPath::Gpu};
  for (int i = 0; i < 2; ++i) {
    module->setDrawOptions({.path = paths[i]});
    engine.runFrames(2);
    EXPECT_EQ(module->activeDrawPath(), paths[i]);
    shots[i] = captureScreen();
    shot = shots[i];
    const char* name = i == 0 ? "software" : "gpu";
    // The green ball: green at its centre, lit brighter at the upper left than the lower right.
    const Rgb centre = at(Vector3{1.5f, 0, 0});
    EXPECT_GT(centre[1], 150) << name;
    EXPECT_LT(centre[0], centre[1] / 2) << name;
    EXPECT_GT(luminance(at(Vector3{1.0f, 0, 0.5f})), luminance(at(Vector3{2.0f, 0, -0.5f})) + 30) << name;
    // The striped ball heads +x, so its bands alternate along x: red, then blue, across it.
    int red = 0, blue = 0;
    for (float x = -2.6f; x <= -1.4f; x += 0.05f) {
      const Rgb p = at(Vector3{x, 0, 0});
      red += p[0] > p[2] + 40 ? 1 : 0;
      blue += p[2] > p[0] + 40 ? 1 : 0;
    }
    EXPECT_GT(red, 3) << name;
    EXPECT_GT(blue, 3) << name;
    // The glow brightens the background yellow; the arrow is blue.
    const Rgb g = at(Vector3{0, 0, 1.6f});
    EXPECT_GT(g[0] + g[1], 300) << name;
    const Rgb a = at(Vector3{0, 0, -1.7f});
    EXPECT_GT(a[2], 150) << name;
    EXPECT_LT(a[0], 120) << name;
  }
  // Alike overall: a few levels apart on average (the GPU path filters; the software path paints
  // each frame exactly).
  EXPECT_LT(compare(shots[0], shots[1], 48, 1).mean, 4.0);
}

TEST_F(WorldDrawTest, FloorStylesAndQualityTable) {
  struct Case {
    int quality;
    bool visible;
  } cases[] = {{2, true}, {1, true}, {0, true}, {2, false}};
  for (const Case& c : cases) {
    module->setQualityLevel(c.quality);
    FloorStyle style;
    style.visible = c.visible;
    module->setFloorStyle(style);
    frame();
    // Count distinct colours over the view: a hidden floor is the flat background, a grid
    // floor two colours, the hex floor many shades.
    std::vector<int> seen;
    for (int y = 0; y < kH; y += 3)
      for (int x = 0; x < kW; x += 3) {
        const Rgb p = at(x, y);
        const int key = (p[0] << 16) | (p[1] << 8) | p[2];
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        EXPECT_TRUE(isFloor(p));
      }
    if (!c.visible) {
      EXPECT_EQ(seen.size(), 1u);
      const Color bg = camera->backgroundColor;
      EXPECT_EQ(at(10, 10), (Rgb{bg.r8(), bg.g8(), bg.b8()}));
    } else if (c.quality == 0) {
      EXPECT_EQ(seen.size(), 2u);
    } else {
      EXPECT_GT(seen.size(), 6u);
    }
  }
}

TEST_F(WorldDrawTest, WorldToScreenFollowsTheMainCamera) {
  struct Case {
    Vector3 world;
    bool ok;
    float x, y;
  } cases[] = {
      {{0, 0, 0}, true, kW * 0.5f, kH * 0.5f},
      {{0, 5, 0}, true, kW * 0.5f, kH * 0.5f},  // nearer, same ray
      {{0, 20, 0}, false, 0, 0},                // behind the camera
      {{0, 9.9f, 0}, false, 0, 0},              // inside the near plane
  };
  for (const Case& c : cases) {
    Vector2 s{-1, -1};
    EXPECT_EQ(module->worldToScreen(c.world, s), c.ok);
    if (c.ok) {
      EXPECT_NEAR(s.x, c.x, 0.01f);
      EXPECT_NEAR(s.y, c.y, 0.01f);
    }
  }
  Vector2 right, up;
  ASSERT_TRUE(module->worldToScreen({1, 0, 0}, right));
  ASSERT_TRUE(module->worldToScreen({0, 0, 1}, up));
  const float ppu = static_cast<float>(kH) * 0.5f / std::tan(30.0f * kDeg2Rad) / 10.0f;
  EXPECT_NEAR(right.x - kW * 0.5f, ppu, 0.01f);
  EXPECT_NEAR(kH * 0.5f - up.y, ppu, 0.01f);
  // The same as the camera's own projection.
  const Vector3 p = camera->worldToScreenPoint({3, 0, -2}, kW, kH);
  Vector2 s;
  ASSERT_TRUE(module->worldToScreen({3, 0, -2}, s));
  EXPECT_NEAR(s.x, p.x, 0.01f);
  EXPECT_NEAR(s.y, p.y, 0.01f);

  camera->setEnabled(false);
  EXPECT_FALSE(module->worldToScreen({0, 0, 0}, s));
}

TEST_F(WorldDrawTest, ParticleBurstGlowsThenFades) {
  GameObject& o = engine.createObject("burst");
  o.transform().setPosition({-4, 0, -2});
  auto& burst = o.addComponent<ParticleBurst>();
  frame();
  const int before = luminance(at(Vector3{-4, 0, -2}));
  burst.emit(40, Color(1.0f, 0.8f, 0.3f), 0.5f, 0.5f);
  frame();
  EXPECT_TRUE(burst.isVisible());
  EXPECT_GT(luminance(at(Vector3{-4, 0, -2})), before + 40);
  engine.runFrames(40);
  EXPECT_EQ(burst.liveCount(), 0);
  frame();
  EXPECT_LE(std::abs(luminance(at(Vector3{-4, 0, -2})) - before), 2);
}

}  // namespace

namespace {

// A snake body of one look tapering from a large ball to a small one, each ball turned along
// the curve it lies on.
void taperedBody(Engine& e, int pieces, float from, float to, float spacing, float bend) {
  const auto look = Material::make("skin", Color::hex(0xFF8A00), Color::hex(0x5A1E00), MaterialPattern::Stripes);
  float heading = 0.0f;
  Vector3 at{-3.6f, 0, -0.8f};
  for (int i = 0; i < pieces; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(pieces - 1);
    GameObject& piece = e.createObject("piece");
    piece.transform().setPositionAndRotation(at, Quaternion::euler(0, 90.0f - heading * kRad2Deg, 0));
    const float s = from + (to - from) * t;
    piece.transform().setLocalScale({s, s, s * 1.04f});
    piece.addComponent<MeshRenderer>().material = look;
    at = at + Vector3{std::cos(heading), 0, std::sin(heading)} * spacing;
    heading += bend;
  }
}

// The tapering end of a large snake is drawn from its look's size ladder (frames a few per cent
// larger, drawn scaled) and looks like every ball painted at its own size.
TEST_F(WorldDrawTest, ATaperDrawnFromItsSizeLadderLooksLikeTheExactPainting) {
  module->setQualityLevel(2);
  camera->transform().setPosition({0, 4.0f, 0});  // about 58 px a unit: balls of 94 down to 24 px
  taperedBody(engine, 24, 1.6f, 0.42f, 0.34f, 0.09f);
  module->setDrawOptions({.path = DrawPath::Software, .shortcuts = false});
  engine.runFrames(3);
  const RgbImage exact = captureScreen();
  const auto before = module->drawCacheCounts();
  module->setDrawOptions({.path = DrawPath::Software, .shortcuts = true});
  engine.runFrames(3);
  frame();
  EXPECT_GT(module->drawCacheCounts().laddered - before.laddered, 12u) << "the taper is on the ladder";
  const ShotDiff d = compare(exact, shot, 40, 1);
  EXPECT_LT(d.mean, 1.0);
  EXPECT_LT(d.farShare, 0.002);
}

// A large snake coiled close up in a 1280x720 output, turning: its frames (every heading of its
// body's two looks, and of the ladder's rungs for its tapering end) fit the frame pages, so once
// it has turned all the way round nothing more is painted and no page is given up.
TEST(WorldDrawBudgetTest, ACoilingLargeSnakeStopsPaintingOnceItHasTurnedRound) {
  platform::EngineWithModules e;
  auto& m = e.module<RenderModule>();
  m.setBackend(SdlRenderBackend::offscreen(1280, 720));
  m.setQualityLevel(2);
  m.setDrawOptions({.path = DrawPath::Software});
  GameObject& cam = e.createObject("camera");
  cam.transform().setPosition({0, 20.0f, 0});  // about 31 px a unit: the body's balls 94 x 98 px
  cam.transform().setRotation(Quaternion::euler(90, 0, 0));
  cam.addComponent<Camera>().isMain = true;
  // A spiral 3.3 units a ring from 3 to 20 units out, a ball a unit along it, the last dozen
  // tapering to a quarter of the body's width.
  constexpr int kTaper = 12;
  GameObject& coil = e.createObject("coil");
  // Two looks in turn, as a skin's body alternates them.
  const std::shared_ptr<Material> looks[] = {
      Material::make("skin", Color::hex(0x29D8FF), Color::hex(0x0B2A5A), MaterialPattern::Gradient),
      Material::make("skin", Color::hex(0xFF8A00), Color::hex(0x5A1E00), MaterialPattern::Gradient)};
  constexpr float kPitch = 3.3f / (2.0f * kPi);
  std::vector<float> angles;
  for (float a = 3.0f / kPitch; kPitch * a < 20.0f; a += 1.0f / (kPitch * a)) angles.push_back(a);
  const auto n = static_cast<int>(angles.size());
  for (int i = 0; i < n; ++i) {
    const float a = angles[static_cast<std::size_t>(i)], r = kPitch * a;
    const Vector3 at{r * std::cos(a), 0, r * std::sin(a)};
    const Vector3 along = Vector3{-std::sin(a), 0, std::cos(a)} * r + Vector3{std::cos(a), 0, std::sin(a)} * kPitch;
    GameObject& piece = e.createObject("piece", &coil.transform());
    piece.transform().setPositionAndRotation(at,
                                             Quaternion::euler(0, 90.0f - std::atan2(along.z, along.x) * kRad2Deg, 0));
    const float s = i < n - kTaper ? 3.0f
                                   : 3.0f - 2.2f * static_cast<float>(i - (n - kTaper)) / static_cast<float>(kTaper);
    piece.transform().setLocalScale({s, s, s * 1.04f});
    piece.addComponent<MeshRenderer>().material = looks[i % 2];
  }
  ASSERT_GT(n, 300);
  constexpr int kFramesPerTurn = 60;
  const auto turn = [&] {
    for (int f = 0; f < kFramesPerTurn; ++f) {
      coil.transform().setRotation(coil.transform().rotation() * Quaternion::euler(0, 360.0f / kFramesPerTurn, 0));
      e.runFrames(1);
    }
  };
  turn();
  turn();  // the second catches up with what the first had no room to paint in its frame
  const auto warm = m.drawCacheCounts();
  turn();
  const auto after = m.drawCacheCounts();
  EXPECT_GT(warm.framesPainted, 100u);
  EXPECT_EQ(after.framesPainted, warm.framesPainted) << "frames painted again";
  EXPECT_EQ(after.pagesReused, warm.pagesReused) << "pages given up for others";
  EXPECT_EQ(after.scaledInstead, warm.scaledInstead);
}

}  // namespace
