#pragma once
// What the game adds to the scripted player: steering through the on-screen joystick, the
// autopilot, and the conditions "player alive" and "player dead".
#include "platform/app/ScriptPlayer.h"

[[nodiscard]] platform::ScriptHooks gameScriptHooks();

// Gives the controls to the autopilot (an object kept across scene loads) or takes them back.
void setAutopilot(platform::Engine& engine, bool on);
