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
//
// Each SDL event is first read into an InputEvent (InputEvent.h), which apply() acts on: an
// observer (a recording) sees every input there, and a replay hands recorded inputs to apply()
// at the frames and the places in the frame where they came. With live input off, SDL's queue
// only ends the run (quit) and resets the renderer; nothing else from it reaches the game.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/app/InputEvent.h"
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
  // One input, as handle() acts on it once read from SDL. Commands are not the pump's: ignored.
  void apply(const InputEvent& input);

  // Sees every input apply() acts on (a recording); null: none. Not owned.
  void setObserver(InputObserver* observer) noexcept { observer_ = observer; }
  // Off: SDL's queue only quits the run and resets the renderer (a replay plays recorded inputs).
  void setLiveInput(bool on) noexcept { liveInput_ = on; }
  // With live input off: whether SDL asked the run to quit (the window was closed).
  [[nodiscard]] bool quitFromOutside() const noexcept { return quitFromOutside_; }
  // Where the inputs of a frame's events step come from besides SDL's queue (a replay): called
  // in pollEvents, after the queue. Null: none.
  void setFrameInputs(std::function<void(SdlEventPump&)> feed) { frameInputs_ = std::move(feed); }
  // Sets the output to the size a WindowSize input names, where the output does not follow the
  // window by itself (a replay); the canvases are refreshed after it. Unset: nothing to set.
  void setOutputSizeHook(std::function<void(int width, int height)> hook) { outputSizeHook_ = std::move(hook); }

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
    std::int64_t touch = 0;
    std::int64_t finger = 0;
  };

  static int SDLCALL watch(void* self, SDL_Event* e);
  // The input an SDL event brings, if any; false for events that only touch SDL's own state.
  bool read(const SDL_Event& e, InputEvent& out);
  void setPauseReason(std::uint32_t reason, bool on);
  [[nodiscard]] Vector2 mousePixels(int x, int y);
  [[nodiscard]] Vector2 fingerPixels(float x, float y);
  [[nodiscard]] int fingerSlot(std::int64_t touch, std::int64_t finger) const noexcept;
  void applyKey(int scancode, bool down, bool repeat);
  void applyFinger(const InputEvent& f);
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
  std::function<void(int, int)> outputSizeHook_;
  std::function<void(SdlEventPump&)> frameInputs_;
  InputObserver* observer_ = nullptr;
  bool liveInput_ = true;
  bool quitFromOutside_ = false;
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
