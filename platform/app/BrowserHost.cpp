#ifdef __EMSCRIPTEN__
#include "platform/app/BrowserHost.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/app/ScriptConditions.h"
#include "platform/app/ScriptInput.h"
#include "platform/app/ScriptParser.h"
#include "platform/app/SdlEventPump.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RectTransform.h"

extern "C" {
// web/library.js
void twistrel_storage_sync();
void twistrel_run_ended(int exitCode);
void twistrel_keyboard(int active, double x, double y, double w, double h);
void twistrel_first_frame();
}

namespace platform {
namespace {

// A headless run's frames per animation frame: as many as fit in this many milliseconds, so the
// page stays responsive while a long seeded run goes as fast as the machine allows.
constexpr double kBatchMilliseconds = 12.0;

struct BrowserRun {
  std::function<bool()> frame;
  bool batched = false;
  ScriptHooks probes;
  std::function<int()> last;
  bool over = false;
  bool drawn = false;  // the first frame is done
  std::vector<GameObject*> scratch;
};
std::optional<BrowserRun> g_run;

void animationFrame(void*) {
  if (!g_run || g_run->over) return;
  const double start = emscripten_get_now();
  bool going = true;
  do {
    going = g_run->frame();
    if (!g_run->drawn) {
      g_run->drawn = true;
      twistrel_first_frame();
    }
  } while (going && g_run->batched && emscripten_get_now() - start < kBatchMilliseconds);
  if (going) return;
  g_run->over = true;
  emscripten_cancel_main_loop();
  const int code = g_run->last();
  twistrel_run_ended(code);
  emscripten_force_exit(code);  // static objects go as at the end of a desktop run
}

SdlEventPump* currentPump() { return Engine::hasCurrent() ? Engine::current().findModule<SdlEventPump>() : nullptr; }

void pushKey(SDL_Scancode scancode) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
  }
}

}  // namespace

void runInBrowser(std::function<bool()> frame, bool batched, ScriptHooks probes, std::function<int()> last) {
  g_run.emplace();
  g_run->frame = std::move(frame);
  g_run->batched = batched;
  g_run->probes = std::move(probes);
  g_run->last = std::move(last);
  // What start-up wrote goes to the page's storage now, every later change as it is committed.
  preferences().committed.addListener([] { twistrel_storage_sync(); });
  twistrel_storage_sync();
  emscripten_set_main_loop_arg(&animationFrame, nullptr, 0, 1);
  __builtin_unreachable();
}

void showPageKeyboard(bool active, RectF area) { twistrel_keyboard(active ? 1 : 0, area.x, area.y, area.w, area.h); }

}  // namespace platform

// ---- called by the page (web/library.js, web/page.js) ----------------------------------------

// The page was hidden (1) or shown again (0). Hidden is the app's will-enter-background: the
// store is flushed before the page returns to the browser, which may discard it from then on,
// and the run pauses now, not at the next frame (a hidden page gets none).
extern "C" EMSCRIPTEN_KEEPALIVE void twistrel_page_visibility(int hidden) {
  platform::SdlEventPump* pump = platform::currentPump();
  if (!pump) return;
  if (hidden) pump->beforeBackground();
  SDL_Event e{};
  e.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  pump->handle(e);
}

// The browser's back action: the back key, as a phone's back button sends it.
extern "C" EMSCRIPTEN_KEEPALIVE void twistrel_back() { platform::pushKey(SDL_SCANCODE_AC_BACK); }

// Text typed into the page's soft keyboard, in UTF-8; cut into SDL's text events at character
// boundaries.
extern "C" EMSCRIPTEN_KEEPALIVE void twistrel_type_text(const char* text) {
  if (!text) return;
  const std::size_t size = std::strlen(text);
  constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
  for (std::size_t at = 0; at < size;) {
    std::size_t n = std::min(kRoom, size - at);
    while (n > 0 && at + n < size && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    if (n == 0) break;  // not UTF-8: nothing more is taken
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text + at, n);
    SDL_PushEvent(&e);
    at += n;
  }
}

// An editing key pressed in the page's soft keyboard (SDL scancode: backspace, return, ...).
extern "C" EMSCRIPTEN_KEEPALIVE void twistrel_type_key(int scancode) {
  if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES)
    platform::pushKey(static_cast<SDL_Scancode>(scancode));
}

// ---- probes ----------------------------------------------------------------------------------

