#pragma once
// What a script sees of the engine: objects by name or `Parent/Child` path, and whether a parsed
// condition holds now. Lookups fill a caller-owned buffer, so checking a condition every frame
// allocates nothing once the buffer has grown.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ScriptCommands.h"

namespace platform {

class Engine;
class GameObject;

// The objects a NAME or Parent/Child path names, active or not, in creation order.
void findScriptObjects(const Engine& engine, std::string_view path, std::vector<GameObject*>& out);

// Of `found`, how many are active in the hierarchy and the last of them (null when none).
struct ActiveObjects {
  GameObject* last = nullptr;
  int count = 0;
};
[[nodiscard]] ActiveObjects activeAmong(std::span<GameObject* const> found) noexcept;

// Whether `condition` holds now. When it does not, `seen` (may be null) gets what was there
// instead ("scene Menu", "hidden", "\"Hello\"", "no value", ...), and `unknown` (may be null) is
// set when it names an object that does not exist. `scratch` is the lookup buffer.
[[nodiscard]] bool conditionHolds(Engine& engine, const script::Condition& condition, std::vector<GameObject*>& scratch,
                                  std::string* seen, bool* unknown);

// The condition as a message says what was expected: `text title "Hello"`, `pref volume 0.5`.
[[nodiscard]] std::string describe(const script::Condition& condition);

// The object a condition names; empty for scene, pref and the game's conditions.
[[nodiscard]] std::string_view objectNamed(const script::Condition& condition) noexcept;

}  // namespace platform
