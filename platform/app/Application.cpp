#include "platform/app/Application.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/app/EngineModules.h"
#include "platform/app/ErrorScreen.h"
#include "platform/app/ScriptPlayer.h"
#include "platform/app/SdlEventPump.h"
#include "platform/app/SessionRecorder.h"
#include "platform/app/SessionReplay.h"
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
#include "platform/render/RenderBackend.h"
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
    waitPeriod(std::max(fps > 0 ? 1.0 / fps : 0.0, minimumPeriod));
  }
  // Sleeps until `period` seconds after the last frame was due.
  void waitPeriod(double period) {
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

// Server addresses: the settings file's, then the command line's.
ServerSettings serverSettingsFor(const AppOptions& options) {
  ServerSettings servers = loadServerSettings(g_dataDir);
  if (!options.promoUrl.empty()) servers.promoUrl = options.promoUrl;
  if (!options.imageServer.empty()) servers.imageServer = options.imageServer;
  if (!options.shareServer.empty()) servers.shareServer = options.shareServer;
  if (!options.caBundle.empty()) servers.caBundle = options.caBundle;
  return servers;
}

// The server addresses and the installation's identifier; due reminders are shown.
void setUpNetworkServices(ServerSettings servers, const AppIdentity& identity) {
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

// The words a recording keeps of what changes play, besides the game's own.
std::vector<std::string> recordedWords(const AppOptions& options, std::uint64_t seed, const ServerSettings& servers,
                                       const std::vector<std::string>& game) {
  std::vector<std::string> words = {"--seed", std::to_string(seed), "--ads", options.ads};
  if (!options.scene.empty()) words.insert(words.end(), {"--scene", options.scene});
  if (options.safeArea != EdgeInsets{}) {
    // The insets move the layout, and with it where every recorded tap lands.
    const auto px = [](float v) { return std::to_string(static_cast<int>(v)); };
    const EdgeInsets& a = options.safeArea;
    words.insert(words.end(), {"--safe-area", px(a.left) + "," + px(a.top) + "," + px(a.right) + "," + px(a.bottom)});
  }
  if (!servers.promoUrl.empty()) words.insert(words.end(), {"--promo-url", servers.promoUrl});
  if (!servers.imageServer.empty()) words.insert(words.end(), {"--image-server", servers.imageServer});
  if (!servers.shareServer.empty()) words.insert(words.end(), {"--share-server", servers.shareServer});
  words.insert(words.end(), game.begin(), game.end());
  return words;
}

// Where a --script run under CI keeps its recording: beside its report, else in the data folder.
std::string impliedRecordingPath(const AppOptions& options) {
  namespace fs = std::filesystem;
  if (!options.report.empty()) return fs::path(options.report).replace_extension(replay::kExtension).string();
  return g_dataDir + fs::path(options.script).stem().string() + replay::kExtension;
}

// Line `number` (from 1) of `text`, without its line end.
std::string lineOf(std::string_view text, int number) {
  for (int n = 1; !text.empty(); ++n) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (n == number) {
      if (n == 1) line = withoutByteOrderMark(line);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return std::string(line);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

std::int64_t systemSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A folder of its own for a replay's preferences, removed with this.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "twistrel-replay-XXXXXX").string();
    if (ec) pattern = "/tmp/twistrel-replay-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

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
  // A recording to play back is read, and refused when it cannot be played, before anything starts.
  std::optional<replay::Recording> ownRecording;
  replay::Recording* recording = hooks.recording;
  if (!options.replay.empty() && !recording) {
    std::string error;
    ownRecording.emplace();
    if (!replay::readRecording(options.replay, *ownRecording, error)) {
      std::fprintf(stderr, "twistrel: --replay: %s\n", error.c_str());
      return kExitUsage;
    }
    recording = &*ownRecording;
  }
  if (recording && !options.dataDir.empty() &&
      std::filesystem::exists(std::filesystem::path(options.dataDir) / kPreferencesFile)) {
    std::fprintf(stderr,
                 "twistrel: --replay: '%s' holds saved preferences already; a replay starts from the recorded ones in "
                 "a folder without any\n",
                 options.dataDir.c_str());
    return kExitUsage;
  }
  // A bad script is refused before anything starts.
  std::optional<ScriptPlayer> script;
  // The recorder, once made; the script's autopilot command is recorded through it.
  SessionRecorder* recorderNow = nullptr;
  ScriptHooks scriptHooks = hooks.script;
  if (scriptHooks.autopilot)
    scriptHooks.autopilot = [inner = hooks.script.autopilot, &recorderNow](Engine& engine, bool on) {
      if (recorderNow) recorderNow->command(kAutopilotCommand, on ? 1 : 0);
      return inner(engine, on);
    };
  std::string scriptText;  // kept for a recording, which names the line that failed
  if (!options.script.empty()) {
    const TextFileRead file = readTextFile(options.script);
    if (!file) {
      std::fprintf(stderr, "twistrel: --script: %s\n", file.error.c_str());
      return kExitUsage;
    }
    std::string error;
    script.emplace();
    if (!script->parse(file.text, scriptHooks, error)) {
      std::fprintf(stderr, "twistrel: %s\n", error.c_str());
      return ScriptPlayer::kBroken;
    }
    scriptText = file.text;
  }
  const char* ci = std::getenv("CI");
  const bool underCi = ci && std::string_view(ci) == "true";
  // Under CI every scripted run is recorded, so that a failure comes with its recording.
  const bool impliedRecording = options.record.empty() && script && underCi;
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
  // The recorder and the replay outlive the engine: its services' last calls may reach them.
  std::unique_ptr<SessionRecorder> recorder;
  std::unique_ptr<SessionReplay> replayer;
  std::optional<ScratchFolder> replayFolder;
  // The engine first: the store and the other services of the run are its own.
  auto running = std::make_unique<Engine>();

  int exitCode = kExitOk;
  WindowPtr window;
  // A replay's output has the recorded size, so that layouts and taps land where they did.
  const int outputWidth = recording ? recording->header.outputWidth : options.width;
  const int outputHeight = recording ? recording->header.outputHeight : options.height;
  // The back end first: the modules are installed with it.
  std::unique_ptr<RenderBackend> backend;
  SdlRenderBackend* sdlBackend = nullptr;
  NullRenderBackend* nullBackend = nullptr;
  if (options.headless) {
    if (!options.screenshot.empty() || (script && script->drawsFrames())) {
      backend = SdlRenderBackend::offscreen(outputWidth, outputHeight);
      if (!backend) {
        logError("app: no offscreen renderer for the screenshot: %s", SDL_GetError());
        return kExitFailure;
      }
    } else {
      auto null = std::make_unique<NullRenderBackend>(outputWidth, outputHeight);
      nullBackend = null.get();
      backend = std::move(null);
    }
  } else {
    // A replay's window keeps the recorded size: the recorded inputs resize it when they did.
    Uint32 flags = recording ? SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !recording) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(identity.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, outputWidth,
                                  outputHeight, flags));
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
    if (recording && (backend->width() != outputWidth || backend->height() != outputHeight))
      logError("replay: the window draws %dx%d pixels, the recording %dx%d; the replay may go elsewhere",
               backend->width(), backend->height(), outputWidth, outputHeight);
  }

  // The store: a replay's starts with the recorded values, in a folder of its own unless one is named.
  if (recording && options.dataDir.empty()) {
    replayFolder.emplace();
    if (replayFolder->path().empty()) {
      logError("replay: no folder for the replay's preferences: %s", std::strerror(errno));
      return kExitFailure;
    }
    AppOptions placed = options;
    placed.dataDir = replayFolder->path();
    g_dataDir = resolveDataDir(placed, identity);
  } else {
    g_dataDir = resolveDataDir(options, identity);
  }
  setPreferences(PreferenceStore::open(g_dataDir.empty() ? std::string(":memory:") : g_dataDir + kPreferencesFile));
  ServerSettings servers = serverSettingsFor(options);
  const std::uint64_t seed = recording ? recording->header.seed : options.seed.value_or(SDL_GetPerformanceCounter());
  if (recording) {
    auto commands = [&hooks](Engine& engine, std::int32_t which, std::int32_t value) {
      if (which == kAutopilotCommand && hooks.script.autopilot) hooks.script.autopilot(engine, value != 0);
    };
    auto recheck = [&hooks](Engine& engine, std::string_view line, int number, std::string& message) {
      return recheckExpectation(engine, line, number, hooks.script, message);
    };
    replayer = std::make_unique<SessionReplay>(std::move(*recording), hooks.stateHash, commands, recheck);
    if (!replayer->restorePreferences(preferences())) {
      logError("replay: the recorded preferences could not all be restored");
      return kExitFailure;
    }
  } else if (!options.record.empty() || impliedRecording) {
    const std::string path = impliedRecording ? impliedRecordingPath(options) : options.record;
    replay::RecordingHeader header{.build = identity.version,
                                   .seed = seed,
                                   .outputWidth = backend->width(),
                                   .outputHeight = backend->height(),
                                   .window = !options.headless,
                                   .arguments = recordedWords(options, seed, servers, hooks.playWords)};
    std::string error;
    recorder = SessionRecorder::create(path, header, savedPreferences(preferences()), hooks.stateHash, error);
    if (!recorder) {
      std::fprintf(stderr, "twistrel: --record: %s\n", error.c_str());
      return impliedRecording ? kExitFailure : kExitUsage;
    }
#ifndef NDEBUG
    recorder->catchFatalSignals();  // debug and test builds: a crash leaves its recording
#endif
    recorderNow = recorder.get();
  }
  // The wall clock the game reads is part of a recording: kept when recording, answered from it
  // when replaying.
  if (replayer) {
    (void)setNotifications(std::make_unique<DesktopNotifications>([r = replayer.get()] { return r->clockReading(); }));
  } else if (recorder) {
    (void)setNotifications(std::make_unique<DesktopNotifications>([r = recorder.get()] {
      const std::int64_t now = systemSeconds();
      r->clockReading(now);
      return now;
    }));
  }
  setUpNetworkServices(std::move(servers), identity);

  Random::seed(seed);
  logInfo("app: random seed %llu", static_cast<unsigned long long>(seed));
  {
    Engine& engine = *running;
    Time::setTargetFrameRate(60);
    // Addresses are really opened only in a window and never under CI or in a replay.
    UrlOpener::setMode(options.headless || underCi || replayer ? UrlOpener::Mode::Record : UrlOpener::Mode::Open);
    installModules(engine, EngineModuleSettings{.sdlEvents = !options.headless, .renderBackend = std::move(backend)});
    FrameCapture& capture = engine.module<FrameCapture>();
    std::int64_t lastFrame = options.frames > 0 ? options.frames - 1 : -1;
    if (replayer && (lastFrame < 0 || lastFrame >= replayer->recording().frames))
      lastFrame = replayer->recording().frames - 1;
    capture.captureLast(options.screenshot, static_cast<int>(lastFrame));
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
      if (!replayer) pump->setFullscreenHook([w] { toggleFullscreen(w); });
      pump->setResizeHook([sdlBackend] { sdlBackend->onResize(); });
      pump->addBeforeBackgroundListener([] { preferences().flush(); });
    }
    if (pump && recorder) pump->setObserver(recorder.get());
    if (pump && replayer) {
      replayer->attach(*pump);
      // The recorded output sizes: the window follows them; headless, the null output does.
      pump->setOutputSizeHook([w = window.get(), sdlBackend, nullBackend](int width, int height) {
        if (nullBackend) nullBackend->resize(width, height);
        if (w && sdlBackend) {
          SDL_SetWindowSize(w, width, height);
          sdlBackend->onResize();
        }
      });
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
    if (started && recorder) recorder->start(engine);
    const bool replayStarted = started && replayer && replayer->start(engine);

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
    bool stopped = false;  // by a signal, the frame count or the replay's viewer
    while (!engine.quitRequested() && !(options.headless && failed()) && (!replayer || replayStarted)) {
      if (replayer) {
        if (!replayer->beforeFrame(engine)) break;
      } else if (started && script && !scriptDone && !script->beforeFrame(engine)) {
        // The last frame still to be saved is the next one, drawn as the run quits.
        if (!capture.wantsLast() || capture.savedLast()) break;
        scriptDone = true;
        engine.requestQuit();
      }
      const double begin = pacer.seconds();
      const double step = replayer ? replayer->step() : options.headless ? 1.0 / 60.0 : begin - last;
      last = begin;
      if (recorder) recorder->frameStarting(step);
      engine.tick(step);
      const double made = pacer.seconds() - begin;
      if (!options.headless) render.noteFrameTime(made);  // the drawn quality follows it
      if (replayer && !replayer->afterFrame(engine)) break;
      if (recorder) recorder->frameEnded(engine);
      if (started && hooks.afterFrame) hooks.afterFrame(engine, made);
      if (failed() && options.headless) break;
      if (StopOnSignals::received() != 0) {
        logInfo("app: stopping on signal %d", StopOnSignals::received());
        stopped = true;
        break;
      }
      if (options.frames > 0 && ++frames >= options.frames) {
        stopped = true;
        break;
      }
      if (replayer && !options.headless) {
        pacer.waitPeriod(replayer->step());  // at the recorded pace
      } else if (!options.headless) {
        pacer.wait(pump && pump->hidden() ? 0.1 : 0.0);  // slow down while nothing shows
      } else if (options.realtime) {
        pacer.wait(1.0 / 60.0);
      }
    }
    if (started && hooks.beforeShutdown) hooks.beforeShutdown(engine);
    if (capture.wantsLast() && !capture.savedLast()) exitCode = kExitFailure;
    if (!failure.empty()) exitCode = kExitFailure;
    std::string scriptMessage;
    if (script && started && exitCode == kExitOk) {
      if (!script->finished()) {
        scriptMessage = "the run ended before the script did";
        exitCode = ScriptPlayer::kFailed;
      } else {
        scriptMessage = script->message();
        exitCode = script->exitCode();
      }
      if (!scriptMessage.empty()) std::fprintf(stderr, "twistrel: %s\n", scriptMessage.c_str());
    }
    if (recorder) {
      replay::RecordingEnd end;
      end.reason = script && exitCode != kExitOk    ? replay::EndReason::ScriptFailed
                   : StopOnSignals::received() != 0 ? replay::EndReason::Stopped
                                                    : replay::EndReason::Done;
      end.message = scriptMessage;
      if (script && script->failedLine() > 0) {
        end.line = script->failedLine();
        end.lineText = lineOf(scriptText, end.line);
      }
      recorder->finish(engine, std::move(end));
      if (exitCode != kExitOk) {
        std::fprintf(stderr, "twistrel: the run is recorded in %s (twistrel --headless --replay %s plays it back)\n",
                     recorder->path().c_str(), recorder->path().c_str());
      } else if (impliedRecording) {
        std::error_code ec;
        std::filesystem::remove(recorder->path(), ec);  // a passing run needs no recording
      } else {
        logInfo("replay: %lld frames recorded in %s", static_cast<long long>(recorder->frames()),
                recorder->path().c_str());
      }
    }
    if (replayer && started) {
      const bool viewerLeft = pump && pump->quitFromOutside();
      const bool matched = replayer->finish(engine, stopped || viewerLeft);
      std::fprintf(stderr, "twistrel: %s\n", replayer->message().c_str());
      if (!replayer->recordedEnding().empty())
        std::fprintf(stderr, "twistrel: %s\n", replayer->recordedEnding().c_str());
      if (!matched) {
        const std::string& build = replayer->recording().header.build;
        std::fprintf(stderr, "twistrel: replay: recorded by %s, played by %s\n", build.empty() ? "?" : build.c_str(),
                     identity.version[0] ? identity.version : "?");
        if (exitCode == kExitOk) exitCode = kExitFailure;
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