// Whether the script condition COND holds now: 1 yes, 0 no (and what is there instead into
// seen[0..room), as a failed script line says it), -1 not a condition (or no run).
extern "C" EMSCRIPTEN_KEEPALIVE int twistrel_probe_check(const char* condition, char* seen, int room) {
  using namespace platform;
  if (!g_run || g_run->over || !condition || !Engine::hasCurrent()) return -1;
  script::ParsedScript parsed;
  std::string error;
  if (!parseScript(std::string("expect ") + condition, g_run->probes, parsed, error) || parsed.lines.size() != 1)
    return -1;
  const auto* expect = std::get_if<script::Expect>(&parsed.lines[0].command);
  if (!expect) return -1;
  std::string there;
  const bool holds = conditionHolds(Engine::current(), expect->condition, g_run->scratch, &there, nullptr);
  if (seen && room > 0) {
    const std::size_t n = std::min(there.size(), static_cast<std::size_t>(room - 1));
    std::memcpy(seen, there.data(), n);
    seen[n] = '\0';
  }
  return holds ? 1 : 0;
}

// Where a tap on the widget NAME lands, in output pixels, into at[0..1]: 1 when it is there to
// be tapped, 0 not (yet), -1 no such object. As the scripted player's tap: a widget that moves
// (a tween on it or above it) is not yet there unless `last` (the wait for it is over).
// `why[0..room)` gets the reason a last try is refused ("okBtn covered by Backdrop").
extern "C" EMSCRIPTEN_KEEPALIVE int twistrel_probe_aim(const char* name, int last, float* at, char* why, int room) {
  using namespace platform;
  if (!g_run || g_run->over || !name || !at || !Engine::hasCurrent()) return -1;
  const TapAim aim = aimTap(Engine::current(), name, g_run->scratch, last != 0);
  if (why && room > 0) {
    const std::size_t n = std::min(aim.got.size(), static_cast<std::size_t>(room - 1));
    std::memcpy(why, aim.got.data(), n);
    why[n] = '\0';
  }
  if (aim.verdict == TapAim::Verdict::NoSuchObject) return -1;
  if (aim.verdict != TapAim::Verdict::Ready) return 0;
  at[0] = aim.at.x;
  at[1] = aim.at.y;
  return 1;
}

// The centre of the one active widget NAME on screen (output pixels) into at[0..1], whatever it
// is (a joystick's knob, a picture): 1, or 0 when none shows.
extern "C" EMSCRIPTEN_KEEPALIVE int twistrel_probe_where(const char* name, float* at) {
  using namespace platform;
  if (!g_run || g_run->over || !name || !at || !Engine::hasCurrent()) return 0;
  findScriptObjects(Engine::current(), name, g_run->scratch);
  const ActiveObjects active = activeAmong(g_run->scratch);
  const RectTransform* rt = active.count == 1 ? active.last->getComponent<RectTransform>() : nullptr;
  if (!rt) return 0;
  const RectF r = rt->screenRect();
  at[0] = r.x + r.w * 0.5f;
  at[1] = r.y + r.h * 0.5f;
  return 1;
}

// Where a finger presses (at[0..1]) and then rests (at[2..3]) to hold the joystick toward
// (x, z), in output pixels: 1, or 0 when no joystick shows.
extern "C" EMSCRIPTEN_KEEPALIVE int twistrel_probe_joystick(float x, float z, float* at) {
  using namespace platform;
  if (!g_run || g_run->over || !at || !g_run->probes.joystick || !Engine::hasCurrent()) return 0;
  Vector2 press{}, hold{};
  if (!g_run->probes.joystick(Engine::current(), x, z, press, hold)) return 0;
  at[0] = press.x;
  at[1] = press.y;
  at[2] = hold.x;
  at[3] = hold.y;
  return 1;
}

// Where the autopilot would steer now, as advice for a finger on the joystick: into at[0..2]
// the heading (world x, z) and 1 when it would sprint. 1, or 0 while there is no advice.
extern "C" EMSCRIPTEN_KEEPALIVE int twistrel_probe_advice(float* at) {
  using namespace platform;
  if (!g_run || g_run->over || !at || !g_run->probes.advice || !Engine::hasCurrent()) return 0;
  Vector3 heading{};
  bool sprint = false;
  if (!g_run->probes.advice(Engine::current(), heading, sprint)) return 0;
  at[0] = heading.x;
  at[1] = heading.z;
  at[2] = sprint ? 1.0f : 0.0f;
  return 1;
}
#endif
