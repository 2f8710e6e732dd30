#include "platform/app/Application.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/app/EngineModules.h"
#include "platform/app/ErrorScreen.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/app/SdlEventPump.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SdlHandles.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/net/Http.h"
#include "platform/net/ServerSettings.h"
#include "platform/notify/Notifications.h"
#include "platform/render/FrameCapture.h"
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

// Server addresses (settings file, then the command line) and the installation's identifier;
// due reminders are shown.
void setUpNetworkServices(const AppOptions& options, const AppIdentity& identity) {
  ServerSettings servers = loadServerSettings(g_dataDir);
  if (!options.promoUrl.empty()) servers.promoUrl = options.promoUrl;
  if (!options.imageServer.empty()) servers.imageServer = options.imageServer;
  if (!options.shareServer.empty()) servers.shareServer = options.shareServer;
  if (!options.caBundle.empty()) servers.caBundle = options.caBundle;
  if (servers.offline()) {
    logInfo("net: offline (no server address set)");
  } else {
    logInfo("net: promotion '%s', images '%s', shares '%s'", servers.promoUrl.c_str(), servers.imageServer.c_str(),
            servers.shareServer.c_str());
  }
  setServerSettings(std::move(servers));
  setDeviceInfo({loadOrCreateDeviceId(g_dataDir), identity.applicationId});
  (void)notifications().onLaunch();  // reminders that came due while the game was closed
}

// The registered scene names, comma-separated, when `scene` is not one of them; empty otherwise.
std::string sceneNamesIfMissing(const std::function<void(Engine&)>& registerScenes, const std::string& scene) {
  Engine probe;  // holds the scene table only
  registerScenes(probe);
  SceneManager& scenes = probe.scenes();
  if (scenes.indexOf(scene) >= 0) return {};
  std::string names;
  for (int i = 0; i < scenes.sceneCount(); ++i) names += (i ? ", " : "") + scenes.nameOf(i);
  return names.empty() ? std::string("(none)") : names;
}

// Whether `sig` was ignored when the process started (SIG_IGN is kept across exec): a program
// started in the background of a non-interactive shell has SIGINT ignored, so a Ctrl-C in that
// terminal is not meant for it. Read before SDL starts; SDL leaves such a signal as it is too.
bool ignoredAtStart(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// SIGINT and SIGTERM raise a flag the main loop reads after each frame, while installed; one
// that was ignored at start stays ignored.
class StopOnSignals {
 public:
  explicit StopOnSignals(bool install) {
    if (!install) return;
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = [](int sig) { g_signal = sig; };
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      installed_[i] = !ignoredAtStart(kSignals[i]) && sigaction(kSignals[i], &action, &previous_[i]) == 0;
  }
  ~StopOnSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;
  [[nodiscard]] static int received() noexcept { return g_signal; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM};
  static inline volatile std::sig_atomic_t g_signal = 0;
  bool installed_[std::size(kSignals)] = {};
  struct sigaction previous_[std::size(kSignals)]{};
};

// Which of SIGINT and SIGTERM end the run, for the log.
const char* stopSignalsText(bool intIgnored, bool termIgnored) {
  if (intIgnored && termIgnored) return "SIGINT and SIGTERM stay ignored, as they were at start";
  if (intIgnored) return "SIGTERM stops it at the end of a frame; SIGINT stays ignored, as it was at start";
  if (termIgnored) return "SIGINT stops it at the end of a frame; SIGTERM stays ignored, as it was at start";
  return "SIGINT or SIGTERM stops it at the end of a frame";
}

}  // namespace

const std::string& appDataDirectory() noexcept { return g_dataDir; }

