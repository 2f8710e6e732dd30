// Drawing cost of a full arena on the software renderer at 1280x720: 50 snakes of 40 shaded
// pieces (15 skins over every pattern) and 1500 pellets (a tinted disc and an additive glow
// each), all in view of a camera looking straight down, plus the interface widgets of a match.
// Snakes move and turn every frame, so heading steps and sizes keep changing as in play.
// Reports the mean time of a whole engine frame (visibility, floor, world, overlays) and the
// allocations per frame once the caches are warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocCounter.h"
#include "Summary.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/BallPainter.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace {

using namespace platform;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSnakes = 50, kPieces = 40, kPellets = 1500;
constexpr float kPieceSpacing = 0.55f;  // world units between pieces along the body
constexpr float kSpeed = 6.0f;          // world units per second
constexpr int kWarmupFrames = 600, kMeasuredFrames = 60;

struct BenchSnake {
  Vector3 centre;
  float radius = 10.0f;
  float wiggle = 1.0f;
  float travelled = 0.0f;
  std::vector<Transform*> pieces;
};

// The snake's path: a wavy circle, so snakes stay in view and keep turning.
Vector3 pathPoint(const BenchSnake& s, float along) {
  const float a = along / s.radius;
  const float r = s.radius + s.wiggle * std::sin(a * 7.0f);
  return s.centre + Vector3{std::cos(a) * r, 0.0f, std::sin(a) * r};
}

std::vector<std::shared_ptr<Material>> makeSkins() {
  const MaterialPattern patterns[] = {MaterialPattern::Solid, MaterialPattern::Stripes, MaterialPattern::Dots,
                                      MaterialPattern::Rings, MaterialPattern::Gradient};
  const std::uint32_t main[] = {0xFF4D6D, 0x4DD2FF, 0x7CFF6B, 0xFFC83D, 0xB46BFF};
  const std::uint32_t second[] = {0xFFFFFF, 0x1B3A8C, 0x1E5C1A, 0xFF7A1A, 0xFF6BD6};
  std::vector<std::shared_ptr<Material>> skins;
  for (int i = 0; i < 15; ++i)
    skins.push_back(Material::make("skin", Color::hex(main[(i + i / 5) % 5]), Color::hex(second[(i * 2 + 1) % 5]),
                                   patterns[i % 5]));
  return skins;
}

