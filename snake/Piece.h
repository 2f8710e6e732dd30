#pragma once
// One body segment: attaches itself to its snake, starts just behind the piece in front, takes
// the skin material of its index and sets its width/height/length so the body tapers at both
// ends. Parked in its snake's pool when removed and reused with a new index.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class Snake;
class SnakeVisibleCodeMover;

class Piece : public platform::Component {
 public:
  int PieceIndex = 0;  // index in the snake's pieces; 1 = first segment behind the head
  platform::Ref<Snake> snakeParameters;
  platform::Ref<platform::Transform> reference;   // the piece in front
  float pieceDistanceOffset = 1.2f;               // initial gap behind the piece in front, in root x scales
  float pieceYDistanceOffset = 0.01f;             // initial drop below the piece in front
  platform::Ref<platform::GameObject> snakeBody;  // the model: mesh renderer and reporter
  platform::Ref<SnakeVisibleCodeMover> mySnakeVisible;
  float increaseScaleValue = 1.1f;  // width factor of the middle segments
  platform::Ref<platform::Transform> referenceTransform;

  void InitializePiece(int index, Snake& snake);
  void SetColorBasedOnTemplate();
  // Local scale from the snake's current numbers: x width, y height, z length.
  void scalePiece();

  void awake() override;
};
