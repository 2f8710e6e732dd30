#pragma once
// The executable's command line. Options take their value as the next argument or after '='
// (--frames 120, --frames=120).
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/EdgeInsets.h"

namespace platform {

struct AppOptions {
  bool headless = false;  // no window, no audio device, fixed 1/60 s steps
  int frames = -1;        // stop after this many frames; < 0 runs until quit
  std::optional<std::uint64_t> seed;
  std::string scene;       // start scene; empty: the scene at build index 0
  std::string dataDir;     // user data; empty: SDL_GetPrefPath
  std::string screenshot;  // PNG of the last frame; empty: none
  bool fullscreen = false;
  int width = 1280;  // the window's size, or the drawn frame's when headless; pixels
  int height = 720;
  EdgeInsets safeArea{};  // what a phone's notch and bars would cover, pixels in from each edge
  bool help = false;
  std::string report;     // JSON summary written at exit; empty: none
  std::string script;     // commands to play the game by; empty: none
  bool realtime = false;  // headless frames paced to the wall clock
  // Server addresses and TLS roots; empty: the settings file's value (see platform/net/ServerSettings.h).
  std::string promoUrl;
  std::string imageServer;
  std::string shareServer;
  std::string caBundle;
  std::string ads = "house";  // advert provider: one of kAdProviders
  std::string assets;         // folder of the game's data files; empty: assets/ beside the executable
  int quality = -1;           // drawing quality pinned to 0..2; -1: follows the frame time
  std::string drawPath;       // "software" or "gpu"; empty: the renderer decides
  std::string record;         // the session is recorded into this file; empty: not recorded
  std::string replay;         // the session recorded in this file is played back; empty: none
};

// The values --ads accepts: the game's own house adverts, or none that ever load.
inline constexpr const char* kAdProviders[] = {"house", "none"};

// The values --draw-path accepts.
inline constexpr const char* kDrawPaths[] = {"auto", "software", "gpu"};

// An option the game adds to the command line: a switch (no value name) or an option with a
// value, which must be one of `choices` when there are any.
struct GameOption {
  std::string name;       // "--name"
  std::string valueName;  // shown in the help ("KIND"); empty: a switch
  std::string help;       // one line
  std::vector<std::string> choices;
};

struct CommandLineResult {
  AppOptions options;
  // The game's options that were given: their value, or "" for a switch.
  std::map<std::string, std::string, std::less<>> game;
  std::string error;  // one line naming the offending argument; empty when the line was good
  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
  [[nodiscard]] bool has(std::string_view name) const { return game.find(name) != game.end(); }
  [[nodiscard]] std::string_view value(std::string_view name) const {
    const auto it = game.find(name);
    return it == game.end() ? std::string_view() : std::string_view(it->second);
  }
};

// The words of the game's options given in `result`, in the order of `game`, for a recording
// (the engine's own words that change play, the seed, the start scene, the advert provider and
// the server addresses in effect, the application adds).
[[nodiscard]] std::vector<std::string> gameWords(const CommandLineResult& result, std::span<const GameOption> game);
// A replay's command line: what changes play from the recording's `recorded` words, the rest
// (how it shows, where its output goes, how many frames) from the replay's own `run`. Server
// addresses too are the replay's own, never the file's: a recording handed over does not choose
// whom the replay talks to; `note` (may be null) then says which the recording had. An error
// when the recorded words are not this build's.
[[nodiscard]] CommandLineResult replayCommandLine(std::span<const std::string> recorded, const CommandLineResult& run,
                                                  std::span<const GameOption> game, std::string* note = nullptr);

// Arguments after the program name, with the game's own options.
[[nodiscard]] CommandLineResult parseCommandLine(std::span<const std::string_view> args,
                                                 std::span<const GameOption> game = {});
[[nodiscard]] CommandLineResult parseCommandLine(int argc, const char* const* argv,
                                                 std::span<const GameOption> game = {});
// The --help text, the game's options among the engine's.
[[nodiscard]] std::string commandLineHelp(std::span<const GameOption> game = {});

// Exit codes of the executable.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the run failed (no font, no display, a data file missing)
inline constexpr int kExitUsage = 2;    // bad command line, or a script or recording that cannot be read

}  // namespace platform
