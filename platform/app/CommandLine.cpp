/*
 * Turns the program's arguments into an AppOptions plus a map of the game's own options, and
 * builds the help text from the same GameOption list. Parsing is one pass that stops at the first
 * error, followed by a check of what may go with --replay; any error empties the result except for
 * its message. For recordings, gameWords writes the game's options back out as words, and
 * replayCommandLine sends such words through the same parser, then overwrites the settings that
 * belong to the replaying run. An engine option needs its branch in parseCommandLine, its line in
 * commandLineHelp and a decision in replayCommandLine about whose value counts.
 */
#include "platform/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <tuple>
#include <vector>

#include "platform/net/ServerSettings.h"

namespace platform {
namespace {

// The pointer returned points into the caller's array, so it is good only as long as that array.
// With two options of one name the first is found.
const GameOption* findOption(std::span<const GameOption> game, std::string_view name) {
  for (const GameOption& g : game)
    if (g.name == name) return &g;
  return nullptr;
}

// Joins words for an error or help line: {a, b, c} gives "a, b or c", {a, b} gives "a or b", a
// single word stands alone and an empty list gives "".
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i)
    out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return out;
}

// Accepts plain decimal digits only. The sign test is there because from_chars would take "-5" for
// a signed type, and the ptr == end test refuses trailing text such as "12x". A number too large
// for T fails through ec. `out` may already hold 12 when "12x" is refused, so callers must go by
// the return value.
template <class T>
bool parseNumber(std::string_view text, T& out) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "1600x720": each side 64 to 16384 pixels.
bool parseSize(std::string_view text, int& w, int& h) {
  // Splits at the first 'x'; a second one ends up in the height's text and fails there, so
  // "640x480x2" is refused.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 16384 &&
         h <= 16384;
}

// "80,0,80,0": left, top, right and bottom, whole pixels of 0 or more.
bool parseInsets(std::string_view text, EdgeInsets& out) {
  int v[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i == 3;
    // The first three numbers must be followed by a comma and the fourth must not. "1,2,3" fails
    // at i = 2, where no comma is left, and "1,2,3,4,5" fails at i = 3, where one still is.
    if (last != (comma == std::string_view::npos)) return false;
    // For the last number comma is npos, so substr takes all that remains. An empty field, as in
    // "80,,80,0", is refused by parseNumber.
    if (!parseNumber(text.substr(0, comma), v[i]) || v[i] > 16384) return false;
    text = last ? std::string_view() : text.substr(comma + 1);
  }
  // Written only once all four numbers have passed, so a refused text leaves `out` as it was.
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
  return true;
}

}  // namespace

