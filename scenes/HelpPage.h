#pragma once
// The first-launch help page "startPage": three panels (eatObj, bigObj, smallObj) saying how to
// play, a practice joystick whose arrow follows it, and "conquerBtn" to close it.
namespace platform {
class Engine;
class Transform;
}  // namespace platform

class startPage;
struct SnakeSkinMaterials;

// `skins`: the colours of the panels' little snakes.
startPage& buildHelpPage(platform::Engine& e, platform::Transform& canvas, const SnakeSkinMaterials& skins);
