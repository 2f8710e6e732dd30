/*
 * Turns SDL events into InputEvents and acts on them for the engine. pollEvents drains the queue
 * through handle, which deals with gamepad hot-plugging and renderer resets itself and passes the
 * rest through read and then apply; a replay enters at apply directly. Mouse and fingers become UI
 * pointers, keys go to the UI first and then to the game, and the reasons to pause are gathered in
 * one bit mask. The event watch runs beside this path, possibly on another thread, and touches
 * only the before-background listeners under their mutex.
 */
#include "platform/app/SdlEventPump.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

SdlEventPump::SdlEventPump(Engine& engine) : engine_(engine) {
  // Touches are pointers of their own; the mouse never stands in for them, nor they for it.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL keeps this raw pointer, so the pump must stay at its address until the destructor removes
  // the watch with the same pair of arguments.
  SDL_AddEventWatch(&SdlEventPump::watch, this);
  pads_.reserve(4);
  // Desktop SDL starts with text input on; it belongs to focused input fields only.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

SdlEventPump::~SdlEventPump() {
  // The watch goes first, so that no background event calls into members that are being torn down.
  SDL_DelEventWatch(&SdlEventPump::watch, this);
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

InputModule& SdlEventPump::input() {
  if (!input_) input_ = &engine_.module<InputModule>();
  return *input_;
}

// The hook is installed on the first call only, by the value polling_ has then, so setPolling has
// to be called before anything here uses the UI.
UiModule& SdlEventPump::ui() {
  if (!ui_) {
    ui_ = &engine_.module<UiModule>();
    // Platform text input (the soft keyboard) belongs to runs that poll the platform; headless
    // runs and tests leave the hook to whoever set it. The hook holds nothing of this module,
    // so it may outlive it.
    if (polling_)
      ui_->setTextInputHook([](bool active, RectF area) {
        if (active) {
          SDL_Rect r{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                     static_cast<int>(area.h)};
          SDL_SetTextInputRect(&r);
          SDL_StartTextInput();
        } else {
          SDL_StopTextInput();
        }
      });
  }
  return *ui_;
}

// Called as SDL raises the event, before it is polled. The same event still reaches the queue,
// where apply does the pausing or quitting on the game's side. SDL ignores what a watch returns.
int SDLCALL SdlEventPump::watch(void* self, SDL_Event* e) {
  if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_TERMINATING)
    static_cast<SdlEventPump*>(self)->beforeBackground();
  return 0;
}

void SdlEventPump::addBeforeBackgroundListener(std::function<void()> fn) {
  std::lock_guard lock(backgroundMutex_);
  beforeBackground_.push_back(std::move(fn));
}

void SdlEventPump::beforeBackground() {
  // The listeners run with the mutex held, and it is not recursive: a listener must not add
  // another one from inside its call.
  std::lock_guard lock(backgroundMutex_);
  for (const auto& fn : beforeBackground_) fn();
}

// Fetching the UI first installs the text input hook before any event can focus a field. Inputs
// from frameInputs_ come after SDL's queue, even when polling is off.
void SdlEventPump::pollEvents(Engine&) {
  (void)ui();
  if (polling_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }
  if (frameInputs_) frameInputs_(*this);
}

// Scales by output size over window size: with a window of 800 by 600 points and an output of 1600
// by 1200 pixels, (100, 50) becomes (200, 100). Without a window, or with one of zero size, the
// scale stays 1, which also avoids a division by zero.
Vector2 SdlEventPump::mousePixels(int x, int y) {
  float sx = 1.0f, sy = 1.0f;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vector2 out = ui().screenSize();
    if (ww > 0 && wh > 0) {
      sx = out.x / static_cast<float>(ww);
      sy = out.y / static_cast<float>(wh);
    }
  }
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// SDL gives fingers as fractions of the window, so x = 0.5 on an output 1080 wide is pixel 540.
Vector2 SdlEventPump::fingerPixels(float x, float y) {
  const Vector2 out = ui().screenSize();
  return {x * out.x, y * out.y};
}

// Both ids have to match, since finger ids are told apart only within their touch device. The
// search starts at 1 because slot 0 is the mouse; -1 means the finger holds no pointer.
int SdlEventPump::fingerSlot(std::int64_t touch, std::int64_t finger) const noexcept {
  for (int i = 1; i < UiModule::kMaxPointers; ++i) {
    const Finger& f = fingers_[static_cast<std::size_t>(i)];
    if (f.used && f.touch == touch && f.finger == finger) return i;
  }
  return -1;
}

void SdlEventPump::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_LOWMEMORY: logInfo("app: the system is low on memory"); return;
    case SDL_CONTROLLERDEVICEADDED:
      // On this event SDL's which is a device index, while on removal it is an instance id; that
      // is why openPad and closePad take different things.
      if (liveInput_) openPad(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (liveInput_) closePad(e.cdevice.which);
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      logInfo("app: render device reset");
      // The resize hook serves here too, without a size change, so it has to cope with being
      // called for an unchanged size.
      if (resizeHook_) resizeHook_();
      return;
    default: break;
  }
  if (!liveInput_) {
    // Not an input of the game being replayed: it ends the replay.
    if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) {
      quitFromOutside_ = true;
      engine_.requestQuit();
    }
    return;
  }
  InputEvent input;
  if (read(e, input)) apply(input);
}

