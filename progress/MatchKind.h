#pragma once
// The kinds of match and what each one is, in one table that builders and rules read: adding a
// kind is a row here (and its name on the command line and in scripts comes with it).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class MatchKind : std::uint8_t { Endless, Online, Challenge, Battle };

// How a match's coins are counted.
enum class CoinsRule : std::uint8_t {
  SizeAndKills,  // 50 a kill and 2 per size unit
  BattleResult,  // 5000 for a win, 50 a kill otherwise
};

struct MatchTraits {
  MatchKind kind;
  std::string_view name;    // on the command line and in scripts
  bool respawning;          // dead computer snakes come back
  bool onlineNames;         // the online name list, points on name labels, fewer hunters, a share popup
  bool leaderboard;         // the in-match leaderboard
  bool contactsAtStart;     // snakes kill from the start, not only after a countdown
  bool waitsAndCountsDown;  // a waiting counter and a countdown before the fight
  bool battleArena;         // the larger arena and its edge
  bool targets;             // a challenge target: the match ends when it is reached
  bool minimap;             // the whole-arena map once the fight starts
  CoinsRule coins;
};

inline constexpr std::array<MatchTraits, 4> kMatchKinds{{
    {MatchKind::Endless, "endless", true, false, true, true, false, false, false, false, CoinsRule::SizeAndKills},
    {MatchKind::Online, "online", true, true, true, true, false, false, false, false, CoinsRule::SizeAndKills},
    {MatchKind::Challenge, "challenge", true, false, false, true, false, false, true, false, CoinsRule::SizeAndKills},
    {MatchKind::Battle, "battle", false, false, false, false, true, true, false, true, CoinsRule::BattleResult},
}};

[[nodiscard]] constexpr const MatchTraits& traitsOf(MatchKind kind) noexcept {
  return kMatchKinds[static_cast<std::size_t>(kind)];
}

[[nodiscard]] constexpr std::optional<MatchKind> matchKindNamed(std::string_view name) noexcept {
  for (const MatchTraits& t : kMatchKinds)
    if (t.name == name) return t.kind;
  return std::nullopt;
}
