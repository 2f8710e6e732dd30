#pragma once
// What the game adds to the scripted player: the joystick, the autopilot and conditions of its own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ScriptCommands.h"
#include "platform/math/Vector3.h"

namespace platform {

class Engine;

// A condition of the game, known by its first word.
struct ScriptConditionHook {
  std::string word;
  // When the script is read: the check for these arguments, or an empty one when they are not
  // valid, with `reason` for the message (left empty: "unknown condition 'WORD'").
  std::function<GameCheck(std::string_view args, std::string& reason)> read;
};

struct ScriptHooks {
  // Screen pixels where a finger presses and then rests to hold the joystick toward (x, z);
  // false when the scene has no joystick.
  std::function<bool(Engine&, float x, float z, Vector2& press, Vector2& hold)> joystick;
  // Hands the controls to the autopilot or takes them back; false when there is none.
  std::function<bool(Engine&, bool on)> autopilot;
  // Where the autopilot would steer now (world x, z, unit length) and whether it would sprint,
  // leaving the controls to the player; false while it has no advice (no player's snake yet).
  std::function<bool(Engine&, Vector3& heading, bool& sprint)> advice;
  // Looked up after the player's own conditions (scene, visible, hidden, text, pref).
  std::vector<ScriptConditionHook> conditions;
};

}  // namespace platform