// The match interface on top of the world: 30 widgets (panels, texts and icons).
void addInterfaceWidgets(Engine& engine) {
  engine.module<UiModule>();
  FontLibrary::init();
  GameObject& root = engine.createObject("canvas");
  root.addComponent<Canvas>();
  auto widget = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size) -> GameObject& {
    GameObject& o = engine.createObject(name, &root.transform());
    RectTransform& rt = ensureRectTransform(o);
    rt.setAnchors(anchor, anchor);
    rt.sizeDelta = size;
    rt.setAnchoredPosition(position);
    return o;
  };
  const auto panel = SpriteFactory::roundedRect(64, 64, 16);
  const auto disc = SpriteFactory::circle(64);
  const auto arrow = SpriteFactory::arrow(48, 64);
  // Leaderboard: a panel, six rows of rank and name, a highlight.
  auto& board = widget("board", {1, 1}, {-170, -150}, {300, 260}).addComponent<Image>();
  board.sprite = panel;
  board.setColor(Color(0.05f, 0.08f, 0.18f, 0.6f));
  for (int i = 0; i < 6; ++i) {
    auto& name = widget("row", {1, 1}, {-190, -50.0f - 36.0f * static_cast<float>(i)}, {200, 32}).addComponent<Label>();
    name.setText(i == 2 ? "You" : "Snake player");
    name.fontSize = 22;
    auto& points =
        widget("points", {1, 1}, {-60, -50.0f - 36.0f * static_cast<float>(i)}, {80, 32}).addComponent<Label>();
    points.setText(std::to_string(1000 * (6 - i) + 37 * i));
    points.fontSize = 22;
  }
  auto& highlight = widget("highlight", {1, 1}, {-170, -122}, {290, 34}).addComponent<Image>();
  highlight.sprite = panel;
  highlight.setColor(Color(1.0f, 0.85f, 0.3f, 0.25f));
  // Boost bar, size and kill counters, coins.
  auto& barBack = widget("boostBack", {0.5f, 0}, {0, 60}, {420, 28}).addComponent<Image>();
  barBack.sprite = panel;
  barBack.setColor(Color(0, 0, 0, 0.45f));
  auto& bar = widget("boost", {0.5f, 0}, {0, 60}, {410, 20}).addComponent<Image>();
  bar.sprite = panel;
  bar.setColor(Color::hex(0x4DD2FF));
  bar.fillMethod = FillMethod::Horizontal;
  bar.setFillAmount(0.65f);
  const char* counters[] = {"Length 1234", "Kills 3", "Rank 3 of 50", "2450"};
  for (int i = 0; i < 4; ++i) {
    auto& back =
        widget("counterBack", {0, 1}, {150, -50.0f - 56.0f * static_cast<float>(i)}, {240, 46}).addComponent<Image>();
    back.sprite = panel;
    back.setColor(Color(0.05f, 0.08f, 0.18f, 0.55f));
    auto& text =
        widget("counter", {0, 1}, {160, -50.0f - 56.0f * static_cast<float>(i)}, {200, 40}).addComponent<Label>();
    text.setText(counters[i]);
    text.fontSize = 26;
    text.outline = true;
  }
  // Joystick, boost and pause buttons.
  auto& stickBase = widget("stickBase", {0, 0}, {170, 170}, {220, 220}).addComponent<Image>();
  stickBase.sprite = disc;
  stickBase.setColor(Color(1, 1, 1, 0.18f));
  auto& stick = widget("stick", {0, 0}, {190, 190}, {90, 90}).addComponent<Image>();
  stick.sprite = disc;
  stick.setColor(Color(1, 1, 1, 0.5f));
  auto& boost = widget("boostButton", {1, 0}, {-150, 150}, {150, 150}).addComponent<Image>();
  boost.sprite = disc;
  boost.setColor(Color(1.0f, 0.4f, 0.5f, 0.6f));
  auto& boostIcon = widget("boostIcon", {1, 0}, {-150, 150}, {60, 80}).addComponent<Image>();
  boostIcon.sprite = arrow;
  auto& pause = widget("pause", {0.5f, 1}, {0, -50}, {70, 70}).addComponent<Image>();
  pause.sprite = disc;
  pause.setColor(Color(0, 0, 0, 0.4f));
}

