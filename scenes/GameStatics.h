#pragma once
// Puts every class-wide value the game keeps across scenes (the singletons' instances, the
// player's snake, match settings, named layers) back to its start-up state, as between two
// independent worlds in one process (tests, benchmarks).
void resetGameStatics();
