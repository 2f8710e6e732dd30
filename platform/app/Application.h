#pragma once
// Game-independent start-up, main loop and shutdown of the executable: SDL, the window and its
// renderer (or the offscreen/null back end headless), the event pump, fonts, sound, the preference
// store in the user's data directory, frame pacing at the target frame rate, the optional
// screenshot of the last frame, and a clean shutdown.
#include <functional>
#include <string>

#include "platform/app/CommandLine.h"

namespace platform {

class Engine;

struct AppIdentity {
  const char* title = "Twistrel";        // window title
  const char* organisation = "Twistrel";  // SDL_GetPrefPath's org
  const char* application = "twistrel";   // SDL_GetPrefPath's app
};

// Runs until the engine quits or the frame count is reached; returns the exit code (kExitOk,
// kExitFailure on start-up failure with one logged error, kExitUsage for an unknown --scene).
// `registerScenes` adds the game's scenes; `startScene` is used when the options name none.
int runApplication(const AppOptions& options, const std::function<void(Engine&)>& registerScenes,
                   const std::string& startScene, const AppIdentity& identity = {});

// The user data directory in use (with a trailing separator); empty before runApplication.
[[nodiscard]] const std::string& appDataDirectory() noexcept;

// File name of the preference store inside the data directory.
inline constexpr const char* kPreferencesFile = "preferences.db";

}  // namespace platform
