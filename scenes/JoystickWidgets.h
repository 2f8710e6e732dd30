#pragma once
// Scene data of the match controls and view: the joystick with its background, base and knob,
// the booster button bound to "Jump" with its charge bar, the follow camera, the player marker
// the minimap reads, and the player's direction arrow.
//
// Tree built on the canvas (reference units, 1280x720, centre-anchored):
//   "Controls" (covers the safe area; ControlsFit keeps the controls by the thumbs)
//     "JoystickGroup" (placed per layout by Virtualjoystick::SetJoyStickType)
//       "ControlsBackImg" (translucent ring base: the fixed layouts' press test)
//       "Virtualjoystick" (Virtualjoystick; Bgimage: invisible, its rectangle maps the finger)
//         [0] "Knob" (glossy knob)
//         [1] "TouchArea" (invisible, covers the screen: takes the floating layout's presses)
//     "BoosterBtn" (round button, OnScreenButton "Jump"; x set by the layout)
//       "BoosterFillTrack", "boosterFillBar" (radial ring around the button, or a bar above it)
//       "Icon" (lightning bolt)
// Build the controls before any other widget of the canvas: widgets built later sit on top of
// the touch area and get their presses first.
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"

#include <memory>

namespace platform {
struct Sprite;
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace platform

class CameraManager;
class FollowPlayerCam;
class DirectionArrowController;
class Snake;
class Virtualjoystick;

struct JoystickWidgetSettings {
  int sidecount = 0;  // mapping variant: 0 keeps the vector within 0.1, the keyboard's bound
  platform::FillMethod boosterFill = platform::FillMethod::Radial;  // Radial ring or Horizontal bar
  float baseDiameter = 240.0f;
  float knobDiameter = 104.0f;
  // The background's side. Variant 0 saturates at 5% of it from the centre and moves the knob by
  // a fifth of the vector times the side: 2600 saturates just past the ring's rim and lets the
  // knob travel up to 52 units.
  float backgroundSize = 2600.0f;
  float touchAreaSize = 4000.0f;
  float boosterDiameter = 150.0f;
  float boosterY = -200.0f;  // the layout sets x to +-500
};

struct JoystickWidgets {
  platform::Ref<platform::GameObject> group;
  platform::Ref<Virtualjoystick> joystick;
  platform::Ref<platform::GameObject> BoosterBtn;  // for the match manager
  platform::Ref<platform::Image> boosterFillBar;   // for the match manager
};

// The joystick's painted base (translucent disc, rim, notches) and glossy knob for a widget of
// `diameter` reference units; painted once per size.
std::shared_ptr<platform::Sprite> joystickBaseSprite(float diameter);
std::shared_ptr<platform::Sprite> joystickKnobSprite(float diameter);

// Builds the joystick and the booster button under `canvas` (a root canvas or a widget
// covering it).
JoystickWidgets buildJoystickWidgets(platform::Engine& engine, platform::Transform& canvas,
                                     const JoystickWidgetSettings& settings = {});

struct FollowCameraSettings {
  // Straight down from 80 units with a 50-degree field of view: the 250-point snake (which puts
  // the camera 1.25 lower) sees about 74 x 131 units at 16:9, about 9.7 pixels a unit on a
  // 720-pixel screen: its head (3.5 units) reads at about 34 pixels and the arena passes under it
  // at about 48 pixels a second (twice that sprinting), with a young snake's length (30 units)
  // or more of warning on every side. Growing raises the camera by 50 units per unit of
  // referenceScale, so a full-sized snake sees about twice as far. The direction arrow (50 units
  // ahead at full push) stays in view sideways; pushed straight up or down it settles just past
  // the edge until the snake has about 1000 points.
  float height = 80.0f;
  float tilt = 90.0f;  // degrees below the horizon; 90 looks straight down
  float fieldOfView = 50.0f;
};

// The main camera "Main Camera" (Camera, CameraManager) above `lookAt` on the arena floor.
// Build it after the player's snake: its late step then follows the head's new position.
CameraManager& buildFollowCamera(platform::Engine& engine, platform::Vector3 lookAt = {},
                                 const FollowCameraSettings& settings = {});

// "PlayerMarker" (FollowPlayerCam) following `target`: the minimap's player reference.
FollowPlayerCam& buildPlayerMarker(platform::Engine& engine, platform::Transform& target);

// The glowing arrow "DirectionArrow" (SpriteRenderer, DirectionArrowController) of the player's
// snake, wired as its DirectionArrowObj and hidden. Build it after the snake.
DirectionArrowController& buildDirectionArrow(platform::Engine& engine, Snake& player);
