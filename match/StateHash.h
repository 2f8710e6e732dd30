#pragma once
// A 64-bit fingerprint of the exact state of a match: two runs of one mode, seed and frame count
// give the same value, on any machine that computes the same floats; anything that differs (a
// pellet a hair elsewhere, one more kill) gives another. Used by --report (stateHash) and by tests
// and cross-machine comparisons.
//
// FNV-1a 64 (offset basis 0xcbf29ce484222325, prime 0x100000001b3) over little-endian bytes, in
// this order; floats and doubles by their exact bit patterns, flags as one byte each:
//   1. the random generator's four 32-bit state words;
//   2. whether there is a match manager (one byte), and when there is: the static myPlayerMass and levelNumber, then
//      enemiesKilledCount, myPlayerRank, the components' captureBtnShownCount, count and currentPlayTime
//      (0, 4 and 0 without the component), the flags
//      isStartGamePlay, isEnableCollisions, isTargetReached, isPlayerBlasted, isBattleModeWin,
//      IsOpenResultPageCalled, IsEnableWatchVideoToResume, and the number of playersListLB;
//   3. whether there is a population (one byte), and when there is: snakesIndex, snakeLayerIndex, AIPlayerNameIndex,
//      snakeIndex, the number of freeSnakesToSpawn;
//   4. every snake (Snake components, active or not, in the engine's object order; not those a
//      battle has parked ahead of their arrival): points,
//      startingPoints, speedMultiplier, currentIndex, the count of its pieces, spintFillerCount,
//      the flags active, isPlayer, dieing, isEnableMovement, isCollideWithObstacle, isSnakeInCame,
//      then the world position of the root, the head's world position and rotation (x, y, z, w),
//      and the world position of each piece after the head;
//   5. every pellet (Food components, active or not, in the engine's object order): active,
//      beingEat, isDestroyable, foodValue and its world position.
// A count precedes each list, so lists of other lengths never hash alike by shifting.
//
// sessionStateHash, the checkpoint of a recorded session (platform/app/ReplayFormat.h), covers
// the state of every scene, with or without a match, and what is saved: FNV-1a 64 as above over
//   1. matchStateHash;
//   2. the active scene's build index and the number of scene loads so far;
//   3. the frame count, the scaled and unscaled time (doubles) and the time scale;
//   4. the number of live objects, then a 64-bit word hash (StateHash.cpp's WordHash) of every
//      object in the engine's order: its local position and scale, activeSelf, and for an input
//      field on it the field's text and whether it has the keyboard;
//   5. every saved preference in key order: the key, a type byte (1 int, 2 float, 3 string) and
//      the value (int32, float bits, or a count and the bytes), after their count.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Engine;
}
class Snake;
class Food;

// Lists the hashes fill, kept by a caller that hashes often so that hashing allocates nothing
// after the first time.
struct StateHashScratch {
  std::vector<Snake*> snakes;
  std::vector<Food*> pellets;
};

[[nodiscard]] std::uint64_t matchStateHash(const platform::Engine& engine);
[[nodiscard]] std::uint64_t matchStateHash(const platform::Engine& engine, StateHashScratch& scratch);
// The engine is not const: the preference store it reads steps a query.
[[nodiscard]] std::uint64_t sessionStateHash(platform::Engine& engine, StateHashScratch& scratch);
// The hash as 16 lower-case hex digits.
[[nodiscard]] std::string stateHashText(std::uint64_t hash);
