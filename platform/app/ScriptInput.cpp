/*
 * Builds SDL events for scripted fingers, keys and typing and passes them straight to the pump's
 * handle, and works out where a tap should land. aimTap sends nothing: it gives a point or a
 * verdict, and the caller sends the finger events itself. retype is built from sendKey and
 * sendText and names no target in its events, so the field must already have the keyboard, which
 * focusedField can tell. No state is kept here between calls, so pairing each press with its
 * release is up to the caller, except within retype.
 */
#include "platform/app/ScriptInput.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cstring>

#include "platform/app/ScriptConditions.h"
#include "platform/app/SdlEventPump.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Utf8.h"

namespace platform {
namespace {

constexpr std::uint32_t sdlType(FingerAction action) noexcept {
  switch (action) {
    case FingerAction::Down: return SDL_FINGERDOWN;
    case FingerAction::Move: return SDL_FINGERMOTION;
    case FingerAction::Up: return SDL_FINGERUP;
  }
  return SDL_FINGERUP;
}

// Is `o` the widget or part of it?
bool within(const GameObject* o, const GameObject& widget) {
  // Climbs from the hit object to its parents, so a label inside a button counts as the button,
  // while a parent of the widget does not. A null `o` gives false.
  for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (o == &widget) return true;
  return false;
}

}  // namespace

bool sendFinger(Engine& engine, FingerAction action, int fingerId, Vector2 pixels) {
  auto* pump = engine.findModule<SdlEventPump>();
  auto* ui = engine.findModule<UiModule>();
  if (!pump || !ui) return false;
  const Vector2 size = ui->screenSize();
  SDL_Event e{};
  e.type = sdlType(action);
  e.tfinger.type = e.type;
  // One touch device for all scripted fingers: fingerId alone tells them apart, so Down, Move and
  // Up of one gesture must carry the same id.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = fingerId;
  // SDL gives finger positions as fractions of the window: pixel 540 on a 1080 wide screen becomes
  // 0.5. A screen with no size yet gives 0 instead of a division by zero.
  e.tfinger.x = size.x > 0.0f ? pixels.x / size.x : 0.0f;
  e.tfinger.y = size.y > 0.0f ? pixels.y / size.y : 0.0f;
  e.tfinger.pressure = 1.0f;
  pump->handle(e);
  return true;
}

bool sendKey(Engine& engine, int scancode, bool down) {
  auto* pump = engine.findModule<SdlEventPump>();
  if (!pump) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  pump->handle(e);
  return true;
}

void sendText(Engine& engine, std::string_view utf8) {
  auto* pump = engine.findModule<SdlEventPump>();
  if (!pump) return;
  // An SDL text event holds at most 31 bytes: long text comes in several, cut between characters.
  constexpr std::size_t kChunk = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    // 40 ASCII bytes go out as 31 and 9. If a two-byte character starts at byte 30, byte 31 is its
    // continuation, so `n` steps back to 30 and the character opens the next event.
    std::size_t n = std::min(utf8.size(), kChunk);
    while (n < utf8.size() && n > 0 && utf8::isContinuation(utf8[n])) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data(), n);
    e.text.text[n] = '\0';
    pump->handle(e);
    utf8.remove_prefix(n);
  }
}

void retype(Engine& engine, const InputField& field, std::string_view text) {
  auto press = [&](SDL_Scancode key) {
    sendKey(engine, key, true);
    sendKey(engine, key, false);
  };
  // The length is read once, before the first backspace shortens the text. It counts characters,
  // not bytes: "één" takes three presses for its five bytes.
  for (std::size_t n = utf8::length(field.text()); n > 0; --n) press(SDL_SCANCODE_BACKSPACE);
  sendText(engine, text);
  press(SDL_SCANCODE_RETURN);
}

InputField* focusedField(Engine& engine) {
  auto* ui = engine.findModule<UiModule>();
  return ui ? ui->focusedField() : nullptr;
}

TapAim aimTap(Engine& engine, std::string_view name, std::vector<GameObject*>& scratch, bool last) {
  using Verdict = TapAim::Verdict;
  TapAim aim;
  // Says why not: at once for `Refused`, on the last try for `NotYet`.
  auto refuse = [&](std::string got) {
    aim.verdict = Verdict::Refused;
    aim.got = std::move(got);
    return aim;
  };
  // Takes a function rather than a string, so the message is built on the last try alone and not
  // on each frame of waiting.
  auto notYet = [&](auto&& got) {
    if (last) return refuse(got());
    aim.verdict = Verdict::NotYet;
    return aim;
  };
  findScriptObjects(engine, name, scratch);
  if (scratch.empty()) {
    aim.verdict = Verdict::NoSuchObject;
    return aim;
  }
  const ActiveObjects active = activeAmong(scratch);
  // Waiting is no way to choose between several, so this fails at once; inactive namesakes are not
  // counted.
  if (active.count > 1)
    return refuse(std::to_string(active.count) + " visible objects named " + std::string(name) + " (use Parent/Child)");
  if (active.count == 0) return notYet([&] { return std::string(name) + " hidden"; });
  GameObject& target = *active.last;
  const auto* rt = target.getComponent<RectTransform>();
  auto* ui = engine.findModule<UiModule>();
  if (!rt || !ui) return refuse(std::string(name) + " is not a widget");
  // An object without a Selectable skips this test, so a plain widget can be tapped as well.
  if (const auto* s = target.getComponent<Selectable>(); s && !s->isInteractable())
    return notYet([&] { return std::string(name) + " not interactable"; });
  const RectF r = rt->screenRect();
  if (r.w < 2.0f || r.h < 2.0f) return notYet([&] { return std::string(name) + " with no size on screen"; });
  // A widget still moving or growing in is waited for; one that never settles (a pulsing
  // button) is tapped once the wait is over.
  if (!last)
    for (const Transform* t = &target.transform(); t; t = t->parent())
      if (Tween::isTweening(t->gameObject())) return notYet([] { return std::string(); });
  // A rect at x 100 with width 60 is tapped at x 130. Just this one point is tested for cover, so
  // something over a corner of the widget does not matter.
  aim.at = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // The finger lands on whatever is topmost there: it must be the widget or part of it.
  const GameObject* hit = ui->raycast(aim.at);
  if (!within(hit, target))
    return notYet([&] {
      return hit ? std::string(name) + " covered by " + hit->name() : std::string(name) + " taking no presses";
    });
  aim.verdict = Verdict::Ready;
  return aim;
}

}  // namespace platform
