/*
 * Turns the text of a script into typed commands, giving up at the first bad line. parseScript
 * cuts and checks the lines, parseCommand chooses the command by its first word, and
 * parseCondition reads what follows `wait-until` and `expect`. They share one habit: `word` takes
 * a word off the front of a view, and what remains in that view is the argument still to be read.
 * Names and texts are copied into strings as the commands are made.
 */
#include "platform/app/ScriptParser.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/TextFile.h"

namespace platform {
namespace {

using namespace script;

// Carriage returns are trimmed too, so lines ending in CR LF read like those ending in LF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of `s`; `s` keeps the trimmed rest.
std::string_view word(std::string_view& s) {
  // `tap  okBtn` yields `tap` and leaves `okBtn`. With nothing left the word is empty, which
  // callers test to notice a missing argument. Spaces inside the rest are kept, so a TEXT of
  // several words survives as written.
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  const std::string_view w = s.substr(0, end);
  s = trim(s.substr(end));
  return w;
}

bool parseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole of `s` must be used up, so `5s` fails. from_chars also accepts `inf` and `nan`,
  // which isfinite turns away; `out` may then have been written although the result is false.
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool seconds(std::string_view s, double& out) { return parseNumber(s, out) && out >= 0.0; }

// Seconds, or `fallback` when nothing is written.
bool optionalSeconds(std::string_view s, double fallback, double& out) {
  if (s.empty()) {
    out = fallback;
    return true;
  }
  // The whole rest has to be one number, so a stray extra word after the seconds is an error.
  return seconds(s, out);
}

struct KeyName {
  const char* name;
  int scancode;
};
constexpr KeyName kKeys[] = {{"back", SDL_SCANCODE_AC_BACK}, {"space", SDL_SCANCODE_SPACE}, {"left", SDL_SCANCODE_LEFT},
                             {"right", SDL_SCANCODE_RIGHT},  {"up", SDL_SCANCODE_UP},       {"down", SDL_SCANCODE_DOWN},
                             {"escape", SDL_SCANCODE_ESCAPE}};

bool parseCondition(std::string_view text, const ScriptHooks& hooks, Condition& out, std::string& reason) {
  std::string_view rest = text;
  // `reason` has to be empty on entry: the fallback message at the end is used just when nothing
  // has filled it.
  const std::string_view w = word(rest);
  // scene, visible, hidden: one name and nothing after it.
  auto oneName = [&](auto made) {
    std::string_view r = rest;
    const std::string_view name = word(r);
    if (name.empty() || !r.empty()) {
      reason = std::string(w) + " takes one name";
      return false;
    }
    made.name = std::string(name);
    out = std::move(made);
    return true;
  };
  if (w == "scene") return oneName(InScene{});
  if (w == "visible") return oneName(Visible{});
  if (w == "hidden") return oneName(Hidden{});
  if (w == "text" || w == "pref") {
    std::string_view r = rest;
    const std::string_view name = word(r);
    if (name.empty()) {
      reason = std::string(w) + (w == "text" ? " takes a name and a text" : " takes a key and a value");
      return false;
    }
    if (w == "text") {
      // The text may be empty: `text title` alone asks for an object showing nothing.
      out = TextIs{std::string(name), std::string(r)};
    } else {
      PrefIs c{std::string(name), std::string(r), std::nullopt};
      // VALUE is kept both as text and, if it reads as one, as a number, because the type of the
      // stored value is looked up when the condition is checked, not here.
      if (double n = 0.0; parseNumber(r, n)) c.number = n;
      out = std::move(c);
    }
    return true;
  }
  for (const ScriptConditionHook& hook : hooks.conditions) {
    if (hook.word != w || !hook.read) continue;
    if (GameCheck check = hook.read(rest, reason)) {
      out = GameCondition{std::string(w), std::string(rest), std::move(check)};
      return true;
    }
    // The first hook with this word and a reader settles it. If it refuses the arguments, later
    // hooks with the same word are not tried, and its reason, if given, becomes the message.
    break;
  }
  if (reason.empty()) reason = w.empty() ? "a condition is missing" : "unknown condition '" + std::string(w) + "'";
  return false;
}

// The command of one line (not a blank or comment line); false with `why` when malformed.
bool parseCommand(std::string_view rest, const ScriptHooks& hooks, Command& out, std::string& why) {
  const std::string_view cmd = word(rest);
  auto bad = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };

  if (cmd == "wait") {
    Wait c;
    if (!seconds(rest, c.seconds)) return bad("wait takes a number of seconds");
    out = c;
  } else if (cmd == "wait-until") {
    WaitUntil c;
    c.timeout = kScriptDefaultTimeout;
    std::string_view condText = rest;
    // A trailing number is the timeout, except where the condition's value runs to the end.
    std::string_view probe = rest;
    const std::string_view first = word(probe);
    if (first != "text" && first != "pref") {
      const std::size_t space = rest.find_last_of(" \t");
      double s = 0.0;
      // `visible okBtn 5` splits into the condition `visible okBtn` and a timeout of 5; without
      // the 5, the last word is no number and the default stays. A name that is itself a number
      // needs the timeout written out: `scene 2 10` waits for scene 2, whereas `scene 2` loses its
      // name to the timeout and is refused.
      if (space != std::string_view::npos && parseNumber(rest.substr(space + 1), s)) {
        if (s < 0.0) return bad("wait-until takes a timeout of zero or more seconds");
        c.timeout = s;
        condText = trim(rest.substr(0, space));
      }
    }
    // parseCondition has already written `why`, so this returns without going through `bad`.
    if (!parseCondition(condText, hooks, c.condition, why)) return false;
    out = std::move(c);
  } else if (cmd == "expect") {
    Expect c;
    if (!parseCondition(rest, hooks, c.condition, why)) return false;
    out = std::move(c);
  } else if (cmd == "tap") {
    Tap c{std::string(word(rest))};
    if (c.name.empty() || !rest.empty()) return bad("tap takes one name");
    out = std::move(c);
  } else if (cmd == "type") {
    Type c{std::string(word(rest)), {}};
    // Just the name is required; an empty text is accepted.
    if (c.name.empty()) return bad("type takes a name and a text");
    c.text = std::string(rest);
    out = std::move(c);
  } else if (cmd == "key") {
    Key c;
    const std::string_view k = word(rest);
    for (const KeyName& kn : kKeys)
      if (k == kn.name) c.scancode = kn.scancode;
    // Scancode 0 is SDL's unknown key, so it can stand for "not in the table".
    if (c.scancode == 0)
      return bad("unknown key '" + std::string(k) + "' (back, space, left, right, up, down, escape)");
    c.name = std::string(k);
    if (!optionalSeconds(rest, 0.0, c.seconds)) return bad("key takes a key and a number of seconds");
    out = std::move(c);
  } else if (cmd == "steer") {
    Steer c;
    double x = 0.0, z = 0.0;
    // Relies on || running left to right: each `word` call takes the next number off `rest`.
    // `steer 0 1 2.5` gives x 0, z 1 and 2.5 seconds; a missing number is an empty word and fails.
    if (!parseNumber(word(rest), x) || !parseNumber(word(rest), z) || !optionalSeconds(rest, 0.0, c.seconds))
      return bad("steer takes a direction X Z and a number of seconds");
    c.x = static_cast<float>(x);
    c.z = static_cast<float>(z);
    out = c;
  } else if (cmd == "autopilot") {
    if (rest != "on" && rest != "off") return bad("autopilot takes on or off");
    out = Autopilot{rest == "on"};
  } else if (cmd == "screenshot") {
    if (rest.empty()) return bad("screenshot takes a file name");
    out = Screenshot{std::string(rest)};
  } else if (cmd == "quit") {
    if (!rest.empty()) return bad("quit takes nothing");
    out = Quit{};
  } else {
    return bad("unknown command '" + std::string(cmd) + "'");
  }
  return true;
}

}  // namespace

bool parseScript(std::string_view text, const ScriptHooks& hooks, ParsedScript& out, std::string& error) {
  out = {};
  text = withoutByteOrderMark(text);
  int number = 0;
  // With `<=`, a last line without a newline is read as well, and text ending in a newline yields
  // one more blank line, which is skipped. Empty text is therefore a valid script with no
  // commands.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // Both `start` and `number` move on before the `continue`s below; otherwise a skipped line
    // would be read forever, and blank lines would go missing from the count.
    start = end + 1;
    ++number;
    // Checked before anything of the line goes into a message.
    std::string why = whyNotText(line);
    const std::string_view rest = trim(line);
    // Comment lines must pass the text check too, since it comes before the test for '#'.
    if (why.empty()) {
      if (rest.empty() || rest.front() == '#') continue;
      Command command;
      if (parseCommand(rest, hooks, command, why)) {
        out.drawsFrames = out.drawsFrames || std::holds_alternative<Screenshot>(command);
        out.lines.push_back({number, std::move(command)});
        continue;
      }
    }
    error = "script line " + std::to_string(number) + ": " + why;
    // Lines already read are dropped, so a caller cannot run the first half of a broken script.
    out = {};
    return false;
  }
  return true;
}

}  // namespace platform