// An option given twice keeps its last value, since each branch simply assigns. Branches may store
// a value even when they set an error, because the block at the end wipes everything on failure.
CommandLineResult parseCommandLine(std::span<const std::string_view> args, std::span<const GameOption> game) {
  CommandLineResult r;
  AppOptions& o = r.options;
  for (std::size_t i = 0; i < args.size() && r.ok(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only arguments starting with "--" are split, and at the first '=', so "--scene=a=b" has the
    // value "a=b". "-h=1" stays whole and ends as an unknown option.
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    auto flag = [&]() {
      if (inlineValue) r.error = std::string(name) + " takes no value";
    };
    // Takes the text after '=' if there was one, even an empty one, and otherwise the next
    // argument, moving i so that the loop does not read that word as an option. The next word is
    // taken whatever it looks like: "--scene --headless" names a scene "--headless".
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      r.error = std::string(name) + " needs a value";
      return std::nullopt;
    };

    if (name == "--headless") {
      flag();
      o.headless = true;
    } else if (name == "--fullscreen") {
      flag();
      o.fullscreen = true;
    } else if (name == "--realtime") {
      flag();
      o.realtime = true;
    } else if (name == "--ads") {
      if (auto v = value()) {
        bool known = false;
        // *v is a string_view, so == compares the characters and not the two pointers.
        for (const char* a : kAdProviders) known = known || *v == a;
        if (known) {
          o.ads = *v;
        } else {
          r.error = "--ads needs house or none, not '" + std::string(*v) + "'";
        }
      }
    } else if (name == "--quality") {
      if (auto v = value()) {
        if (*v == "auto") {
          o.quality = -1;
        } else if (*v == "0" || *v == "1" || *v == "2") {
          o.quality = (*v)[0] - '0';
        } else {
          r.error = "--quality needs auto, 0, 1 or 2, not '" + std::string(*v) + "'";
        }
      }
    } else if (name == "--draw-path") {
      if (auto v = value()) {
        bool known = false;
        for (const char* p : kDrawPaths) known = known || *v == p;
        if (!known) {
          r.error = "--draw-path needs auto, software or gpu, not '" + std::string(*v) + "'";
        } else {
          // "auto" is stored as the empty string, the value AppOptions uses for leaving the choice
          // to the renderer.
          o.drawPath = *v == "auto" ? std::string() : std::string(*v);
        }
      }
    } else if (name == "--window") {
      if (auto v = value()) {
        if (!parseSize(*v, o.width, o.height))
          r.error = "--window needs WIDTHxHEIGHT in pixels, 64 to 16384 each (1600x720), not '" + std::string(*v) + "'";
      }
    } else if (name == "--safe-area") {
      if (auto v = value()) {
        if (!parseInsets(*v, o.safeArea))
          r.error = "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in whole pixels (80,0,80,0), not '" + std::string(*v) +
                    "'";
      }
    } else if (name == "--help" || name == "-h") {
      flag();
      o.help = true;
    } else if (name == "--frames") {
      if (auto v = value()) {
        int n = 0;
        // 0 is refused here and "-1" already by parseNumber, so the command line cannot spell the
        // negative value that means no limit.
        if (!parseNumber(*v, n) || n < 1)
          r.error = "--frames needs a whole number of at least 1, not '" + std::string(*v) + "'";
        o.frames = n;
      }
    } else if (name == "--seed") {
      if (auto v = value()) {
        std::uint64_t n = 0;
        if (!parseNumber(*v, n))
          r.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + std::string(*v) + "'";
        o.seed = n;
      }
    } else if (name == "--scene" || name == "--data-dir" || name == "--screenshot" || name == "--report" ||
               name == "--script" || name == "--assets" || name == "--record" || name == "--replay") {
      if (auto v = value()) {
        // In AppOptions an empty string means the option was not given, so "--record=" would
        // otherwise be silently ignored.
        if (v->empty()) {
          r.error = std::string(name) + " needs a non-empty value";
        } else if (name == "--scene") {
          o.scene = *v;
        } else if (name == "--data-dir") {
          o.dataDir = *v;
        } else if (name == "--report") {
          o.report = *v;
        } else if (name == "--script") {
          o.script = *v;
        } else if (name == "--assets") {
          o.assets = *v;
        } else if (name == "--record") {
          o.record = *v;
        } else if (name == "--replay") {
          o.replay = *v;
        } else {
          // The outer condition lets only eight names in and seven are handled above, so this is
          // --screenshot. A name added to that condition without its own branch would land here.
          o.screenshot = *v;
        }
      }
    } else if (name == "--promo-url" || name == "--image-server" || name == "--share-server" || name == "--ca-bundle") {
      if (auto v = value()) {
        // Without the dashes the name is the key used in settings.conf, so one check serves both
        // spellings.
        const std::string_view key = name.substr(2);
        // A null result means the value is acceptable; otherwise the text is the middle of the
        // error sentence, between the option's name and the value given.
        if (const char* why = checkServerSetting(key, *v)) {
          r.error = std::string(name) + " " + why + ", not '" + std::string(*v) + "'";
        } else if (key == "promo-url") {
          o.promoUrl = *v;
        } else if (key == "image-server") {
          o.imageServer = *v;
        } else if (key == "share-server") {
          o.shareServer = *v;
        } else {
          o.caBundle = *v;
        }
      }
    } else if (const GameOption* g = findOption(game, name)) {
      // The engine's names are tested first, so a game option with the same name as one of them
      // never gets this far.
      if (g->valueName.empty()) {
        flag();
        // A switch is stored with an empty value: has() tells it from one not given, while value()
        // returns an empty view for both.
        r.game[g->name] = "";
      } else if (auto v = value()) {
        if (!g->choices.empty() && std::find(g->choices.begin(), g->choices.end(), *v) == g->choices.end()) {
          r.error = g->name + " needs one of " + joined(g->choices) + ", not '" + std::string(*v) + "'";
        } else {
          r.game[g->name] = std::string(*v);
        }
      }
    } else {
      r.error = "unknown option '" + std::string(arg) + "' (see --help)";
    }
  }
  // Skipped after an earlier error so that the first message survives. The seed is tested as an
  // optional, so even "--seed 0" is refused beside --replay. For game options the message names
  // the first in the map's alphabetical order.
  if (r.ok() && !o.replay.empty()) {
    // A replay plays what was recorded: nothing of this command line may change play.
    if (!o.record.empty()) r.error = "--replay and --record cannot be used together";
    else if (!o.script.empty()) r.error = "--replay plays the recorded inputs; it takes no --script";
    else if (o.seed) r.error = "--replay takes its seed from the recording; it takes no --seed";
    else if (!o.scene.empty()) r.error = "--replay starts where the recording starts; it takes no --scene";
    else if (!r.game.empty()) r.error = "--replay takes the recording's " + r.game.begin()->first + "; leave it out";
  }
  // A bad line yields the defaults and no game options, so a caller cannot act on a half-read
  // command line. That includes --help: given before a bad option, it is lost too.
  if (!r.ok()) {
    r.options = AppOptions{};
    r.game.clear();
  }
  return r;
}

