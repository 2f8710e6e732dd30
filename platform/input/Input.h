#pragma once
// Virtual input: named buttons and axes fed by the keyboard, a gamepad and on-screen controls.
// Game code asks Input::getButton("Jump"), Input::getAxis("Horizontal"); the state lives in the
// current engine's InputModule (none: every query is false / 0).
//
// Buttons: a press sets held at once; held stays set while any source holds it (each key, each
// gamepad button and each on-screen press counts once; repeats from a held key or gamepad button
// are ignored). Down and up edges are stamped with the frame the event arrived in
// (Time::frameCount() when it was fed) and read true during the next frame only; events fed
// between two ticks belong to the coming frame, so their edges show one frame later still.
//
// Axes: keyboard pairs move the smoothed value toward -1/+1 at 3 units/s of real time while held
// and back to 0 at 3 units/s when released, snapping to 0 first on reversal (updated in the
// pollEvents phase, frame step 1); getAxisRaw gives the keys as -1/0/1 at once. Gamepad sticks
// apply with a dead zone (rescaled so the value grows from 0 at its edge) and no smoothing.
// Where several sources drive one axis, the largest magnitude wins. A pump module registered
// before this one gets its key events into the same frame's axis step.
//
// Default bindings: arrows and WASD -> "Horizontal"/"Vertical", Space -> "Jump"; gamepad left
// stick -> "Horizontal"/"Vertical" (stick up is +Vertical), A -> "Jump".
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class InputModule final : public EngineModule {
 public:
  static constexpr int kMaxButtons = 32;
  static constexpr int kMaxAxes = 8;
  static constexpr int kScancodeCount = 512;  // SDL_NUM_SCANCODES
  static constexpr int kGamepadButtonCount = 32;
  static constexpr int kGamepadAxisCount = 8;
  static constexpr float kDefaultDeadZone = 0.19f;
  static constexpr float kKeyAxisSpeed = 3.0f;  // units per second, toward the target and back

  explicit InputModule(Engine& engine);

  void pollEvents(Engine& engine) override;

  // Event feed from the platform pump; any frame phase, main thread. Out-of-range codes are ignored.
  void keyDown(int scancode);
  void keyUp(int scancode);
  // SDL_GameControllerAxis and a value in [-1, 1] (SDL's y axes point down).
  void gamepadAxis(int axis, float value);
  // SDL_GameControllerButton.
  void gamepadButton(int button, bool down);
  // On-screen controls: each `true` must be paired with one `false` (one pair per finger).
  void setVirtualButton(std::string_view name, bool held);
  // On-screen sticks: value in [-1, 1], combined with the other sources of the axis.
  void setVirtualAxis(std::string_view name, float value);
  // Focus lost: every source lets go; held buttons report their up edge next frame.
  void releaseAll();

  // Bindings. Names are interned on first use (one allocation per new name); up to kMaxButtons
  // buttons and kMaxAxes axes, further names are logged and ignored.
  void bindKey(int scancode, std::string_view button);
  void unbindKey(int scancode);
  void bindAxisKeys(std::string_view axis, int negativeScancode, int positiveScancode);
  void bindGamepadButton(int button, std::string_view name);
  void bindGamepadAxis(int axis, std::string_view name, bool inverted = false);
  void setDeadZone(float deadZone) noexcept;
  // Back to the initial state with the default bindings.
  void reset();

  // Queries; an unknown name reads as not held / 0. No allocation.
  [[nodiscard]] bool button(std::string_view name) const noexcept;
  [[nodiscard]] bool buttonDown(std::string_view name) const noexcept;
  [[nodiscard]] bool buttonUp(std::string_view name) const noexcept;
  [[nodiscard]] float axis(std::string_view name) const noexcept;
  [[nodiscard]] float axisRaw(std::string_view name) const noexcept;

 private:
  struct Button {
    std::string name;
    int holds = 0;  // sources holding it
    std::int64_t downFrame = -2;
    std::int64_t upFrame = -2;
  };
  struct Axis {
    std::string name;
    float keySmoothed = 0.0f;
    float gamepad = 0.0f;
    float onScreen = 0.0f;
  };
  struct KeyPair {
    int axis;
    int negative;
    int positive;
  };

  [[nodiscard]] int findButton(std::string_view name) const noexcept;
  [[nodiscard]] int findAxis(std::string_view name) const noexcept;
  int internButton(std::string_view name);
  int internAxis(std::string_view name);
  void press(int button);
  void release(int button);
  [[nodiscard]] int keyRaw(int axis) const noexcept;
  void bindDefaults();

  std::vector<Button> buttons_;  // reserved to kMaxButtons: never reallocates
  std::vector<Axis> axes_;       // reserved to kMaxAxes
  std::vector<KeyPair> keyPairs_;
  std::array<std::int8_t, kScancodeCount> keyButton_{};
  std::bitset<kScancodeCount> keysHeld_;
  std::array<std::int8_t, kGamepadButtonCount> padButton_{};
  std::bitset<kGamepadButtonCount> padHeld_;
  struct PadAxisBinding {
    std::int8_t axis = -1;
    bool inverted = false;
  };
  std::array<PadAxisBinding, kGamepadAxisCount> padAxis_{};
  float deadZone_ = kDefaultDeadZone;
};

// Queries against the current engine's InputModule.
class Input {
 public:
  Input() = delete;
  // Held now.
  [[nodiscard]] static bool getButton(std::string_view name) noexcept;
  // Pressed during the previous frame.
  [[nodiscard]] static bool getButtonDown(std::string_view name) noexcept;
  // Released during the previous frame.
  [[nodiscard]] static bool getButtonUp(std::string_view name) noexcept;
  // Smoothed keyboard, gamepad and on-screen value in [-1, 1].
  [[nodiscard]] static float getAxis(std::string_view name) noexcept;
  // Keys as -1/0/1, gamepad and on-screen values unsmoothed.
  [[nodiscard]] static float getAxisRaw(std::string_view name) noexcept;
};

}  // namespace platform