// Fills only the fields that its kind uses. Apart from the resize hook, it changes nothing in the
// game: acting on the input is left to apply, so that recorded inputs take the same path.
bool SdlEventPump::read(const SDL_Event& e, InputEvent& out) {
  auto kind = [&out](InputKind k) {
    out.kind = k;
    return true;
  };
  auto mouse = [&](InputKind k, int x, int y) {
    const Vector2 at = mousePixels(x, y);
    out.x = at.x;
    out.y = at.y;
    return kind(k);
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: return kind(InputKind::Quit);
    case SDL_APP_WILLENTERBACKGROUND: return kind(InputKind::EnterBackground);
    case SDL_APP_DIDENTERFOREGROUND: return kind(InputKind::EnterForeground);
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // The output's new size, once the back end has taken it up.
          if (resizeHook_) resizeHook_();
          // Read after the hook, so the event carries the new output size in pixels, not the
          // window's size in points.
          const Vector2 size = ui().screenSize();
          out.a = static_cast<std::int32_t>(size.x);
          out.b = static_cast<std::int32_t>(size.y);
          return kind(InputKind::WindowSize);
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: return kind(InputKind::FocusLost);
        case SDL_WINDOWEVENT_FOCUS_GAINED: return kind(InputKind::FocusGained);
        case SDL_WINDOWEVENT_MINIMIZED:
        // Hidden shares its reason with minimised, so any of the three events below lifts either
        // one.
        case SDL_WINDOWEVENT_HIDDEN: return kind(InputKind::Minimised);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: return kind(InputKind::Restored);
        default: return false;
      }
    case SDL_KEYDOWN:
      out.a = e.key.keysym.scancode;
      return kind(e.key.repeat ? InputKind::KeyRepeat : InputKind::KeyDown);
    case SDL_KEYUP: out.a = e.key.keysym.scancode; return kind(InputKind::KeyUp);
    case SDL_TEXTINPUT: {
      // Copies at most kTextBytes bytes. The terminator may then land at index kTextBytes, so the
      // text array needs one byte more than that.
      std::size_t n = 0;
      while (n < static_cast<std::size_t>(InputEvent::kTextBytes) && e.text.text[n] != '\0') ++n;
      std::memcpy(out.text, e.text.text, n);
      out.text[n] = '\0';
      out.length = static_cast<std::uint8_t>(n);
      return kind(InputKind::Text);
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are dropped, or one finger would act as two
      // pointers. Only the left button counts.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      return mouse(e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp, e.button.x, e.button.y);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      return mouse(InputKind::MouseMove, e.motion.x, e.motion.y);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.touch = e.tfinger.touchId;
      out.finger = e.tfinger.fingerId;
      // Kept as fractions and scaled only in applyFinger, so a recorded touch fits whatever output
      // size is current when it is applied. Mouse positions are already in pixels at this point.
      out.x = e.tfinger.x;
      out.y = e.tfinger.y;
      return kind(e.type == SDL_FINGERDOWN     ? InputKind::FingerDown
                  : e.type == SDL_FINGERMOTION ? InputKind::FingerMove
                                               : InputKind::FingerUp);
    case SDL_CONTROLLERAXISMOTION:
      out.a = e.caxis.axis;
      out.b = e.caxis.value;
      return kind(InputKind::PadAxis);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out.a = e.cbutton.button;
      return kind(e.type == SDL_CONTROLLERBUTTONDOWN ? InputKind::PadButtonDown : InputKind::PadButtonUp);
    default: return false;
  }
}