int runApplication(const AppOptions& options, const std::function<void(Engine&)>& registerScenes,
                   const std::string& startScene, const AppIdentity& identity, const AppHooks& hooks) {
  const ModuleInstaller& installModules = hooks.installModules ? hooks.installModules : installEngineModules;
  const std::string scene = options.scene.empty() ? startScene : options.scene;
  // A scene that does not exist is refused before anything is made (the data directory, the store).
  if (const std::string names = sceneNamesIfMissing(registerScenes, scene); !names.empty()) {
    std::fprintf(stderr, "twistrel: --scene: no scene named '%s'; the scenes are: %s\n", scene.c_str(), names.c_str());
    return options.scene.empty() ? kExitFailure : kExitUsage;
  }
  if (!options.assets.empty()) setAssetBase(options.assets);
  // A bad script is refused before anything starts.
  std::optional<ScriptPlayer> script;
  if (!options.script.empty()) {
    const TextFileRead file = readTextFile(options.script);
    if (!file) {
      std::fprintf(stderr, "twistrel: --script: %s\n", file.error.c_str());
      return kExitUsage;
    }
    std::string error;
    script.emplace();
    if (!script->parse(file.text, hooks.script, error)) {
      std::fprintf(stderr, "twistrel: %s\n", error.c_str());
      return ScriptPlayer::kBroken;
    }
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // The software renderer presents its window surface; without a GPU an OpenGL-backed surface
  // runs on a software GL and halves the frame rate. GPU renderers never use the surface.
  // Default priority: the environment variable still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const bool intIgnored = ignoredAtStart(SIGINT), termIgnored = ignoredAtStart(SIGTERM);
  SdlSession sdl(options.headless ? 0u : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  if (!sdl.ok) {
    logError("app: SDL did not start: %s (try --headless)", SDL_GetError());
    return kExitFailure;
  }
  if (!FontLibrary::init()) return kExitFailure;
  // The engine first: the store and the other services of the run are its own.
  auto running = std::make_unique<Engine>();

  g_dataDir = resolveDataDir(options, identity);
  setPreferences(PreferenceStore::open(g_dataDir.empty() ? std::string(":memory:") : g_dataDir + kPreferencesFile));
  setUpNetworkServices(options, identity);

  std::uint64_t seed = options.seed.value_or(SDL_GetPerformanceCounter());
  Random::seed(seed);
  logInfo("app: random seed %llu", static_cast<unsigned long long>(seed));

  int exitCode = kExitOk;
  WindowPtr window;
  // The back end first: the modules are installed with it.
  std::unique_ptr<RenderBackend> backend;
  SdlRenderBackend* sdlBackend = nullptr;
  if (options.headless) {
    if (!options.screenshot.empty() || (script && script->drawsFrames())) {
      backend = SdlRenderBackend::offscreen(options.width, options.height);
      if (!backend) {
        logError("app: no offscreen renderer for the screenshot: %s", SDL_GetError());
        return kExitFailure;
      }
    } else {
      backend = std::make_unique<NullRenderBackend>(options.width, options.height);
    }
  } else {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(identity.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags));
    if (!window) {
      logError("app: no window: %s (try --headless)", SDL_GetError());
      return kExitFailure;
    }
    auto windowBackend = SdlRenderBackend::forWindow(window.get(), true);
    if (!windowBackend) {
      logError("app: no renderer for the window: %s", SDL_GetError());
      return kExitFailure;
    }
    sdlBackend = windowBackend.get();
    backend = std::move(windowBackend);
  }
  {
    Engine& engine = *running;
    Time::setTargetFrameRate(60);
    // Addresses are really opened only in a window and never under CI.
    const char* ci = std::getenv("CI");
    const bool underCi = ci && std::string_view(ci) == "true";
    UrlOpener::setMode(options.headless || underCi ? UrlOpener::Mode::Record : UrlOpener::Mode::Open);
    installModules(engine, EngineModuleSettings{.sdlEvents = !options.headless, .renderBackend = std::move(backend)});
    FrameCapture& capture = engine.module<FrameCapture>();
    capture.captureLast(options.screenshot, options.frames > 0 ? options.frames - 1 : -1);
    engine.module<HttpModule>().configure({.caBundle = serverSettings().caBundle});
    RenderModule& render = engine.module<RenderModule>();
    render.pinQualityLevel(options.quality);
    // A desktop screen has no notch: the insets of the command line stand in for a phone's.
    engine.module<UiModule>().setSafeAreaInsets(options.safeArea);
    if (!options.drawPath.empty())
      render.setDrawOptions({.path = options.drawPath == "gpu" ? DrawPath::Gpu : DrawPath::Software});
    SdlEventPump* pump = engine.findModule<SdlEventPump>();
    if (pump && !options.headless) {
      pump->setWindow(window.get());
      SDL_Window* w = window.get();
      pump->setFullscreenHook([w] { toggleFullscreen(w); });
      pump->setResizeHook([sdlBackend] { sdlBackend->onResize(); });
      pump->addBeforeBackgroundListener([] { preferences().flush(); });
    }
    engine.module<AudioModule>().openDevice(!options.headless);

    registerScenes(engine);
    // A scene that cannot be built ends a headless run with its reason; a window shows it.
    std::string failure;
    bool failureShown = false;
    engine.scenes().buildFailed.addListener([&failure](const std::string& why) { failure = why; });
    auto failed = [&]() {
      if (failure.empty() || failureShown) return !failure.empty();
      failureShown = true;
      std::fprintf(stderr, "twistrel: %s\n", failure.c_str());
      if (!options.headless) showErrorScreen(engine, failure);
      return true;
    };
    if (hooks.beforeStartScene) hooks.beforeStartScene(engine);
    const bool started = engine.scenes().loadImmediate(scene);
    failed();
    if (started && hooks.afterStartScene) hooks.afterStartScene(engine);

    // Ctrl-C or a termination request ends a headless run at the end of a frame, as closing the
    // window ends a windowed one (SDL turns the signals into a quit event there). Either way a
    // signal ignored at start stays ignored.
    const StopOnSignals signals(options.headless);
    if (started)
      logInfo("app: running %s; %s", options.headless ? "headless" : "in a window",
              stopSignalsText(intIgnored, termIgnored));
    FramePacer pacer;
    int frames = 0;
    double last = pacer.seconds();
    bool scriptDone = false;
    while (!engine.quitRequested() && !(options.headless && failed())) {
      if (started && script && !scriptDone && !script->beforeFrame(engine)) {
        // The last frame still to be saved is the next one, drawn as the run quits.
        if (!capture.wantsLast() || capture.savedLast()) break;
        scriptDone = true;
        engine.requestQuit();
      }
      const double begin = pacer.seconds();
      if (options.headless) {
        engine.tick(1.0 / 60.0);
      } else {
        engine.tick(begin - last);
        last = begin;
      }
      const double made = pacer.seconds() - begin;
      if (!options.headless) render.noteFrameTime(made);  // the drawn quality follows it
      if (started && hooks.afterFrame) hooks.afterFrame(engine, made);
      if (failed() && options.headless) break;
      if (StopOnSignals::received() != 0) {
        logInfo("app: stopping on signal %d", StopOnSignals::received());
        break;
      }
      if (options.frames > 0 && ++frames >= options.frames) break;
      if (!options.headless) {
        pacer.wait(pump && pump->hidden() ? 0.1 : 0.0);  // slow down while nothing shows
      } else if (options.realtime) {
        pacer.wait(1.0 / 60.0);
      }
    }
    if (started && hooks.beforeShutdown) hooks.beforeShutdown(engine);
    if (capture.wantsLast() && !capture.savedLast()) exitCode = kExitFailure;
    if (!failure.empty()) exitCode = kExitFailure;
    if (script && started && exitCode == kExitOk) {
      if (!script->finished()) {
        std::fprintf(stderr, "twistrel: the run ended before the script did\n");
        exitCode = ScriptPlayer::kFailed;
      } else {
        if (!script->message().empty()) std::fprintf(stderr, "twistrel: %s\n", script->message().c_str());
        exitCode = script->exitCode();
      }
    }
    preferences().flush();
  }
  running.reset();  // and with it the store
  FontLibrary::shutdown();
  window.reset();
  return exitCode;
}

}  // namespace platform
