/*
 * Installs the engine's own modules first, then adds FoodFlights after them.
 */
#include "scenes/GameModules.h"

#include "arena/Food.h"
#include "platform/core/Engine.h"

void installGameModules(platform::Engine& engine, platform::EngineModuleSettings settings) {
  platform::installEngineModules(engine, std::move(settings));
  engine.installModule<FoodFlights>();
}
