#pragma once
// What a windowed run shows when the game cannot go on (a scene refused to build, say because a
// data file is missing): the reason on a plain screen, until the window is closed.
#include <string>

namespace platform {

class Engine;
class Label;

// Adds the screen to the engine's current scene (a canvas with a backdrop, a title and the
// message); returns the message's label.
Label& showErrorScreen(Engine& engine, const std::string& message);

}  // namespace platform
