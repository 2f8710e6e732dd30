#pragma once
// "SnakeDemo": the player's snake on an open floor, steered with the arrow keys (or a gamepad),
// growing on a timer, with a few computer snakes roaming and turning back at the
// arena's edge, and a camera looking down that follows the player's head.
namespace platform {
class Engine;
}

void buildSnakeDemo(platform::Engine& engine);
