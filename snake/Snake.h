#pragma once
// One snake, the player's or a computer's: its pieces (head first, then the body from neck to
// tail), the growth target from its points, the ring of recorded head positions and the
// per-frame following of the body along it. Sits on the snake root, a top-level object that
// stays where it was spawned; the head moves in the root's local space.
//
// Frame phases: set-up at creation (awake) and at first activation (start); the per-frame step
// runs in lateUpdate, after the head's own late step (the head's components are created first).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {
class GameObject;
class Label;
class Transform;
}  // namespace platform

class SnakeHead;
class SnakeSteering;

class Snake final : public platform::Component {
 public:
  // ---- configuration and state ----
  float speed = 5.0f;          // head speed, world units per second
  float rotatingSpeed = 1.0f;  // turn-rate factor of the head; recomputed on growth
  int points = 0;
  int speedMultiplier = 1;          // 1, or the sprint multiplier while sprinting
  int originalSpeedMultiplier = 1;  // the sprint multiplier, captured at first activation
  int startingPoints = 250;
  int pieceForPoints = 25;
  platform::Template snakePartTemplate;        // segments of computer snakes
  platform::Template snakePartPlayerTemplate;  // segments of the player's snake
  platform::Template snakeFirstPieceTemplate;  // the first segment behind the head
  platform::Ref<::SnakeHead> SnakeHead;
  // Index 0 is the head. The snake owns these transforms (children of its root).
  std::vector<platform::Transform*> snakePieces;
  int MaterialIndex = 0;                  // skin of a computer snake
  platform::Ref<SnakeSteering> aiModule;  // the behaviour steering a computer snake
  bool isPlayer = false;
  bool dieing = false;  // from death until revived or reset: freezes the snake
  float referenceScale = 1.0f;
  int scalablePiecesCount = 5;
  float scaleAdjustOffset = 0.0f;
  bool isEnableMovement = false;
  bool isCollideWithObstacle = false;
  float sprintScaleValue = 0.2f;
  std::string playerName;
  platform::Ref<platform::Label> playerDetails;  // the floating name label (world-space text)
  int myPreviousPointsWhenInited = 0;
  platform::Ref<platform::GameObject> DirectionArrowObj;
  bool thisSnakeIsPhotonAI = false;
  platform::Ref<platform::Transform> randomSpawnCircle;
  bool immediateDieForTesting = false;
  int tempLastPos = 0;
  platform::Vector3 myHeadLastPos{};
  platform::Transform* myHeadTrans = nullptr;
  float pieceDistance = 0.0f;                     // horizontal head travel between two recorded points
  int currentIndex = 0;                           // write position in the ring
  std::vector<platform::Vector3> myPointsPos;     // recorded head positions, local to the root
  std::vector<platform::Quaternion> myPointsRot;  // recorded head rotations (world)
  float myHeadSpeedForOneFrame = 0.0f;
  float speedf = 1.0f;
  platform::Vector3 lastSetPos{};
  int currentPieceForMove = 1;
  int cacheCountPieces = 0;
  // The player's booster charge, 0..1. Double so that the per-frame steps add up to exactly 500
  // frames of sprint from full and 1000 frames of refill from empty.
  double spintFillerCount = 0.0;
  int snakePartsBasedOnFood = 1;  // growth target: ring slots and body segments
  std::vector<platform::Ref<platform::GameObject>> freePieces;
  int tempTotalPoints = 0;
  std::vector<bool> myVisiblePointsMover;  // one flag per piece, 0 for the head
  bool isSnakeInCame = false;              // some piece is seen: on-screen following
  int foodValue = 1;

  // The player's snake, registered at its first activation.
  static inline platform::Registered<Snake> player;
  // Whether this game runs the computer snakes, so that their meals count; the match's own.
  struct Ownership {
    bool all_AIs_Mine = false;
  };
  static inline platform::Setting<&Ownership::all_AIs_Mine> all_AIs_Mine;

  // Booster charge rates, per frame.
  static constexpr double kSprintDrainPerFrame = 0.002;
  static constexpr double kSprintRefillPerFrame = 0.001;

  // ---- operations ----
  void addPointsOnFoodForPlayer(int delta);
  // The segments a snake holding `held` points grows to (never fewer than its starting points give).
  [[nodiscard]] int partsForPoints(int held) const noexcept {
    const int p = held > startingPoints ? held : startingPoints;
    return pieceForPoints != 0 ? p / pieceForPoints : 0;
  }
  [[nodiscard]] int getPoints() const noexcept { return points; }
  void generatePos();
  void AddNewPart();
  // On-screen following: every segment moves toward its path point (cost per segment).
  void moveSmoothlyToArray();
  // Off-screen following: one segment per recorded point (constant cost).
  void moveSpeedlyToArray();
  // Puts every segment on its path point with its recorded rotation.
  void resetBeforeSmooth();
  void ControlSprint();
  void RemovePart();
  void removeMyPartsTillHere();

  // Death and reset.
  // Freezes the snake and tells the match (SnakeMatch::snakeDied), whose listeners drop the body
  // as food near the camera and hand the snake on: a computer snake to the population for reuse
  // (outside battle mode) or out of the match; the player's to the result page or the continue
  // offer. A second call, or the player's while the match says it cannot die, does nothing.
  void DeathRoutine();
  void delaydieing();
  void resetMe();
  void GetARandomTemplate();
  void ShowPlayerName();
  void ShowDirectionArrowObj();
  void HideDirectionArrowObj();

  void awake() override;
  void start() override;
  void lateUpdate() override;

 private:
  void recordHeadPath();
  void rebuildVisibilityFlags(bool moveToHead);
  void trimRing();
  [[nodiscard]] int firstFollowSlot() const noexcept;
  [[nodiscard]] platform::Transform* headModel() const;
};