// Starts at 1 to leave out the program's name. The views point into argv only while parsing; the
// result keeps its own strings.
CommandLineResult parseCommandLine(int argc, const char* const* argv, std::span<const GameOption> game) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args, game);
}

// Name and value become two separate words, the form parseCommandLine reads back. A value that
// contains '=' or starts with "--" therefore survives the round trip.
std::vector<std::string> gameWords(const CommandLineResult& result, std::span<const GameOption> game) {
  std::vector<std::string> words;
  for (const GameOption& g : game) {
    const auto it = result.game.find(g.name);
    if (it == result.game.end()) continue;
    words.push_back(g.name);
    if (!g.valueName.empty()) words.push_back(it->second);
  }
  return words;
}

// Starts from the recorded options and copies over the ones that belong to the replaying run. A
// field not copied here, such as the seed, scene, window size, safe area or advert provider, keeps
// the recording's value, so a new AppOptions field that does not affect play has to be added to
// the list.
CommandLineResult replayCommandLine(std::span<const std::string> recorded, const CommandLineResult& run,
                                    std::span<const GameOption> game, std::string* note) {
  std::vector<std::string_view> words(recorded.begin(), recorded.end());
  CommandLineResult r = parseCommandLine(words, game);
  if (!r.ok()) {
    r.error = "the recording's settings are not this build's: " + r.error;
    return r;
  }
  const AppOptions& mine = run.options;
  AppOptions& o = r.options;
  o.headless = mine.headless;
  o.frames = mine.frames;
  o.dataDir = mine.dataDir;
  o.screenshot = mine.screenshot;
  o.fullscreen = mine.fullscreen;
  o.report = mine.report;
  o.realtime = mine.realtime;
  o.assets = mine.assets;
  o.quality = mine.quality;
  o.drawPath = mine.drawPath;
  o.caBundle = mine.caBundle;
  o.replay = mine.replay;
  std::string servers;
  // The tuples hold pointers so that one loop body can overwrite the three fields in place.
  for (const auto& [name, theirs, ours] : {std::tuple{"--promo-url", &o.promoUrl, &mine.promoUrl},
                                           std::tuple{"--image-server", &o.imageServer, &mine.imageServer},
                                           std::tuple{"--share-server", &o.shareServer, &mine.shareServer}}) {
    // An address is noted only when the recording had one and this run has none. When both have
    // one, the run's own replaces it without a note.
    if (!theirs->empty() && ours->empty()) servers += std::string(servers.empty() ? "" : ", ") + name + " " + *theirs;
    *theirs = *ours;
  }
  // `note` is left untouched when there is nothing to report, so the caller should pass in an
  // empty string.
  if (note && !servers.empty())
    *note = "the recorded run talked to servers (" + servers +
            "); this replay talks to none unless its own command line names them, and may go elsewhere";
  return r;
}