void SdlEventPump::apply(const InputEvent& in) {
  if (in.kind == InputKind::Command) return;
  // The observer hears of the input before it takes effect, so inputs that the effect itself
  // brings about come after it. Commands have already returned above and are not reported.
  if (observer_) observer_->onInput(in, Time::inFrame() ? InputPhase::InFrame : InputPhase::BeforeFrame);
  switch (in.kind) {
    case InputKind::Quit: engine_.requestQuit(); break;
    case InputKind::EnterBackground: setPauseReason(kBackground, true); break;
    case InputKind::EnterForeground: setPauseReason(kBackground, false); break;
    case InputKind::WindowSize:
      // The output has to have its new size before the canvases are laid out against it.
      if (outputSizeHook_) outputSizeHook_(in.a, in.b);
      ui().refreshCanvases();
      break;
    case InputKind::FocusLost: setPauseReason(kFocus, true); break;
    case InputKind::FocusGained: setPauseReason(kFocus, false); break;
    case InputKind::Minimised: setPauseReason(kMinimised, true); break;
    case InputKind::Restored: setPauseReason(kMinimised, false); break;
    case InputKind::KeyDown:
    case InputKind::KeyRepeat:
    case InputKind::KeyUp: applyKey(in.a, in.kind != InputKind::KeyUp, in.kind == InputKind::KeyRepeat); break;
    case InputKind::Text: ui().textInput(std::string_view(in.text, in.length)); break;
    case InputKind::MouseDown:
      setPauseReason(kFocus | kMinimised, false);  // a click means the window is in use
      ui().pointerDown(0, {in.x, in.y});
      break;
    case InputKind::MouseUp: ui().pointerUp(0, {in.x, in.y}); break;
    case InputKind::MouseMove: ui().pointerMove(0, {in.x, in.y}); break;
    case InputKind::FingerDown:
    case InputKind::FingerMove:
    case InputKind::FingerUp: applyFinger(in); break;
    case InputKind::PadAxis:
      // A stick's range is lopsided: -32768 / 32767 comes out just below -1, and the clamp brings
      // it back.
      input().gamepadAxis(in.a, std::clamp(static_cast<float>(in.b) / 32767.0f, -1.0f, 1.0f));
      break;
    case InputKind::PadButtonDown:
    case InputKind::PadButtonUp: input().gamepadButton(in.a, in.kind == InputKind::PadButtonDown); break;
    case InputKind::Command: break;
  }
}

void SdlEventPump::applyKey(int sc, bool down, bool repeat) {
  if (!down) {
    input().keyUp(sc);  // always: a key held before a text field took focus must let go
    return;
  }
  // F11 is taken before the UI and the game see it; the repeat test keeps a held key from toggling
  // again and again.
  if (sc == SDL_SCANCODE_F11 && !repeat) {
    if (fullscreenHook_) fullscreenHook_();
    return;
  }
  // Read before keyDown, which may change the focus: a key that ends the editing must not also act
  // in the game.
  const bool editing = ui().focusedField() != nullptr;
  // The UI has first claim on a key. While a field was focused the key stops here even if the UI
  // made no use of it.
  if (ui().keyDown(sc, repeat) || editing) return;
  if (!repeat) input().keyDown(sc);
}

