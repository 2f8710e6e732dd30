// The twistrel executable: parses the command line and runs the game.
#include <SDL2/SDL_main.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BuildVersion.h"
#include "app/GameScript.h"
#include "app/RunReport.h"
#include "match/GameManagerWrendle.h"
#include "match/StateHash.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/ReplayFormat.h"
#include "platform/core/Engine.h"
#include "progress/PrefKeys.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

// The game's own words on the command line.
std::vector<platform::GameOption> gameOptions() {
  std::vector<std::string> kinds;
  for (const MatchTraits& t : kMatchKinds) kinds.emplace_back(t.name);
  return {
      {.name = "--mode", .valueName = "KIND", .help = "play a match of this kind straight away", .choices = kinds},
      {.name = "--autopilot",
       .valueName = {},
       .help = "the game steers the player's snake (toward food, away from bodies)",
       .choices = {}},
  };
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<platform::GameOption> game = gameOptions();
  platform::CommandLineResult cl = platform::parseCommandLine(argc, argv, game);
  if (!cl.ok()) {
    std::fprintf(stderr, "twistrel: %s\n", cl.error.c_str());
    return platform::kExitUsage;
  }
  if (cl.options.help) {
    std::fputs(platform::commandLineHelp(game).c_str(), stdout);
    return platform::kExitOk;
  }
  // A replay plays with the recording's settings, the game's options among them.
  std::optional<platform::replay::Recording> recording;
  if (!cl.options.replay.empty()) {
    std::string error;
    recording.emplace();
    if (!platform::replay::readRecording(cl.options.replay, *recording, error)) {
      std::fprintf(stderr, "twistrel: --replay: %s\n", error.c_str());
      return platform::kExitUsage;
    }
    std::string note;
    cl = platform::replayCommandLine(recording->header.arguments, cl, game, &note);
    if (!cl.ok()) {
      std::fprintf(stderr, "twistrel: --replay: %s\n", cl.error.c_str());
      return platform::kExitUsage;
    }
    if (!note.empty()) std::fprintf(stderr, "twistrel: replay: %s\n", note.c_str());
  }
  const platform::AppOptions& options = cl.options;
  const std::optional<MatchKind> kind = matchKindNamed(cl.value("--mode"));
  const bool autopilot = cl.has("--autopilot");

  std::optional<RunReport> report;
  if (!options.report.empty()) {
    // Ten seconds of warm-up: every snake spawned, pools and caches grown; a fifth of a short run.
    const int warmup = options.frames > 0 ? std::min(600, options.frames / 5) : 600;
    report.emplace(RunReport::Settings{.path = options.report, .seed = options.seed, .warmupFrames = warmup});
  }
  bool reportWritten = true;

  platform::AppHooks hooks;
  hooks.installModules = installGameModules;
  hooks.script = gameScriptHooks();
  hooks.playWords = platform::gameWords(cl, game);
  hooks.stateHash = [scratch = std::make_shared<StateHashScratch>()](platform::Engine& engine) {
    return sessionStateHash(engine, *scratch);
  };
  hooks.recording = recording ? &*recording : nullptr;
  hooks.beforeStartScene = [&options, kind](platform::Engine&) {
    // The advert provider before any scene: the advert manager asks it for adverts at creation.
    if (options.ads == "none") {
      (void)platform::setAdProvider(platform::makeNoAdProvider());
    } else {
      (void)platform::setAdProvider(std::make_unique<platform::HouseAdProvider>(houseAdCards()));
    }
    // What the main menu would decide, for runs that skip it.
    matchRun().levelNumber = PrefKeys::playedCount.get();
    if (kind) matchRun().settings = MatchSettings::fromSaved(*kind);
  };
  hooks.afterStartScene = [autopilot, &report](platform::Engine& engine) {
    if (autopilot) setAutopilot(engine, true);
    if (report) report->begin();
  };
  if (report) {
    hooks.afterFrame = [&report](platform::Engine& engine, double seconds) { report->frame(engine, seconds); };
    hooks.beforeShutdown = [&report, &reportWritten](platform::Engine& engine) {
      reportWritten = report->write(engine);
    };
  }

  // A match kind on the command line plays that match at once; otherwise the game starts at the
  // launch screen.
  const char* start = kind ? kGameSceneName : sceneTable().front().name;
  const int code = platform::runApplication(options, registerScenes, start,
                                            platform::AppIdentity{.version = kBuildVersion}, hooks);
  return code == platform::kExitOk && !reportWritten ? platform::kExitFailure : code;
}
