// The twistrel executable: parses the command line and runs the game.
#include <SDL2/SDL_main.h>

#include <cstdio>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "scenes/Scenes.h"

int main(int argc, char* argv[]) {
  const platform::CommandLineResult cl = platform::parseCommandLine(argc, argv);
  if (!cl.ok()) {
    std::fprintf(stderr, "twistrel: %s\n", cl.error.c_str());
    return platform::kExitUsage;
  }
  if (cl.options.help) {
    std::fputs(platform::commandLineHelp(), stdout);
    return platform::kExitOk;
  }
  return platform::runApplication(cl.options, registerScenes, kStartScene);
}
