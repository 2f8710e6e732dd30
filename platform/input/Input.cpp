/*
 * Turns input events into button and axis state that game code queries by name. Codes are looked
 * up in binding tables that hold indices into the button and axis lists; entries are only appended
 * between resets, so an index stays valid until reset(). Buttons count their holders and remember
 * the frames of their last edges. An axis keeps one value per kind of source, and these are
 * combined only when it is read; pollEvents must run each frame for the smoothed keyboard value to
 * move.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/time/Time.h"

namespace platform {

// The range checks and table sizes rest on these counts, so they must cover every code SDL
// defines.
static_assert(InputModule::kScancodeCount == SDL_NUM_SCANCODES);
static_assert(InputModule::kGamepadButtonCount >= SDL_CONTROLLER_BUTTON_MAX);
static_assert(InputModule::kGamepadAxisCount >= SDL_CONTROLLER_AXIS_MAX);

namespace {

[[nodiscard]] bool inRange(int v, int count) noexcept { return v >= 0 && v < count; }

// The value of larger magnitude; a on a tie.
[[nodiscard]] float stronger(float a, float b) noexcept { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// Reserving up to the caps means interning a new name never moves the existing entries. The
// reset() call is required: the code tables start zeroed, and 0 is a valid button index, not
// "unbound".
InputModule::InputModule(Engine& /*engine*/) {
  buttons_.reserve(kMaxButtons);
  axes_.reserve(kMaxAxes);
  keyPairs_.reserve(16);
  reset();
}

// The tables must be emptied together with the lists, or old indices would point at missing or
// different entries. Held buttons disappear without an up edge, unlike in releaseAll(). The
// defaults go in last, into empty tables.
void InputModule::reset() {
  buttons_.clear();
  axes_.clear();
  keyPairs_.clear();
  keyButton_.fill(-1);
  keysHeld_.reset();
  padButton_.fill(-1);
  padHeld_.reset();
  padAxis_.fill({});
  deadZone_ = kDefaultDeadZone;
  bindDefaults();
}

void InputModule::bindDefaults() {
  bindAxisKeys("Horizontal", SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT);
  bindAxisKeys("Horizontal", SDL_SCANCODE_A, SDL_SCANCODE_D);
  bindAxisKeys("Vertical", SDL_SCANCODE_DOWN, SDL_SCANCODE_UP);
  bindAxisKeys("Vertical", SDL_SCANCODE_S, SDL_SCANCODE_W);
  bindKey(SDL_SCANCODE_SPACE, "Jump");
  bindGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, "Horizontal");
  bindGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, "Vertical", true);
  bindGamepadButton(SDL_CONTROLLER_BUTTON_A, "Jump");
}

void InputModule::pollEvents(Engine& /*engine*/) {
  // Real time, so menus keep their keyboard feel while the game is paused.
  const float maxDelta = kKeyAxisSpeed * Time::unscaledDeltaTime();
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    Axis& a = axes_[i];
    const int raw = keyRaw(static_cast<int>(i));
    // On reversal the value restarts at 0: at 0.6 with the opposite key held, the next step heads
    // from 0 to -1 instead of first working off the 0.6. A raw value of 0 is left out so that a
    // released key glides back.
    if (raw != 0 && a.keySmoothed != 0.0f && (a.keySmoothed > 0.0f) != (raw > 0)) a.keySmoothed = 0.0f;
    a.keySmoothed = moveTowards(a.keySmoothed, static_cast<float>(raw), maxDelta);
  }
}

// ---- names ------------------------------------------------------------------------------

int InputModule::findButton(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].name == name) return static_cast<int>(i);
  return -1;
}

