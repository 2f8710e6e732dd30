#pragma once
// The child side of the window benchmark: `twistrel_bench --window-stage=NAME [app options]`
// plays the game as the twistrel executable does (the same modules, scenes and main loop, the
// adverts off), with the stress stage's director added to the start scene, and writes what the
// measured frames cost to the --report file, one "key value" a line.
namespace bench {

// Returns the process exit code.
int runWindowStage(const char* stageName, int argc, char** argv);

}  // namespace bench