std::string commandLineHelp(std::span<const GameOption> game) {
  std::string gameLines;
  for (const GameOption& g : game) {
    std::string left = "  " + g.name + (g.valueName.empty() ? "" : " " + g.valueName);
    // Pads to 21 columns, where the descriptions of the engine's own options start in the text
    // below.
    if (left.size() < 21) left.resize(21, ' ');
    gameLines += left + g.help + (g.choices.empty() ? "" : " (" + joined(g.choices) + ")") + "\n";
  }
  return std::string(
             "Usage: twistrel [options]\n"
             "\n"
             "  --headless         run without a window or sound, in fixed 1/60 s steps\n"
             "  --frames N         stop after N frames\n"
             "  --seed N           seed the random source (a run with the same seed repeats)\n"
             "  --scene NAME       start in this scene instead of the first one\n"
             "  --data-dir DIR     keep saved preferences in DIR\n"
             "  --screenshot FILE  write the last frame as a PNG (the --window size when headless)\n"
             "  --fullscreen       start fullscreen (F11 toggles)\n"
             "  --window WxH       window size in pixels, also of the frames drawn headless (default 1280x720)\n"
             "  --safe-area L,T,R,B  keep the interface this many pixels of the drawn frame in from the\n"
             "                     left, top, right and bottom edges, as a phone's notch and bars would\n") +
         gameLines +
         "  --report FILE      write a JSON summary of the run at exit\n"
         "  --script FILE      play the game from a script, as a person would (see the README)\n"
         "  --record FILE      record the session (settings, inputs, steps, checkpoints) into FILE\n"
         "  --replay FILE      play a recorded session back and check it at every checkpoint; with\n"
         "                     --headless as fast as it goes, otherwise in a window at its pace\n"
         "  --realtime         pace headless frames to the wall clock, 60 a second\n"
         "  --promo-url URL    address of the promotion document shown at launch\n"
         "  --image-server URL screenshot server (uploads and deletes)\n"
         "  --share-server URL server of the share links\n"
         "  --ca-bundle FILE   trusted TLS roots (PEM); default: the system's\n"
         "  --ads house|none   adverts: the game's own house adverts (default), or none ever loads\n"
         "  --assets DIR       read the game's data files from DIR (default: assets/ beside the program)\n"
         "  --quality LEVEL    drawing quality: auto (follows the frame time), or 0, 1, 2 to pin it\n"
         "  --draw-path PATH   how the world is drawn: auto (by the renderer), software or gpu\n"
         "  --help             show this text\n"
         "\n"
         "No server address set means offline. The same settings can be kept in settings.conf in the\n"
         "data directory as lines 'promo-url = URL', 'image-server = URL', 'share-server = URL',\n"
         "'ca-bundle = FILE' ('#' starts a comment); the command line wins.\n"
         "\n"
         "Exit codes: 0 done (also when stopped by Ctrl-C or a termination signal), 1 the run failed\n"
         "(no display, no font, a data file missing or unusable), 2 bad command line.\n"
         "With --script: 0 the script ended, 1 an expectation failed, 2 a script that cannot be\n"
         "read, a bad or non-text script line, or an unknown object.\n"
         "With --replay: 0 every checkpoint matched, 1 at the first that did not ('replay: frame N:\n"
         "stateHash X, recorded Y, in scene S'), 2 a file that is not a recording this build plays.\n"
         "For example: twistrel --record run.twreplay (play, then close the window), then\n"
         "twistrel --headless --replay run.twreplay. Under CI=true a --script run is recorded too\n"
         "(beside its --report, or in the data directory); the recording is kept, and named, when\n"
         "the run fails.\n"
         "\n"
         "Ctrl-C (SIGINT) and SIGTERM end a run at the end of a frame, unless the program was\n"
         "started with them ignored (as a shell starts a background job without job control).\n";
}

}  // namespace platform