int InputModule::findAxis(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Finds or adds the name and returns its index, or -1 for an empty name or a full list. Callers
// must check for -1 or pass it to press() or release(), which ignore it.
int InputModule::internButton(std::string_view name) {
  int i = findButton(name);
  if (i >= 0 || name.empty()) return i;
  if (static_cast<int>(buttons_.size()) >= kMaxButtons) {
    logError("input: more than %d buttons; '%.*s' ignored", kMaxButtons, static_cast<int>(name.size()), name.data());
    return -1;
  }
  buttons_.push_back({std::string(name)});
  return static_cast<int>(buttons_.size()) - 1;
}

int InputModule::internAxis(std::string_view name) {
  int i = findAxis(name);
  if (i >= 0 || name.empty()) return i;
  if (static_cast<int>(axes_.size()) >= kMaxAxes) {
    logError("input: more than %d axes; '%.*s' ignored", kMaxAxes, static_cast<int>(name.size()), name.data());
    return -1;
  }
  axes_.push_back({std::string(name)});
  return static_cast<int>(axes_.size()) - 1;
}

// ---- buttons ----------------------------------------------------------------------------

void InputModule::press(int button) {
  if (button < 0) return;
  Button& b = buttons_[static_cast<std::size_t>(button)];
  // Only the step from 0 to 1 stamps an edge. With Space and gamepad A both on "Jump", the second
  // press just raises the count to 2, and the up edge waits until both have let go.
  if (b.holds++ == 0) b.downFrame = Time::frameCount();
}

void InputModule::release(int button) {
  if (button < 0) return;
  Button& b = buttons_[static_cast<std::size_t>(button)];
  if (b.holds == 0) return;  // unpaired release, or one already cleared by releaseAll
  if (--b.holds == 0) b.upFrame = Time::frameCount();
}

void InputModule::keyDown(int scancode) {
  // The held bit filters out key repeats, which would otherwise add holds that a single keyUp
  // could not undo. It is set for unbound keys as well, because axis pairs and later bindings read
  // it.
  if (!inRange(scancode, kScancodeCount) || keysHeld_[static_cast<std::size_t>(scancode)]) return;
  keysHeld_.set(static_cast<std::size_t>(scancode));
  press(keyButton_[static_cast<std::size_t>(scancode)]);
}

void InputModule::keyUp(int scancode) {
  if (!inRange(scancode, kScancodeCount) || !keysHeld_[static_cast<std::size_t>(scancode)]) return;
  keysHeld_.reset(static_cast<std::size_t>(scancode));
  release(keyButton_[static_cast<std::size_t>(scancode)]);
}

void InputModule::gamepadButton(int button, bool down) {
  if (!inRange(button, kGamepadButtonCount)) return;
  const auto i = static_cast<std::size_t>(button);
  if (padHeld_[i] == down) return;
  padHeld_[i] = down;
  if (down) press(padButton_[i]);
  else release(padButton_[i]);
}

// Pressing may create the name, but releasing only looks it up, as a name never pressed has
// nothing to release. No held bit guards this path, so a repeated true adds another hold.
void InputModule::setVirtualButton(std::string_view name, bool held) {
  if (held) press(internButton(name));
  else release(findButton(name));
}

// Clearing the held bits along with the counts makes a late keyUp or gamepad release a no-op, and
// a late on-screen release stops at the zero count. A key still down counts as a fresh press at
// its next keyDown.
void InputModule::releaseAll() {
  keysHeld_.reset();
  padHeld_.reset();
  const std::int64_t now = Time::frameCount();
  for (Button& b : buttons_) {
    if (b.holds > 0) b.upFrame = now;
    b.holds = 0;
  }
  for (Axis& a : axes_) {
    a.keySmoothed = 0.0f;
    a.gamepad = 0.0f;
    a.onScreen = 0.0f;
  }
}

// ---- axes -------------------------------------------------------------------------------

int InputModule::keyRaw(int axis) const noexcept {
  bool negative = false;
  bool positive = false;
  // Pairs on one axis are merged per direction: Left and A together still give -1, while Left and
  // D cancel to 0.
  for (const KeyPair& p : keyPairs_) {
    if (p.axis != axis) continue;
    negative = negative || keysHeld_[static_cast<std::size_t>(p.negative)];
    positive = positive || keysHeld_[static_cast<std::size_t>(p.positive)];
  }
  return (positive ? 1 : 0) - (negative ? 1 : 0);
}

void InputModule::gamepadAxis(int axis, float value) {
  if (!inRange(axis, kGamepadAxisCount)) return;
  const PadAxisBinding binding = padAxis_[static_cast<std::size_t>(axis)];
  if (binding.axis < 0) return;
  float v = clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
  if (binding.inverted) v = -v;
  const float m = std::fabs(v);
  // Rescales what lies beyond the dead zone to the full range. With 0.19, a magnitude of 0.19
  // gives 0, 0.595 gives 0.405 / 0.81 = 0.5, and 1 gives 1, so there is no jump at the edge.
  v = m <= deadZone_ ? 0.0f : sign(v) * (m - deadZone_) / (1.0f - deadZone_);
  axes_[static_cast<std::size_t>(binding.axis)].gamepad = v;
}

void InputModule::setVirtualAxis(std::string_view name, float value) {
  const int i = internAxis(name);
  if (i < 0) return;
  axes_[static_cast<std::size_t>(i)].onScreen = clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
}

// The 0.99 cap keeps the divisor 1 - deadZone_ in gamepadAxis() above zero. A stored stick value
// is not rescaled until its next event.
void InputModule::setDeadZone(float deadZone) noexcept { deadZone_ = clamp(deadZone, 0.0f, 0.99f); }

// ---- bindings ---------------------------------------------------------------------------

void InputModule::bindKey(int scancode, std::string_view button) {
  if (!inRange(scancode, kScancodeCount)) return;
  const int b = internButton(button);
  if (b < 0) return;
  const auto i = static_cast<std::size_t>(scancode);
  if (keysHeld_[i]) {  // a held key carries its hold over to the new button
    release(keyButton_[i]);
    press(b);
  }
  keyButton_[i] = static_cast<std::int8_t>(b);
}

void InputModule::unbindKey(int scancode) {
  if (!inRange(scancode, kScancodeCount)) return;
  const auto i = static_cast<std::size_t>(scancode);
  // The hold has to go before the binding does; afterwards keyUp would find -1 and the button
  // would stay held.
  if (keysHeld_[i]) release(keyButton_[i]);
  keyButton_[i] = -1;
}

void InputModule::bindAxisKeys(std::string_view axis, int negativeScancode, int positiveScancode) {
  if (!inRange(negativeScancode, kScancodeCount) || !inRange(positiveScancode, kScancodeCount)) return;
  const int a = internAxis(axis);
  // Pairs add up rather than replace each other, and only reset() removes them.
  if (a >= 0) keyPairs_.push_back({a, negativeScancode, positiveScancode});
}

void InputModule::bindGamepadButton(int button, std::string_view name) {
  if (!inRange(button, kGamepadButtonCount)) return;
  const int b = internButton(name);
  if (b < 0) return;
  const auto i = static_cast<std::size_t>(button);
  // As in bindKey(), a button that is already down moves its hold, so its later release is counted
  // against the new name.
  if (padHeld_[i]) {
    release(padButton_[i]);
    press(b);
  }
  padButton_[i] = static_cast<std::int8_t>(b);
}

void InputModule::bindGamepadAxis(int axis, std::string_view name, bool inverted) {
  if (!inRange(axis, kGamepadAxisCount)) return;
  const int a = internAxis(name);
  if (a >= 0) padAxis_[static_cast<std::size_t>(axis)] = {static_cast<std::int8_t>(a), inverted};
}

// ---- queries ----------------------------------------------------------------------------

bool InputModule::button(std::string_view name) const noexcept {
  const int i = findButton(name);
  return i >= 0 && buttons_[static_cast<std::size_t>(i)].holds > 0;
}

bool InputModule::buttonDown(std::string_view name) const noexcept {
  const int i = findButton(name);
  // A press in frame 7 reads true throughout frame 8. If the release also came in frame 7,
  // buttonUp() is true in frame 8 as well while button() is already false, so quick taps are not
  // lost.
  return i >= 0 && buttons_[static_cast<std::size_t>(i)].downFrame + 1 == Time::frameCount();
}

bool InputModule::buttonUp(std::string_view name) const noexcept {
  const int i = findButton(name);
  return i >= 0 && buttons_[static_cast<std::size_t>(i)].upFrame + 1 == Time::frameCount();
}

float InputModule::axis(std::string_view name) const noexcept {
  const int i = findAxis(name);
  if (i < 0) return 0.0f;
  const Axis& a = axes_[static_cast<std::size_t>(i)];
  // Sources are compared, not summed, so the result stays within [-1, 1]: keys at 0.5 and a stick
  // at -0.8 give -0.8. On a tie the earlier source wins, keys first.
  return stronger(stronger(a.keySmoothed, a.gamepad), a.onScreen);
}

float InputModule::axisRaw(std::string_view name) const noexcept {
  const int i = findAxis(name);
  if (i < 0) return 0.0f;
  const Axis& a = axes_[static_cast<std::size_t>(i)];
  // The keys are read live here, so a change shows before the next pollEvents().
  return stronger(stronger(static_cast<float>(keyRaw(i)), a.gamepad), a.onScreen);
}

// ---- Input ------------------------------------------------------------------------------

namespace {
const InputModule* currentInput() noexcept {
  // Looked up on each call and not cached, so queries follow whichever engine is current.
  return Engine::hasCurrent() ? Engine::current().findModule<InputModule>() : nullptr;
}
}  // namespace

bool Input::getButton(std::string_view name) noexcept {
  const InputModule* m = currentInput();
  return m && m->button(name);
}
bool Input::getButtonDown(std::string_view name) noexcept {
  const InputModule* m = currentInput();
  return m && m->buttonDown(name);
}
bool Input::getButtonUp(std::string_view name) noexcept {
  const InputModule* m = currentInput();
  return m && m->buttonUp(name);
}
float Input::getAxis(std::string_view name) noexcept {
  const InputModule* m = currentInput();
  return m ? m->axis(name) : 0.0f;
}
float Input::getAxisRaw(std::string_view name) noexcept {
  const InputModule* m = currentInput();
  return m ? m->axisRaw(name) : 0.0f;
}

}  // namespace platform
