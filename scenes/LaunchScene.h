#pragma once
// The launch screen (build index 0): the title over the game's dark floor colour, for the frame
// it takes to hand over to the first real scene: "Menu" when the game has one, else the match.
namespace platform {
class Engine;
}

void buildLaunchScene(platform::Engine& engine);