// A press claims the lowest free slot, and the finger keeps it until its release. A press from a
// finger that already has a slot reuses it. Moves and releases without a slot are ignored, as for
// a finger that was down when a pause cleared the table.
void SdlEventPump::applyFinger(const InputEvent& f) {
  const Vector2 at = fingerPixels(f.x, f.y);
  int slot = fingerSlot(f.touch, f.finger);
  if (f.kind == InputKind::FingerDown) {
    if (slot < 0) {
      for (int i = 1; i < UiModule::kMaxPointers && slot < 0; ++i)
        if (!fingers_[static_cast<std::size_t>(i)].used) slot = i;
      if (slot < 0) return;  // more fingers than pointers: the extra ones do nothing
      fingers_[static_cast<std::size_t>(slot)] = {true, f.touch, f.finger};
    }
    ui().pointerDown(slot, at);
  } else if (slot >= 0) {
    if (f.kind == InputKind::FingerMove) {
      ui().pointerMove(slot, at);
    } else {
      ui().pointerUp(slot, at);
      fingers_[static_cast<std::size_t>(slot)] = {};
    }
  }
}

// Reasons overlap, so the game resumes only when the last one is gone. Losing focus (0 to 1)
// pauses; minimising (1 to 3) changes nothing more; restoring (3 to 1) stays paused; gaining focus
// (1 to 0) resumes.
void SdlEventPump::setPauseReason(std::uint32_t reason, bool on) {
  const std::uint32_t before = pauseReasons_;
  pauseReasons_ = on ? (pauseReasons_ | reason) : (pauseReasons_ & ~reason);
  // Goes on only when the mask changes between empty and not empty. Without this, a second reason
  // would save the paused scale of 0 as the one to return to.
  if ((before == 0) == (pauseReasons_ == 0)) return;
  if (pauseReasons_ != 0) {
    savedTimeScale_ = Time::timeScale();
    Time::setTimeScale(0.0f);
    // Releases that happen while the app is out of focus may never arrive, so keys and pointers
    // let go now instead of staying stuck after the return.
    input().releaseAll();
    ui().cancelPointers();
    for (Finger& f : fingers_) f = {};
    logInfo("app: paused");
    // Listeners run last, with the scale already 0 and the inputs released; on resuming they
    // likewise find the scale restored.
    onPause_.invoke(true);
  } else {
    // Overwrites whatever scale was set during the pause.
    Time::setTimeScale(savedTimeScale_);
    logInfo("app: resumed");
    onPause_.invoke(false);
  }
}

void SdlEventPump::openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL can announce a pad that is already open, and a second handle would count it twice. The
  // instance id identifies it, since device indices shift as pads come and go.
  for (SDL_GameController* pad : pads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    pads_.push_back(pad);
    logInfo("input: gamepad '%s' connected", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
  }
}

void SdlEventPump::closePad(SDL_JoystickID instance) {
  // Each pad is matched by its instance id; one that was never opened here matches nothing, and
  // nothing is released for it.
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) != instance) continue;
    SDL_GameControllerClose(pads_[i]);
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
    // What the pad held goes up with it, as inputs of their own (a recording keeps them).
    InputEvent let{};
    let.kind = InputKind::PadAxis;
    // The loop counter is the event's own field a, so one event is sent for every axis, and below
    // for every button, whether or not it was held.
    for (let.a = 0; let.a < SDL_CONTROLLER_AXIS_MAX; ++let.a) apply(let);
    let.kind = InputKind::PadButtonUp;
    for (let.a = 0; let.a < SDL_CONTROLLER_BUTTON_MAX; ++let.a) apply(let);
    logInfo("input: gamepad disconnected");
    return;
  }
}

}  // namespace platform
