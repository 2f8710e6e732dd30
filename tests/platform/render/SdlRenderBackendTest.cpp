/*
 * Draws small scenes through SDL's software renderer, into an off-screen target or a hidden
 * window, and checks the pixels read back. A test brackets its draw calls with beginFrame and
 * endFrame, then captures the output as packed RGB bytes and compares single pixels, allowing two
 * levels of rounding where blending or tint is involved. Upload counters are read beside the
 * pixels, because they tell copies SDL makes from an uploaded texture from copies blended out of
 * the texture's own memory. The window tests add the order that matters on screen: a frame can be
 * captured after endFrame and no longer once it is presented.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/time/Routine.h"

using namespace platform;

namespace {

using Rgb = std::array<int, 3>;

// Each test gets a fresh back end, so upload counts start from zero and no texture uploaded by one
// test is seen by the next.
class SdlRenderBackendTest : public ::testing::Test {
 protected:
  // The sides differ, so swapped axes or a wrong row stride would show. Probes must stay within x
  // 0..63 and y 0..47.
  static constexpr int kW = 64, kH = 48;
  void SetUp() override {
    backend = SdlRenderBackend::offscreen(kW, kH);
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
    // backend without checking it.
    ASSERT_NE(backend, nullptr);
  }
  // Captures the whole output again on every call and picks one pixel, so it shows the frame drawn
  // last and overwrites rgb. x and y must lie inside the output.
  Rgb pixel(int x, int y) {
    int w = 0, h = 0;
    EXPECT_TRUE(backend->capture(rgb, w, h));
    // Rows follow each other without padding, three bytes a pixel: with w = 64, pixel (12, 12)
    // starts at byte (12 * 64 + 12) * 3 = 2340.
    const std::uint8_t* p =
        &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
  }
  // With a single colour, a probe does not depend on which texel is sampled or on filtering.
  static std::shared_ptr<Texture> solid(int w, int h, Color c) {
    auto t = Texture::create(w, h);
    t->fill(c);
    return t;
  }
  std::unique_ptr<SdlRenderBackend> backend;
  std::vector<std::uint8_t> rgb;
};

TEST_F(SdlRenderBackendTest, WorksWithoutADisplayAndCapturesTheOutputSize) {
  EXPECT_TRUE(backend->isSoftware());
  EXPECT_TRUE(backend->isOffscreen());
  EXPECT_TRUE(backend->drawsPixels());
  backend->beginFrame(Color::rgb8(10, 20, 30));
  backend->endFrame();
  int w = 0, h = 0;
  // Calls capture directly instead of pixel(), since the size it reports is itself under test.
  ASSERT_TRUE(backend->capture(rgb, w, h));
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
  EXPECT_EQ(pixel(0, 0), (Rgb{10, 20, 30}));
  // The far corner is the last of 9216 bytes' worth of pixels, at offset (47 * 64 + 63) * 3 =
  // 9213, so the clear must have reached the whole output.
  EXPECT_EQ(pixel(kW - 1, kH - 1), (Rgb{10, 20, 30}));
}

// One side at zero or below is enough for a refusal, whatever the other is. The caller gets null
// and has to check for it.
TEST_F(SdlRenderBackendTest, EmptyOffscreenSizeGivesNoBackend) {
  EXPECT_EQ(SdlRenderBackend::offscreen(0, 10), nullptr);
  EXPECT_EQ(SdlRenderBackend::offscreen(10, -1), nullptr);
}

// For red, None writes 200 and ignores the alpha of 128; Alpha gives 200 * 128/255 + 50 * 127/255,
// about 125; Additive gives 100 + 50 = 150 and stops at 255.
TEST_F(SdlRenderBackendTest, BlendModesTable) {
  struct Case {
    BlendMode blend;
    Color color;
    Rgb expected;
  } cases[] = {
      {BlendMode::None, Color::rgb8(200, 100, 50, 128), {200, 100, 50}},
      {BlendMode::Alpha, Color::rgb8(200, 100, 50, 128), {125, 75, 50}},  // half way from (50, 50, 50)
      {BlendMode::Additive, Color::rgb8(100, 100, 100, 255), {150, 150, 150}},
      {BlendMode::Additive, Color::rgb8(250, 250, 250, 255), {255, 255, 255}},  // saturates
  };
  for (const Case& c : cases) {
    // Clearing to the same grey for every case keeps one blend from building on the result of the
    // one before.
    backend->beginFrame(Color::rgb8(50, 50, 50));
    backend->fillRect({8, 8, 16, 16}, c.color, c.blend);
    backend->endFrame();
    const Rgb in = pixel(12, 12);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(in[static_cast<std::size_t>(k)], c.expected[static_cast<std::size_t>(k)], 2);
    // The rectangle covers 8..23 on both axes, so this pixel must still hold the background.
    EXPECT_EQ(pixel(30, 30), (Rgb{50, 50, 50}));
  }
}

// What SDL draws itself (here a turned copy) comes from an upload, made once and again only after
// the texture's revision changes.
TEST_F(SdlRenderBackendTest, TextureUploadsOnceAndAgainOnlyAfterItsRevisionChanges) {
  auto t = solid(4, 4, Color::rgb8(255, 0, 0));
  backend->beginFrame(Color::black());
  backend->drawTexture(*t, nullptr, {0, 0, 16, 16}, Color::white(), BlendMode::None, 90.0f);
  backend->drawTexture(*t, nullptr, {16, 0, 16, 16}, Color::white(), BlendMode::None, 90.0f);
  backend->endFrame();
  // Two draws of one texture in the same frame share a single upload.
  EXPECT_EQ(backend->uploadCount(), 1u);
  EXPECT_EQ(pixel(4, 4), (Rgb{255, 0, 0}));

  t->fill(Color::rgb8(0, 255, 0));  // fill marks it dirty
  backend->beginFrame(Color::black());
  backend->drawTexture(*t, nullptr, {0, 0, 16, 16}, Color::white(), BlendMode::None, 90.0f);
  backend->endFrame();
  EXPECT_EQ(backend->uploadCount(), 2u);
  EXPECT_EQ(pixel(4, 4), (Rgb{0, 255, 0}));

  // Pixels changed without markDirty stay as uploaded.
  t->setPixel(0, 0, Color::rgb8(0, 0, 255));
  backend->beginFrame(Color::black());
  backend->drawTexture(*t, nullptr, {0, 0, 16, 16}, Color::white(), BlendMode::None, 90.0f);
  backend->endFrame();
  EXPECT_EQ(backend->uploadCount(), 2u);
  EXPECT_EQ(pixel(1, 14), (Rgb{0, 255, 0}));
}

// Unturned copies are blended from the texture's own pixels: nothing is uploaded, and they draw
// in order with what SDL draws between them.
TEST_F(SdlRenderBackendTest, PlainCopiesReadThePixelsWithoutAnUploadAndKeepTheOrder) {
  auto red = solid(8, 8, Color::rgb8(255, 0, 0));
  auto blue = solid(8, 8, Color::rgb8(0, 0, 255));
  // The copies overlap along x, at 0..15, 8..23 and 12..27. So x = 10 shows the order of the first
  // two, x = 20 that of the last two, and x = 30 lies past them all.
  backend->beginFrame(Color::black());
  backend->drawTexture(*red, nullptr, {0, 0, 16, 16}, Color::white(), BlendMode::Alpha);          // blended
  backend->drawTexture(*blue, nullptr, {8, 0, 16, 16}, Color::white(), BlendMode::Alpha, 90.0f);  // SDL's
  backend->drawTexture(*red, nullptr, {12, 0, 16, 16}, Color::white(), BlendMode::Alpha);         // blended again
  backend->endFrame();
  EXPECT_EQ(pixel(4, 4), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(10, 4), (Rgb{0, 0, 255}));  // over the first copy
  EXPECT_EQ(pixel(20, 4), (Rgb{255, 0, 0}));  // over SDL's
  EXPECT_EQ(pixel(30, 4), (Rgb{0, 0, 0}));
  EXPECT_EQ(backend->uploadedTextureCount(), 1u);  // only the turned one

  red->setPixel(0, 0, Color::rgb8(0, 255, 0));  // no markDirty needed
  backend->beginFrame(Color::black());
  // Drawn at its own size of 8 x 8, so output pixel (0, 0) is exactly the texel just changed.
  backend->drawTexture(*red, nullptr, {0, 0, 8, 8}, Color::white(), BlendMode::Alpha);
  backend->endFrame();
  EXPECT_EQ(pixel(0, 0), (Rgb{0, 255, 0}));
}

TEST_F(SdlRenderBackendTest, TintAndSourceRectangle) {
  auto t = Texture::create(2, 1);
  t->setPixel(0, 0, Color::white());
  t->setPixel(1, 0, Color::rgb8(0, 0, 255));
  // setPixel does not change the revision by itself, so a texture painted texel by texel is marked
  // once when it is complete.
  t->markDirty();
  // The source rectangle is in texels: this one picks the blue texel alone.
  const RectF right{1, 0, 1, 1};
  backend->beginFrame(Color::black());
  backend->drawTexture(*t, nullptr, {0, 0, 20, 10}, Color(1.0f, 0.5f, 0.0f, 1.0f), BlendMode::None);
  backend->drawTexture(*t, &right, {0, 20, 10, 10}, Color::white(), BlendMode::None);
  backend->endFrame();
  // The white texel covers x 0..9 of the stretched copy. Multiplied by the tint (1, 0.5, 0) it
  // gives about 255, 128, 0.
  const Rgb tinted = pixel(2, 5);
  EXPECT_NEAR(tinted[0], 255, 2);
  EXPECT_NEAR(tinted[1], 128, 2);
  EXPECT_NEAR(tinted[2], 0, 2);
  EXPECT_EQ(pixel(15, 5), (Rgb{0, 0, 0}));  // blue times the tint's zero blue
  EXPECT_EQ(pixel(2, 25), (Rgb{0, 0, 255}));
}

TEST_F(SdlRenderBackendTest, RotationTurnsClockwise) {
  // Left half red, right half blue; a quarter turn clockwise puts red on top.
  auto t = Texture::create(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) t->setPixel(x, y, x < 8 ? Color::rgb8(255, 0, 0) : Color::rgb8(0, 0, 255));
  t->markDirty();
  backend->beginFrame(Color::black());
  // A square turned a quarter about its centre, (22, 24), covers the same area. The left half
  // lands in y 14..23 and the right half in y 24..33, so probes six pixels above and below the
  // centre see one colour each.
  backend->drawTexture(*t, nullptr, {12, 14, 20, 20}, Color::white(), BlendMode::None, 90.0f);
  backend->endFrame();
  EXPECT_EQ(pixel(22, 18), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(22, 30), (Rgb{0, 0, 255}));
}

TEST_F(SdlRenderBackendTest, ClipKeepsDrawingInsideAndClearsWithNull) {
  const RectF clip{10, 10, 10, 10};
  backend->beginFrame(Color::black());
  // Cuts the full-size fill down to 10..19 on both axes; the probes at 5 and 25 sit on either side
  // of that range.
  backend->setClip(&clip);
  backend->fillRect({0, 0, kW, kH}, Color::white(), BlendMode::None);
  backend->setClip(nullptr);
  // Lies wholly outside the former clip, so it shows only if passing null really lifted it.
  backend->fillRect({40, 40, 4, 4}, Color::rgb8(0, 255, 0), BlendMode::None);
  backend->endFrame();
  EXPECT_EQ(pixel(15, 15), (Rgb{255, 255, 255}));
  EXPECT_EQ(pixel(5, 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(25, 15), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel(41, 41), (Rgb{0, 255, 0}));
}

TEST_F(SdlRenderBackendTest, GeometryDrawsColouredAndTexturedTriangles) {
  const Color c = Color::rgb8(255, 128, 0);
  // The long edge runs along x + y = 44: the probe (10, 10) sums to 20 and is inside, (35, 35)
  // sums to 70 and is outside.
  const Vertex2D tri[3] = {{{4, 4}, c, {}}, {{40, 4}, c, {}}, {{4, 40}, c, {}}};
  auto tex = solid(2, 2, Color::rgb8(0, 200, 255));
  const Vertex2D quad[4] = {{{44, 4}, Color::white(), {0, 0}},
                            {{60, 4}, Color::white(), {1, 0}},
                            {{60, 20}, Color::white(), {1, 1}},
                            {{44, 20}, Color::white(), {0, 1}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  backend->beginFrame(Color::black());
  // With no indices the vertices are taken three at a time in order, and with no texture their
  // colours are used as they are.
  backend->drawGeometry(nullptr, tri, {}, BlendMode::None);
  backend->drawGeometry(tex.get(), quad, idx, BlendMode::None);
  backend->endFrame();
  EXPECT_EQ(pixel(10, 10), (Rgb{255, 128, 0}));
  EXPECT_EQ(pixel(35, 35), (Rgb{0, 0, 0}));  // past the hypotenuse
  // This point lies on the diagonal from corner 0 to corner 2 that both triangles share, so a gap
  // between them would show as black.
  EXPECT_EQ(pixel(52, 12), (Rgb{0, 200, 255}));
}

// One call mixing triangles and rectangles (which the software renderer copies rather than
// rasterises): drawing order, texture mapping and tint must come out as triangles would.
TEST_F(SdlRenderBackendTest, MixedGeometryKeepsOrderMappingAndTint) {
  auto tex = Texture::create(2, 1);
  tex->setPixel(0, 0, Color::rgb8(255, 0, 0));
  tex->setPixel(1, 0, Color::rgb8(0, 0, 255));
  const Color w = Color::white();
  const Color half = Color(0.5f, 0.5f, 0.5f, 1.0f);
  const Vertex2D v[] = {
      // 0-2: a blue triangle under the first rectangle's left part
      {{0, 0}, w, {0.5f, 0}},
      {{30, 0}, w, {1, 0}},
      {{0, 30}, w, {1, 1}},
      // 3-6: rectangle x 8..40, y 4..20, the whole texture (red left, blue right)
      {{8, 20}, w, {0, 1}},
      {{8, 4}, w, {0, 0}},
      {{40, 4}, w, {1, 0}},
      {{40, 20}, w, {1, 1}},
      // 7-9: a blue triangle over the rectangle's left end, drawn after it
      {{0, 0}, w, {0.5f, 0}},
      {{20, 0}, w, {1, 0}},
      {{0, 20}, w, {1, 1}},
      // 10-13: rectangle x 8..40, y 28..44, the right texel only, half tint
      {{8, 44}, half, {0.5f, 1}},
      {{8, 28}, half, {0.5f, 0}},
      {{40, 28}, half, {1, 0}},
      {{40, 44}, half, {1, 1}},
  };
  // Triangle, rectangle, triangle, rectangle. Each rectangle is two triangles sharing a diagonal
  // (3-5 and 10-12) and starts at its bottom left corner, so code that recognises rectangles must
  // not take the first vertex for the top left.
  const int idx[] = {0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 10, 11, 12, 10, 12, 13};
  backend->beginFrame(Color::black());
  backend->drawGeometry(tex.get(), v, idx, BlendMode::None);
  backend->endFrame();
  // The triangles' long edges are x + y = 30 and x + y = 20. (2, 20) and (14, 14) sum to 22 and
  // 28, inside the first and clear of the later one; (9, 5) sums to 14, inside both.
  EXPECT_EQ(pixel(2, 20), (Rgb{0, 0, 255}));   // first triangle
  EXPECT_EQ(pixel(14, 14), (Rgb{255, 0, 0}));  // rectangle's left texel, over the triangle
  EXPECT_EQ(pixel(30, 12), (Rgb{0, 0, 255}));  // rectangle's right texel
  EXPECT_EQ(pixel(9, 5), (Rgb{0, 0, 255}));    // the later triangle covers the rectangle's corner
  // Texture coordinates here start at u = 0.5, so even the left part of this rectangle samples the
  // blue texel, halved by the tint from 255 to about 128.
  const Rgb tinted = pixel(20, 36);
  EXPECT_EQ(tinted[0], 0);
  EXPECT_NEAR(tinted[2], 128, 2);
  EXPECT_EQ(pixel(4, 40), (Rgb{0, 0, 0}));
}

TEST_F(SdlRenderBackendTest, UploadsGoWithWhicheverSideIsDestroyedFirst) {
  auto t = solid(4, 4, Color::white());
  {
    auto other = solid(4, 4, Color::white());
    backend->beginFrame(Color::black());
    // The quarter turn forces an upload; an unturned copy would leave the count at zero.
    backend->drawTexture(*t, nullptr, {0, 0, 4, 4}, Color::white(), BlendMode::Alpha, 90.0f);
    backend->drawTexture(*other, nullptr, {0, 0, 4, 4}, Color::white(), BlendMode::Alpha, 90.0f);
    backend->endFrame();
    EXPECT_EQ(backend->uploadedTextureCount(), 2u);
  }
  EXPECT_EQ(backend->uploadedTextureCount(), 1u);  // the texture's release reached the back end

  // The texture outlives its back end here, so the back end has to clear the texture's links to
  // it, or they would be left dangling.
  backend.reset();
  EXPECT_EQ(t->backendTexture, nullptr);
  EXPECT_EQ(t->backendOwner, nullptr);

  // A new back end uploads it afresh; the texture moving between two back ends re-uploads.
  auto a = SdlRenderBackend::offscreen(8, 8);
  auto b = SdlRenderBackend::offscreen(8, 8);
  // Going a, b, a moves the texture away and back. It has room for one backendTexture and one
  // backendOwner, so each move replaces the upload held before.
  for (SdlRenderBackend* k : {a.get(), b.get(), a.get()}) {
    k->beginFrame(Color::black());
    k->drawTexture(*t, nullptr, {0, 0, 8, 8}, Color::white(), BlendMode::None, 90.0f);
    k->endFrame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(k->capture(px, w, h));
    EXPECT_EQ(px[0], 255);
  }
  // These are uploads held now, not uploads ever made: b had one and lost it when a took the
  // texture back.
  EXPECT_EQ(a->uploadedTextureCount(), 1u);
  EXPECT_EQ(b->uploadedTextureCount(), 0u);
}

// A hidden window on SDL's dummy video driver: no display needed, the software renderer on the
// window's surface stands in for the GPU one.
class SdlWindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the video subsystem starts, because SDL picks its driver then.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  // GoogleTest runs this even after a failed SetUp, hence the null check. Back ends are locals of
  // the test bodies and so are gone before their window; the hint is reset so that later tests
  // choose a driver as usual.
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SDL_Window* window = nullptr;
};

TEST_F(SdlWindowBackendTest, FrameCanBeCapturedUntilPresented) {
  auto backend = SdlRenderBackend::forWindow(window, false);
  ASSERT_NE(backend, nullptr);
  EXPECT_FALSE(backend->isOffscreen());
  EXPECT_EQ(backend->width(), 96);
  EXPECT_EQ(backend->height(), 64);
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_FALSE(backend->capture(rgb, w, h));  // nothing drawn yet
  backend->beginFrame(Color::rgb8(0, 0, 255));
  backend->fillRect({0, 0, 8, 8}, Color::rgb8(255, 0, 0), BlendMode::None);
  backend->endFrame();
  ASSERT_TRUE(backend->capture(rgb, w, h));
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(rgb[0], 255);
  // The blue byte of the last pixel, at ((63 * 96 + 95) * 3) + 2 = 18431, the final byte of the
  // buffer.
  EXPECT_EQ(
      rgb[(static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w - 1)) * 3 + 2],
      255);
  // From here capture refuses instead of returning stale pixels, so whoever wants a frame must
  // take it between endFrame and present.
  backend->present();
  EXPECT_FALSE(backend->capture(rgb, w, h));
}

// Takes a screenshot from a coroutine, at the point in the frame where game code would.
struct EndOfFrameShot : Component {
  RgbImage shot;
  // Stays false both when the routine is never resumed and when the capture fails.
  bool taken = false;
  Routine take() {
    co_await endOfFrame();
    taken = captureScreen(gameObject().engine().module<RenderModule>(), shot);
  }
};

TEST_F(SdlWindowBackendTest, RenderModulePresentsAfterEndOfFrameRoutines) {
  platform::EngineWithModules engine;
  auto& module = engine.module<RenderModule>();
  auto backend = SdlRenderBackend::forWindow(window, false);
  ASSERT_NE(backend, nullptr);
  // Ownership moves into the module on the next line; this pointer is for looking at the back end
  // while the module still holds it.
  SdlRenderBackend* raw = backend.get();
  module.setBackend(std::move(backend));
  GameObject& cam = engine.createObject("camera");
  cam.transform().setPosition({0, 10, 0});
  cam.transform().setRotation(Quaternion::euler(90, 0, 0));
  cam.addComponent<Camera>().backgroundColor = Color::rgb8(0, 200, 0);
  // With the floor hidden, the camera's background colour is what the shot shows.
  FloorStyle none;
  none.visible = false;
  module.setFloorStyle(none);
  auto& shooter = engine.createObject("shooter").addComponent<EndOfFrameShot>();
  shooter.startCoroutine(shooter.take());
  // A single frame has to resume the waiting routine after drawing and before presenting, or the
  // shot is not taken.
  engine.runFrames(1);
  ASSERT_TRUE(shooter.taken);
  EXPECT_EQ(shooter.shot.width, 96);
  EXPECT_EQ(shooter.shot.at(50, 30)[1], 200);
  // The frame has been presented since.
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_FALSE(raw->capture(rgb, w, h));
}

}  // namespace
