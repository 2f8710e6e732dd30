#pragma once
// Frame step 1 on a device: drains SDL's event queue and feeds the engine.
//   keyboard      -> InputModule (keys) and the UiModule (text editing, back key: Android back /
//                    Escape); F11 calls the fullscreen hook
//   mouse         -> pointer 0; touch fingers -> pointers 1.., one per finger from its press to
//                    its release (finger positions are normalised: scaled to output pixels)
//   text input    -> the focused InputField (SDL_StartTextInput while one is focused)
//   window size   -> the resize hook (the render back end) and the canvases
//   SDL_QUIT / app terminating -> Engine::requestQuit
//   focus lost, minimised, hidden, app entering the background -> pause: the time scale is set to
//                    0 (the previous value is restored on return), every input and pointer lets
//                    go, the pause listeners run; audio follows the time scale and freezes
//   gamepads      -> opened and closed as they come and go; sticks and buttons -> InputModule
// SDL_APP_WILLENTERBACKGROUND is also caught by an event watch as SDL raises it, because the OS
// may give the app no time afterwards: the before-background listeners (flushing the preference
// store) run there. On Android that watch runs on the activity's thread, not the game's.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/UiModule.h"

namespace platform {

class InputModule;

class SdlEventPump final : public EngineModule {
 public:
  explicit SdlEventPump(Engine& engine);
  ~SdlEventPump() override;
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  // The window whose mouse coordinates (points) are scaled to output pixels; null: no scaling.
  void setWindow(SDL_Window* window) noexcept { window_ = window; }
  void setFullscreenHook(std::function<void()> hook) { fullscreenHook_ = std::move(hook); }
  // The output changed size (window resized, rotated, moved to another display).
  void setResizeHook(std::function<void()> hook) { resizeHook_ = std::move(hook); }

  // Off: SDL's queue is left alone (headless runs, where events come only through handle()).
  void setPolling(bool on) noexcept { polling_ = on; }
  [[nodiscard]] bool polling() const noexcept { return polling_; }
  void pollEvents(Engine& engine) override;
  // One event, as pollEvents handles it (tests feed made-up events here).
  void handle(const SDL_Event& e);

  [[nodiscard]] bool paused() const noexcept { return pauseReasons_ != 0; }
  // True while the app is minimised, hidden or in the background (nothing to show: frames can slow).
  [[nodiscard]] bool hidden() const noexcept { return (pauseReasons_ & (kMinimised | kBackground)) != 0; }
  // Called with true on pausing and false on resuming, on the main thread.
  ListenerId addPauseListener(std::function<void(bool paused)> fn) { return onPause_.addListener(std::move(fn)); }
  void removePauseListener(ListenerId id) { onPause_.removeListener(id); }
  // Called just before the app may be suspended or killed; keep it short. Not necessarily on the
  // main thread (see above): touch only thread-safe state.
  void addBeforeBackgroundListener(std::function<void()> fn);
  // Runs the before-background listeners (the event watch does this).
  void beforeBackground();

  [[nodiscard]] std::size_t gamepadCount() const noexcept { return pads_.size(); }

 private:
  enum PauseReason : std::uint32_t { kFocus = 1, kMinimised = 2, kBackground = 4 };
  struct Finger {
    bool used = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
  };

  static int SDLCALL watch(void* self, SDL_Event* e);
  void setPauseReason(std::uint32_t reason, bool on);
  [[nodiscard]] Vector2 mousePixels(int x, int y);
  [[nodiscard]] Vector2 fingerPixels(float x, float y);
  [[nodiscard]] int fingerSlot(SDL_TouchID touch, SDL_FingerID finger) const noexcept;
  void handleKey(const SDL_KeyboardEvent& k, bool down);
  void handleWindow(const SDL_WindowEvent& w);
  void handleFinger(const SDL_TouchFingerEvent& f);
  void openPad(int deviceIndex);
  void closePad(SDL_JoystickID instance);

  // Modules are looked up on first use, so that this one can be made first and poll first.
  InputModule& input();
  UiModule& ui();

  Engine& engine_;
  InputModule* input_ = nullptr;
  UiModule* ui_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::function<void()> fullscreenHook_;
  std::function<void()> resizeHook_;
  std::array<Finger, UiModule::kMaxPointers> fingers_{};  // slot 0 is the mouse
  std::uint32_t pauseReasons_ = 0;
  bool polling_ = true;
  float savedTimeScale_ = 1.0f;
  Event<bool> onPause_;
  std::mutex backgroundMutex_;
  std::vector<std::function<void()>> beforeBackground_;
  std::vector<SDL_GameController*> pads_;
};

}  // namespace platform
