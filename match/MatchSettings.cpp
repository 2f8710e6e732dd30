/*
 * Turns saved preferences into one settings value and places it in the engine-held run, where the
 * match reads it.
 */
#include "match/MatchSettings.h"

#include <utility>

#include "platform/core/Engine.h"
#include "progress/PrefKeys.h"

MatchSettings MatchSettings::fromSaved(MatchKind kind) {
  MatchSettings s;
  s.kind = kind;
  // A kind without targets gets 0 even when a challenge type of 2 is saved.
  s.challengeKind = traitsOf(kind).targets ? PrefKeys::challengeType.get() : 0;
  s.playerLevel = PrefKeys::PlayerLevel.get();
  s.skin = PrefKeys::spinner.get();
  s.playerName = PrefKeys::myName.get();
  s.joystickLayout = PrefKeys::joystickType.get();
  return s;
}

MatchRun& matchRun() { return platform::Engine::current().services().obtain<MatchRun>(); }

void startMatch(platform::Engine& engine, MatchSettings settings) {
  // Stored before the load is requested, so the new scene does not start on the previous match's
  // settings.
  engine.services().obtain<MatchRun>().settings = std::move(settings);
  engine.scenes().load("GameScene");
}