double measureDrawMs(double& allocsPerFrame, double& textRendersPerFrame, double& callsPerFrame) {
  EngineWithModules engine;
  Random::seed(424242);
  auto& render = engine.module<RenderModule>();
  render.setBackend(SdlRenderBackend::offscreen(kWidth, kHeight));
  render.setQualityLevel(2);

  // Straight down from high enough to see the 96 x 54 unit area the snakes live in.
  GameObject& camObj = engine.createObject("camera");
  camObj.transform().setPosition({0, 27.0f / std::tan(30.0f * kDeg2Rad), 0});
  camObj.transform().setRotation(Quaternion::euler(90, 0, 0));
  camObj.addComponent<Camera>().isMain = true;

  const auto skins = makeSkins();
  std::vector<BenchSnake> snakes(kSnakes);
  for (int i = 0; i < kSnakes; ++i) {
    BenchSnake& s = snakes[static_cast<std::size_t>(i)];
    s.radius = Random::range(6.0f, 14.0f);
    s.wiggle = Random::range(0.3f, 1.2f);
    s.centre = {Random::range(-48.0f + s.radius, 48.0f - s.radius), 0.0f,
                Random::range(-27.0f + s.radius * 0.5f, 27.0f - s.radius * 0.5f)};
    s.travelled = Random::range(0.0f, 100.0f);
    const auto& skin = skins[static_cast<std::size_t>(i % 15)];
    for (int k = 0; k < kPieces; ++k) {
      GameObject& piece = engine.createObject("piece");
      // Thicker behind the head, tapering to the tail.
      const float t = static_cast<float>(k) / static_cast<float>(kPieces - 1);
      const float scale = 1.25f * (k < 4 ? 0.9f + 0.025f * static_cast<float>(k) : 1.0f - 0.55f * t * t);
      piece.transform().setLocalScale({scale, scale, scale});
      auto& r = piece.addComponent<MeshRenderer>();
      r.material = skin;
      r.sortingOrder = kPieces - k;  // the head on top
      s.pieces.push_back(&piece.transform());
    }
  }
  const Color neon[] = {Color::hex(0xFF3B8D), Color::hex(0x3BFFF2), Color::hex(0xFFF23B),
                        Color::hex(0x8DFF3B), Color::hex(0xB03BFF), Color::hex(0xFF8A3B)};
  auto body = std::make_shared<Sprite>(*SpriteFactory::circle(32));
  body->pixelsPerUnit = 80.0f;  // 0.4 units across
  for (int i = 0; i < kPellets; ++i) {
    GameObject& pellet = engine.createObject("pellet");
    pellet.transform().setPosition({Random::range(-48.0f, 48.0f), 0.0f, Random::range(-27.0f, 27.0f)});
    const float size = Random::range(0.85f, 1.15f);
    pellet.transform().setLocalScale({size, size, size});
    const Color c = neon[Random::range(0, 6)];
    GameObject& glowObj = engine.createObject("glow", &pellet.transform());
    auto& glow = glowObj.addComponent<SpriteRenderer>();
    glow.tint = c;
    glow.additive = true;
    glow.setBoundsRadius(0.55f);
    glow.sortingOrder = -2;
    auto& dot = pellet.addComponent<SpriteRenderer>();
    dot.sprite = body;
    dot.tint = c;
    dot.setBoundsRadius(0.2f);
    dot.sortingOrder = -1;
    dot.setHalo(&glow);  // as the game's pellet template has it
  }
  addInterfaceWidgets(engine);

  const float dt = 1.0f / 60.0f;
  auto step = [&] {
    for (BenchSnake& s : snakes) {
      s.travelled += kSpeed * dt;
      for (std::size_t k = 0; k < s.pieces.size(); ++k) {
        const float along = s.travelled - static_cast<float>(k) * kPieceSpacing;
        const Vector3 p = pathPoint(s, along), ahead = pathPoint(s, along + 0.05f);
        s.pieces[k]->setPositionAndRotation(p, Quaternion::lookRotation(ahead - p));
      }
    }
  };
  for (int f = 0; f < kWarmupFrames; ++f) {
    step();
    engine.tick(dt);
  }
  double seconds = 0.0;
  const std::uint64_t allocs0 = bench::allocCount();
  const auto texts0 = Label::textRenderCount();
  std::uint64_t calls = 0;
  for (int f = 0; f < kMeasuredFrames; ++f) {
    step();
    const auto t0 = std::chrono::steady_clock::now();
    engine.tick(dt);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    calls += render.backend().drawCalls();
  }
  callsPerFrame = static_cast<double>(calls) / kMeasuredFrames;
  allocsPerFrame = static_cast<double>(bench::allocCount() - allocs0) / kMeasuredFrames;
  textRendersPerFrame = static_cast<double>(Label::textRenderCount() - texts0) / kMeasuredFrames;
  FontLibrary::shutdown();
  return seconds * 1000.0 / kMeasuredFrames;
}

// Painting one pre-shaded ball frame (what a new size or heading step costs once).
void BM_PaintBall(benchmark::State& state) {
  const auto d = static_cast<float>(state.range(0));
  BallLook look;
  look.pattern = MaterialPattern::Stripes;
  look.color = Color::hex(0x4DD2FF);
  look.secondary = Color::hex(0x1B3A8C);
  look.shadow = true;
  const BallFrameLayout f = ballFrameLayout(d, d, true);
  Texture frame(f.width, f.height);
  float heading = 0.0f;
  for (auto _ : state) {
    paintBall(frame, look, d, d, heading);
    heading += 0.1f;
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations() * f.width * f.height);
}
BENCHMARK(BM_PaintBall)->Arg(16)->Arg(32)->Arg(64);

void drawSummary() {
  double allocs = 0.0, texts = 0.0, calls = 0.0;
  const double ms = measureDrawMs(allocs, texts, calls);
  bench::figure("draw_ms_per_frame", ms);
  bench::figure("draw_allocs_per_frame", allocs);
  // Copies, fills and triangle batches the software renderer was given per frame.
  bench::figure("draw_calls_per_frame", calls);
  // The widgets' labels do not change during the run: their text is rendered once, at warm-up.
  bench::figure("text_renders_per_static_frame", texts);
}
BENCH_SUMMARY(drawSummary);

}  // namespace
