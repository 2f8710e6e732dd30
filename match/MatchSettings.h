#pragma once
// Settings in: what the menu decides about a match. The menu makes a MatchSettings value and
// starts the match with it (startMatch); the "GameScene" builder and every component of the match
// read that one value. The match manager's static settings (isBattleMode, challengeModeType,
// selectedSnakeIndex, ...) are views of it, so they are written in one place.
//
// The run's shared values (MatchRun) are kept by the engine: the settings of the match under way
// (or of the last one), the finished-match count, the player's size and where the menu was
// reached from.
#include <cstdint>
#include <string>

#include "platform/core/Registered.h"
#include "progress/MatchKind.h"

namespace platform {
class Engine;
}

struct MatchSettings {
  MatchKind kind = MatchKind::Endless;
  std::int32_t challengeKind = 0;   // 1 survive a time, 2 reach a size, 3 destroy snakes; 0 outside challenges
  std::int32_t playerLevel = 1;     // sets a challenge's target
  std::int32_t skin = 0;            // the player's snake
  std::string playerName;           // empty: the snake reads the saved name
  bool bigStart = false;            // the player's snake starts 500 points larger (once)
  std::int32_t joystickLayout = 2;  // 0 fixed left, 1 fixed right, 2 floating

  [[nodiscard]] const MatchTraits& traits() const noexcept { return traitsOf(kind); }
  // A match of `kind` as the menu starts it from what is saved: the selected skin, the name, the
  // joystick layout, the player level and, for a challenge, the next challenge kind.
  [[nodiscard]] static MatchSettings fromSaved(MatchKind kind);
};

struct MatchRun {
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  MatchSettings settings;         // of the match under way, or of the last one
  std::int32_t levelNumber = 0;   // finished matches ("playedCount")
  std::int32_t myPlayerMass = 0;  // the player's points minus its starting points
  bool cameFromPlayArea = false;  // the menu is reached from a match
};

// The current engine's run.
[[nodiscard]] MatchRun& matchRun();

// Loads "GameScene" with `settings` (at the end of the frame).
void startMatch(platform::Engine& engine, MatchSettings settings);

// A field of the current match's settings, read and written like the static it stands for.
template <auto Member>
class MatchSetting;
template <class T, T MatchSettings::*Member>
class MatchSetting<Member> {
 public:
  MatchSetting() = default;
  MatchSetting(const MatchSetting&) = delete;  // a view, never a value
  [[nodiscard]] static T& ref() { return matchRun().settings.*Member; }
  operator T() const { return ref(); }  // NOLINT: reads as the value it stands for
  MatchSetting& operator=(const T& v) {
    ref() = v;
    return *this;
  }
};

// Whether the current match is of kind K.
template <MatchKind K>
class MatchKindIs {
 public:
  MatchKindIs() = default;
  MatchKindIs(const MatchKindIs&) = delete;                        // a view, never a value
  operator bool() const { return matchRun().settings.kind == K; }  // NOLINT: reads as the flag it stands for
};
