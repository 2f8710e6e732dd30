#pragma once
// Scene data of the decorative world behind the menus: showcase snakes with their segments
// placed beforehand, decorative food, the "Obstacle" / "Obstacle2" volumes and the camera that
// follows one snake.
//
// Tree of a showcase snake:   root (snakeDummy; its local scale sizes the whole snake)
//                               "snakeHead" (snakeHeadDummy, sphere volume with body)  tag SnakeHead
//                                 "snakeHeadObj" (MeshRenderer), "glow" (additive SpriteRenderer)
//                                 "aiSense" (AIDummy, sphere sense volume with body)
//                               "pieceN" (PieceDummy, passive sphere volume)            tag Snake
//                                 "snakeBody" (MeshRenderer)
// Head and segments are built in that order, so each segment follows its front's new position.
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class Engine;
class GameObject;
struct Material;
}  // namespace platform

class snakeDummy;
class CameraManagerDummy;

struct ShowcaseSnakeSettings {
  platform::Vector3 head{};  // world position of the head
  float heading = 0.0f;      // degrees about y; 0 looks along +z
  int segments = 30;         // pre-placed behind the head
  float spacing = 1.0f;      // world units between pre-placed pieces
  float rootScale = 1.0f;    // sizes the whole snake (and the skin page's gaps)
  float referenceScale = 1.0f;
  float speed = 5.0f;
  float modelRadius = 1.8f;  // ball radius at unit scale, local units
  float senseRadius = 10.0f;
  bool player = false;
  std::shared_ptr<platform::Material> head1, body2;  // heads and even pieces, odd pieces
};

snakeDummy& buildShowcaseSnake(platform::Engine& engine, const char* name, const ShowcaseSnakeSettings& settings);

// `count` glowing pellets tagged "Food" scattered over x in [minX, maxX], z in [minZ, maxZ].
void buildShowcaseFood(platform::Engine& engine, int count, float minX, float maxX, float minZ, float maxZ);

// A round "Obstacle" with a faint ring on the floor, or an invisible "Obstacle2" wall (a box).
platform::GameObject& buildObstacle(platform::Engine& engine, platform::Vector3 at, float radius);
platform::GameObject& buildMirrorWall(platform::Engine& engine, platform::Vector3 at, platform::Vector3 size);

struct ShowcaseCameraSettings {
  float height = 60.0f;       // above the floor at creation
  float fieldOfView = 60.0f;  // vertical, degrees
};
// "Main Camera" (Camera, CameraManagerDummy) looking straight down, as the match's camera does:
// every ball and pellet keeps one size on screen, so the renderer paints each look once. With a
// snake to follow it keeps 50 units toward -z of its head (the head shows above the middle of
// the screen); without one it holds still over the origin.
CameraManagerDummy& buildShowcaseCamera(platform::Engine& engine, snakeDummy* follow,
                                        const ShowcaseCameraSettings& settings = {});
