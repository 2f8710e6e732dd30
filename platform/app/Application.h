#pragma once
// Game-independent start-up, main loop and shutdown of the executable: SDL, the window and its
// renderer (or the offscreen/null back end headless), the event pump, fonts, sound, the preference
// store in the user's data directory, frame pacing at the target frame rate, the optional
// screenshot of the last frame, and a clean shutdown.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/EngineModules.h"
#include "platform/app/ReplayFormat.h"
#include "platform/app/ScriptPlayer.h"

namespace platform {

class Engine;

struct AppIdentity {
  const char* title = "Twistrel";                   // window title
  const char* organisation = "Twistrel";            // SDL_GetPrefPath's org
  const char* application = "twistrel";             // SDL_GetPrefPath's app
  const char* applicationId = "com.twistrel.game";  // the store package name
  const char* version = "";                         // the build's version, kept in recordings
};

using ModuleInstaller = std::function<void(Engine&, EngineModuleSettings)>;

// Where the game joins the run; every hook is optional.
struct AppHooks {
  // Installs the modules with the run's settings; unset, the engine's own (installEngineModules).
  // A game with modules of its own passes the function that appends them.
  ModuleInstaller installModules;
  // After the scenes are registered and the preference store is open, before the start scene loads.
  std::function<void(Engine&)> beforeStartScene;
  // Right after the start scene has been built.
  std::function<void(Engine&)> afterStartScene;
  // After every frame, with the frame's wall time in seconds (the tick, without pacing).
  std::function<void(Engine&, double)> afterFrame;
  // Once, after the last frame, while the engine and its scene still exist.
  std::function<void(Engine&)> beforeShutdown;
  // What the game adds to a --script run (steering, the autopilot, its own conditions).
  ScriptHooks script;
  // The fingerprint of the whole state that recordings check at their checkpoints (--record,
  // --replay); unset, checkpoints hold 0 and a replay checks only that its inputs play out.
  std::function<std::uint64_t(Engine&)> stateHash;
  // The game's command line words that change play (gameWords), kept in a recording.
  std::vector<std::string> playWords;
  // The recording --replay names, when the caller has read it already (to take the game's
  // options from it); null: read here.
  replay::Recording* recording = nullptr;
};

// Runs until the engine quits or the frame count is reached; returns the exit code (kExitOk,
// kExitFailure on start-up failure with one logged error, kExitUsage for an unknown --scene).
// With --record the session is recorded (SessionRecorder.h); with --replay a recorded one is
// played back (SessionReplay.h): 0 when every checkpoint matched, 1 at the first that did not,
// 2 for a file that cannot be played.
// `registerScenes` adds the game's scenes; `startScene` is used when the options name none.
int runApplication(const AppOptions& options, const std::function<void(Engine&)>& registerScenes,
                   const std::string& startScene, const AppIdentity& identity = {}, const AppHooks& hooks = {});

// The user data directory in use (with a trailing separator); empty before runApplication.
[[nodiscard]] const std::string& appDataDirectory() noexcept;

// File name of the preference store inside the data directory.
inline constexpr const char* kPreferencesFile = "preferences.db";

}  // namespace platform
