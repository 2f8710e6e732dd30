#include "platform/app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/app/SdlEventPump.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/Capture.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UiModule.h"

namespace platform {
namespace {

std::string g_dataDir;

void sdlLogSink(LogLevel level, const char* message) {
  if (level == LogLevel::Error) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message);
  } else {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", message);
  }
}

struct WindowDeleter {
  void operator()(SDL_Window* w) const noexcept { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// SDL from init to quit, with the log routed to it meanwhile.
struct SdlSession {
  bool ok = false;
  explicit SdlSession(Uint32 flags) {
    ok = SDL_Init(flags) == 0;
    if (ok) setLogSink(&sdlLogSink);
  }
  ~SdlSession() {
    setLogSink(nullptr);
    if (ok) SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

// Saves the last frame as a PNG. Registered before the render module, so its end-of-frame step
// runs after drawing and before the render module presents (and so discards) the frame.
class FrameCapture final : public EngineModule {
 public:
  explicit FrameCapture(Engine&) {}
  void configure(std::string path, int lastFrame) {
    path_ = std::move(path);
    lastFrame_ = lastFrame;
  }
  void endOfFrame(Engine& engine) override {
    if (path_.empty() || done_) return;
    const bool last = engine.quitRequested() || (lastFrame_ >= 0 && Time::frameCount() >= lastFrame_);
    if (!last) return;
    done_ = true;
    auto* render = engine.findModule<RenderModule>();
    RgbImage image;
    if (!render || !captureScreen(*render, image)) {
      logError("app: no frame to capture for %s", path_.c_str());
      return;
    }
    saved_ = savePng(image, path_);
    if (saved_) logInfo("app: saved the last frame (%dx%d) to %s", image.width, image.height, path_.c_str());
  }
  [[nodiscard]] bool wanted() const noexcept { return !path_.empty(); }
  [[nodiscard]] bool saved() const noexcept { return saved_; }

 private:
  std::string path_;
  int lastFrame_ = -1;
  bool done_ = false;
  bool saved_ = false;
};

std::string resolveDataDir(const AppOptions& options, const AppIdentity& id) {
  if (!options.dataDir.empty()) {
    std::string dir = options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure shows when the store opens
    if (dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
    return dir;
  }
  std::string dir;
  if (char* pref = SDL_GetPrefPath(id.organisation, id.application)) {
    dir = pref;
    SDL_free(pref);
  } else {
    logError("app: no user data directory (%s); preferences stay in memory", SDL_GetError());
  }
  return dir;
}

void toggleFullscreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    logError("app: fullscreen switch failed: %s", SDL_GetError());
}

// Sleeps until the next frame is due at the target frame rate. Under vsync the present already
// waited, so this rarely sleeps; without it (or on a faster display) it holds the rate.
class FramePacer {
 public:
  void wait(double minimumPeriod) {
    const int fps = Time::targetFrameRate();
    const double period = std::max(fps > 0 ? 1.0 / fps : 0.0, minimumPeriod);
    if (period <= 0.0) return;
    const double now = seconds();
    if (deadline_ == 0.0 || now - deadline_ > period) deadline_ = now;  // behind: start over
    deadline_ += period;
    const double left = deadline_ - now;
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
  }
  [[nodiscard]] double seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }

 private:
  double deadline_ = 0.0;
};

}  // namespace

const std::string& appDataDirectory() noexcept { return g_dataDir; }

int runApplication(const AppOptions& options, const std::function<void(Engine&)>& registerScenes,
                   const std::string& startScene, const AppIdentity& identity, const AppHooks& hooks) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // The software renderer presents its window surface; without a GPU an OpenGL-backed surface
  // runs on a software GL and halves the frame rate. GPU renderers never use the surface.
  // Default priority: the environment variable still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SdlSession sdl(options.headless ? 0u : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  if (!sdl.ok) {
    logError("app: SDL did not start: %s (try --headless)", SDL_GetError());
    return kExitFailure;
  }
  if (!FontLibrary::init()) return kExitFailure;

