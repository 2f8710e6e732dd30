#pragma once
// The program host's side of a browser build (Emscripten): the page (web/) and the engine talk
// through these, the page's half being web/library.js.
//
//   frames      the browser calls the run's frame from its animation frames; a headless run
//               (fixed 1/60 s steps, nothing drawn) takes as many frames per animation frame as
//               fit in a few milliseconds, so a long seeded run is not held to 60 a second
//   storage     the data directory is the page's persistent file system (IndexedDB), copied to
//               it after every change the preference store commits and when the page hides
//   lifecycle   page hidden -> the app's will-enter-background path (store flushed, the run
//               paused: time scale 0, inputs let go, sound frozen); shown -> resumed
//   back        the browser's back action reaches the popup stack as the back key
//   text        a focused text field asks the page for its soft keyboard (a hidden input);
//               what is typed there arrives as text and key events
//   the end     the run's exit code and message go to the page (window.twistrelResult)
//   probes      the page can ask what a script would (whether a condition holds, where a tap
//               on a named widget lands, where a finger holds the joystick), so a test drives
//               the game with real touches at the places a person would touch
// Nothing here exists in a desktop build.
#ifdef __EMSCRIPTEN__
#include <functional>

#include "platform/app/ScriptHooks.h"
#include "platform/render/Texture.h"

namespace platform {

// Calls `frame` once per animation frame (as often as fits in a few milliseconds when
// `batched`) until it returns false, then `last` (whose result is the run's exit code), and
// tells the page. `probes` are the game's script hooks the page's probes use. Does not return:
// the run's stack stays as it is while the browser runs it.
[[noreturn]] void runInBrowser(std::function<bool()> frame, bool batched, ScriptHooks probes,
                               std::function<int()> last);

// The page's soft keyboard for a focused field at `area` (output pixels); false hides it.
void showPageKeyboard(bool active, RectF area);

}  // namespace platform
#endif
