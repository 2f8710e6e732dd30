#include "platform/app/SdlEventPump.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

SdlEventPump::SdlEventPump(Engine& engine) : engine_(engine) {
  // Touches are pointers of their own; the mouse never stands in for them, nor they for it.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_AddEventWatch(&SdlEventPump::watch, this);
  pads_.reserve(4);
  // Desktop SDL starts with text input on; it belongs to focused input fields only.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

SdlEventPump::~SdlEventPump() {
  SDL_DelEventWatch(&SdlEventPump::watch, this);
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

InputModule& SdlEventPump::input() {
  if (!input_) input_ = &engine_.module<InputModule>();
  return *input_;
}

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
  std::lock_guard lock(backgroundMutex_);
  for (const auto& fn : beforeBackground_) fn();
}

void SdlEventPump::pollEvents(Engine&) {
  (void)ui();
  if (!polling_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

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

Vector2 SdlEventPump::fingerPixels(float x, float y) {
  const Vector2 out = ui().screenSize();
  return {x * out.x, y * out.y};
}

int SdlEventPump::fingerSlot(SDL_TouchID touch, SDL_FingerID finger) const noexcept {
  for (int i = 1; i < UiModule::kMaxPointers; ++i) {
    const Finger& f = fingers_[static_cast<std::size_t>(i)];
    if (f.used && f.touch == touch && f.finger == finger) return i;
  }
  return -1;
}

void SdlEventPump::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: engine_.requestQuit(); break;
    case SDL_APP_WILLENTERBACKGROUND: setPauseReason(kBackground, true); break;
    case SDL_APP_DIDENTERFOREGROUND: setPauseReason(kBackground, false); break;
    case SDL_APP_LOWMEMORY: logInfo("app: the system is low on memory"); break;
    case SDL_WINDOWEVENT: handleWindow(e.window); break;
    case SDL_KEYDOWN: handleKey(e.key, true); break;
    case SDL_KEYUP: handleKey(e.key, false); break;
    case SDL_TEXTINPUT: ui().textInput(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      setPauseReason(kFocus | kMinimised, false);  // a click means the window is in use
      ui().pointerDown(0, mousePixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      ui().pointerUp(0, mousePixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      ui().pointerMove(0, mousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(e.tfinger); break;
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
      input().gamepadAxis(e.caxis.axis, std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: input().gamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      logInfo("app: render device reset");
      if (resizeHook_) resizeHook_();
      break;
    default: break;
  }
}

void SdlEventPump::handleKey(const SDL_KeyboardEvent& k, bool down) {
  const int sc = k.keysym.scancode;
  if (!down) {
    input().keyUp(sc);  // always: a key held before a text field took focus must let go
    return;
  }
  if (sc == SDL_SCANCODE_F11 && !k.repeat) {
    if (fullscreenHook_) fullscreenHook_();
    return;
  }
  const bool editing = ui().focusedField() != nullptr;
  if (ui().keyDown(sc, k.repeat != 0) || editing) return;
  if (!k.repeat) input().keyDown(sc);
}

void SdlEventPump::handleWindow(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (resizeHook_) resizeHook_();
      ui().refreshCanvases();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: setPauseReason(kFocus, true); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: setPauseReason(kFocus, false); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: setPauseReason(kMinimised, true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: setPauseReason(kMinimised, false); break;
    default: break;
  }
}

void SdlEventPump::handleFinger(const SDL_TouchFingerEvent& f) {
  const Vector2 at = fingerPixels(f.x, f.y);
  int slot = fingerSlot(f.touchId, f.fingerId);
  if (f.type == SDL_FINGERDOWN) {
    if (slot < 0) {
      for (int i = 1; i < UiModule::kMaxPointers && slot < 0; ++i)
        if (!fingers_[static_cast<std::size_t>(i)].used) slot = i;
      if (slot < 0) return;  // more fingers than pointers: the extra ones do nothing
      fingers_[static_cast<std::size_t>(slot)] = {true, f.touchId, f.fingerId};
    }
    ui().pointerDown(slot, at);
  } else if (slot >= 0) {
    if (f.type == SDL_FINGERMOTION) {
      ui().pointerMove(slot, at);
    } else {
      ui().pointerUp(slot, at);
      fingers_[static_cast<std::size_t>(slot)] = {};
    }
  }
}

void SdlEventPump::setPauseReason(std::uint32_t reason, bool on) {
  const std::uint32_t before = pauseReasons_;
  pauseReasons_ = on ? (pauseReasons_ | reason) : (pauseReasons_ & ~reason);
  if ((before == 0) == (pauseReasons_ == 0)) return;
  if (pauseReasons_ != 0) {
    savedTimeScale_ = Time::timeScale();
    Time::setTimeScale(0.0f);
    input().releaseAll();
    ui().cancelPointers();
    for (Finger& f : fingers_) f = {};
    logInfo("app: paused");
    onPause_.invoke(true);
  } else {
    Time::setTimeScale(savedTimeScale_);
    logInfo("app: resumed");
    onPause_.invoke(false);
  }
}

void SdlEventPump::openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : pads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    pads_.push_back(pad);
    logInfo("input: gamepad '%s' connected", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
  }
}

void SdlEventPump::closePad(SDL_JoystickID instance) {
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) != instance) continue;
    SDL_GameControllerClose(pads_[i]);
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
    // What the pad held goes up with it.
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) input().gamepadAxis(a, 0.0f);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) input().gamepadButton(b, false);
    logInfo("input: gamepad disconnected");
    return;
  }
}

}  // namespace platform
