#pragma once
// The modules of a game engine: the engine's own, in their fixed order (installEngineModules),
// then the game's: FoodFlights (eaten pellets flying into their eater at the end of the frame,
// after the engine's end-of-frame work). The executable, the tests and the benchmarks install
// them through this one function.
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"

void installGameModules(platform::Engine& engine, platform::EngineModuleSettings settings = {});

// An engine with the game's modules installed, for tests and benchmarks that build scenes by hand.
struct GameEngine : platform::Engine {
  explicit GameEngine(platform::EngineModuleSettings settings = {}) { installGameModules(*this, std::move(settings)); }
};
