/*
 * Joins a segment to its snake, then colours and scales it from the snake's shared numbers.
 * InitializePiece must run again whenever a pooled segment gets a new index, since neighbour,
 * place and material all depend on it. The snake calls scalePiece separately, because each change
 * in length shifts the taper of the whole body.
 */
#include "snake/Piece.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "snake/Snake.h"
#include "snake/SnakeMatch.h"
#include "snake/SnakeVisibleCodeMover.h"

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

void Piece::awake() {
  GameObject* body = snakeBody.get();
  if (!body) return;
  // Reuses a reporter already on the model, so there is no second one.
  SnakeVisibleCodeMover* r = body->getComponent<SnakeVisibleCodeMover>();
  mySnakeVisible = r ? r : &body->addComponent<SnakeVisibleCodeMover>();
}

void Piece::InitializePiece(int index, Snake& snake) {
  PieceIndex = index;
  snakeParameters = &snake;
  Transform& root = snake.transform();
  transform().setParent(&root, true);
  if (index >= 1 && index <= static_cast<int>(snake.snakePieces.size())) {
    Transform* front = snake.snakePieces[static_cast<std::size_t>(index - 1)];
    reference = front;
    referenceTransform = front;
    // With root scale 1 the segment starts 1.2 behind the front piece and 0.01 below it.
    transform().setPosition(front->position() - front->forward() * (pieceDistanceOffset * root.localScale().x) -
                            Vector3::up() * pieceYDistanceOffset);
  }
  SetColorBasedOnTemplate();
}

void Piece::SetColorBasedOnTemplate() {
  const SnakeMatch* match = SnakeMatch::current.get();
  Snake* snake = snakeParameters.get();
  GameObject* body = snakeBody.get();
  if (!match || !snake || !body) return;
  auto* mesh = body->getComponent<platform::MeshRenderer>();
  if (!mesh) return;
  const int k = snake->isPlayer ? match->playerSkin() : snake->MaterialIndex;
  // Even and odd indices draw from two lists, which gives the body its alternating bands. An index
  // outside the list leaves the current material in place.
  const auto& materials = PieceIndex % 2 == 0 ? match->snakeMaterials : match->snakeMaterials2;
  if (k < 0 || k >= static_cast<int>(materials.size())) return;
  mesh->material = materials[static_cast<std::size_t>(k)];
}

void Piece::scalePiece() {
  const Snake* snake = snakeParameters.get();
  if (!snake) return;
  const int i = PieceIndex;
  const int n = static_cast<int>(snake->snakePieces.size());
  const int c = snake->scalablePiecesCount;
  const float s = snake->referenceScale;
  const float a = snake->scaleAdjustOffset;
  const float halfSprint = snake->sprintScaleValue / 2.0f;
  Vector3 scale;
  // Tested first, so in a short snake the head taper wins where both ends overlap. With 21 pieces,
  // c = 7, a = 0.05 and s = 1.15, segment 1 is 0.85 wide and segment 7 the full 1.15.
  if (i <= c) {
    scale = {s - a * static_cast<float>(c - i), s, s + halfSprint};
  } else if (i >= n - c) {
    // In the same snake the tail runs from 1.15 at index 14 down to about 0.29 at index 20.
    scale = {s - static_cast<float>(i - (n - c)) / static_cast<float>(c), s, s + halfSprint};
  } else {
    scale = {s * increaseScaleValue, s, s * increaseScaleValue + halfSprint};
  }
  transform().setLocalScale(scale);
}
