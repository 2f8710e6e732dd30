#pragma once
// What the game adds to the scripted player: steering through the on-screen joystick, the
// autopilot, and the conditions "player alive", "player dead", "player skin N" (the skin the
// player's snake wears), "match endless|online|challenge|battle" (the kind of match) and "menu
// shows saved" (the menu is up with the saved coins, best size and level).
#include "platform/app/ScriptHooks.h"

[[nodiscard]] platform::ScriptHooks gameScriptHooks();

// Gives the controls to the autopilot (an object kept across scene loads) or takes them back.
void setAutopilot(platform::Engine& engine, bool on);
