#pragma once
// The scripted player's hands: taps, joystick drags, keys and typing made into SDL events and
// handed to the event pump (SdlEventPump::handle), so they take the same pointer, keyboard and
// text-input routes as a finger or a keyboard. Fingers are touch events, never mouse events.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

class Engine;
class GameObject;
class InputField;

// Fingers of their own, so a tap never lands in a steering drag.
inline constexpr int kScriptTapFinger = 1;
inline constexpr int kScriptSteerFinger = 2;

enum class FingerAction : std::uint8_t { Down, Move, Up };

// A finger event at `pixels` (screen pixels, y down); false when the run has no event pump or UI.
bool sendFinger(Engine& engine, FingerAction action, int fingerId, Vector2 pixels);
// A key press or release of an SDL scancode; false when the run has no event pump.
bool sendKey(Engine& engine, int scancode, bool down);
// Text input events, at most 31 bytes each and cut between characters.
void sendText(Engine& engine, std::string_view utf8);
// Replaces the text of the focused `field` by `text` as a person would: a backspace per
// character, the text, then return, which ends the edit.
void retype(Engine& engine, const InputField& field, std::string_view text);
// The input field that has the keyboard; null when none.
[[nodiscard]] InputField* focusedField(Engine& engine);

// Where a tap on NAME lands.
struct TapAim {
  enum class Verdict : std::uint8_t {
    Ready,         // `at` is the centre of the widget, and the widget is topmost there
    NotYet,        // it may become tappable: try again next frame
    Refused,       // it cannot be tapped: `got` says why ("okBtn covered by Backdrop")
    NoSuchObject,  // nothing has that name
  };
  Verdict verdict = Verdict::NotYet;
  Vector2 at{};
  std::string got;
};
// Aims at the one active widget NAME names. Hidden, not interactable, with no size on screen or
// covered is NotYet until `last`, then Refused; several active or not a widget is Refused at once.
// Unless `last`, a widget that it or a parent is tweening is NotYet (a pulsing button is tapped
// once the wait is over). `scratch` is the lookup buffer.
[[nodiscard]] TapAim aimTap(Engine& engine, std::string_view name, std::vector<GameObject*>& scratch, bool last);

}  // namespace platform