  g_dataDir = resolveDataDir(options, identity);
  setPreferences(PreferenceStore::open(g_dataDir.empty() ? std::string(":memory:") : g_dataDir + kPreferencesFile));

  std::uint64_t seed = options.seed.value_or(SDL_GetPerformanceCounter());
  Random::seed(seed);
  logInfo("app: random seed %llu", static_cast<unsigned long long>(seed));

  int exitCode = kExitOk;
  WindowPtr window;
  {
    Engine engine;
    Time::setTargetFrameRate(60);
    // Module order is the order of each frame's hooks: events first, capture before presenting.
    FrameCapture& capture = engine.module<FrameCapture>();
    capture.configure(options.screenshot, options.frames > 0 ? options.frames - 1 : -1);
    SdlEventPump* pump = options.headless ? nullptr : &engine.module<SdlEventPump>();
    (void)engine.module<InputModule>();
    RenderModule& render = engine.module<RenderModule>();
    render.pinQualityLevel(options.quality);
    if (!options.drawPath.empty()) render.setDrawOptions({.path = options.drawPath == "gpu" ? DrawPath::Gpu : DrawPath::Software});
    SdlRenderBackend* sdlBackend = nullptr;

    if (options.headless) {
      if (capture.wanted()) {
        auto offscreen = SdlRenderBackend::offscreen(1280, 720);
        if (!offscreen) {
          logError("app: no offscreen renderer for the screenshot: %s", SDL_GetError());
          return kExitFailure;
        }
        render.setBackend(std::move(offscreen));
      } else {
        render.setBackend(std::make_unique<NullRenderBackend>(1280, 720));
      }
    } else {
      Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
      if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      window.reset(SDL_CreateWindow(identity.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags));
      if (!window) {
        logError("app: no window: %s (try --headless)", SDL_GetError());
        return kExitFailure;
      }
      auto backend = SdlRenderBackend::forWindow(window.get(), true);
      if (!backend) {
        logError("app: no renderer for the window: %s", SDL_GetError());
        return kExitFailure;
      }
      sdlBackend = backend.get();
      render.setBackend(std::move(backend));
      pump->setWindow(window.get());
      SDL_Window* w = window.get();
      pump->setFullscreenHook([w] { toggleFullscreen(w); });
      pump->setResizeHook([sdlBackend] { sdlBackend->onResize(); });
      pump->addBeforeBackgroundListener([] { preferences().flush(); });
    }
    (void)engine.module<UiModule>();
    engine.module<AudioModule>().openDevice(!options.headless);

    registerScenes(engine);
    const std::string scene = options.scene.empty() ? startScene : options.scene;
    if (engine.scenes().indexOf(scene) < 0) {
      std::fprintf(stderr, "twistrel: --scene: no scene named '%s'\n", scene.c_str());
      return options.scene.empty() ? kExitFailure : kExitUsage;
    }
    if (hooks.beforeStartScene) hooks.beforeStartScene(engine);
    engine.scenes().loadImmediate(scene);
    if (hooks.afterStartScene) hooks.afterStartScene(engine);

    FramePacer pacer;
    int frames = 0;
    double last = pacer.seconds();
    while (!engine.quitRequested()) {
      const double begin = pacer.seconds();
      if (options.headless) {
        engine.tick(1.0 / 60.0);
      } else {
        engine.tick(begin - last);
        last = begin;
      }
      const double made = pacer.seconds() - begin;
      if (!options.headless) render.noteFrameTime(made);  // the drawn quality follows it
      if (hooks.afterFrame) hooks.afterFrame(engine, made);
      if (options.frames > 0 && ++frames >= options.frames) break;
      if (!options.headless) pacer.wait(pump->hidden() ? 0.1 : 0.0);  // slow down while nothing shows
    }
    if (hooks.beforeShutdown) hooks.beforeShutdown(engine);
    if (capture.wanted() && !capture.saved()) exitCode = kExitFailure;
    preferences().flush();
  }
  (void)setPreferences(nullptr);
  FontLibrary::shutdown();
  window.reset();
  return exitCode;
}

}  // namespace platform
