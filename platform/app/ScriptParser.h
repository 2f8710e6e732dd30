#pragma once
// Reads the scripted player's language. One command a line; blank lines and lines starting with
// '#' are ignored, as is a leading UTF-8 byte-order mark. NAME is one word: an object's name, or a
// `Parent/Child` path of direct parents that tells objects of one name apart.
//
//   wait S                 run frames for S simulated seconds
//   wait-until COND [S]    run frames until COND holds; fails after S seconds (default 30)
//   expect COND            fails unless COND holds now
//   tap NAME               a finger presses and releases the centre of the one active NAME;
//                          waits up to 2 s for it to show, settle (no tween on it or above it)
//                          and be uncovered
//   type NAME TEXT         tap the input field NAME, replace its text with TEXT, end the edit
//   key KEY [S]            press back, space, left, right, up, down or escape; hold S seconds
//                          (default one frame)
//   steer X Z [S]          hold the on-screen joystick toward (X, Z) for S seconds (one frame)
//   autopilot on|off       the game's autopilot takes or leaves the controls
//   screenshot FILE        PNG of the next finished frame
//   quit                   end with success
//
// COND: scene NAME | visible NAME | hidden NAME | text NAME TEXT | pref KEY VALUE, plus what the
// game registers in ScriptHooks::conditions (player alive | dead | skin N, match KIND, menu shows
// saved). TEXT, VALUE and FILE run to the end of the line, so the timeout of wait-until can only
// follow the other conditions. "visible" means active in the hierarchy.
#include <string>
#include <string_view>

#include "platform/app/ScriptCommands.h"
#include "platform/app/ScriptHooks.h"

namespace platform {

inline constexpr double kScriptDefaultTimeout = 30.0;  // seconds a wait-until waits unless told

// Reads a whole script into `out`. False with `error` ("script line N: ...") for the first line
// that is malformed, is not text (NUL bytes, invalid UTF-8, control characters but tab and CR;
// its bytes never shown), names an unknown command or an unknown condition; `out` is then empty.
[[nodiscard]] bool parseScript(std::string_view text, const ScriptHooks& hooks, script::ParsedScript& out,
                               std::string& error);

}  // namespace platform
