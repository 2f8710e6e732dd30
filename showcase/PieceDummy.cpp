/*
 * Glides one showcase segment after the piece in front and keeps its turning level.
 * InitializePiece sets the two references, and update does nothing until both resolve.
 */
#include "showcase/PieceDummy.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"
#include "showcase/ShowcaseArea.h"
#include "showcase/snakeDummy.h"

using platform::Transform;
using platform::Vector3;

void PieceDummy::InitializePiece(int index, snakeDummy& snake) {
  PieceIndex = index;
  snakeParameters = &snake;
  transform().setParent(&snake.transform(), true);
  // An index outside 1..size leaves the reference as it was.
  if (index >= 1 && index <= static_cast<int>(snake.snakePieces.size()))
    reference = snake.snakePieces[static_cast<std::size_t>(index - 1)];
}

void PieceDummy::start() {
  if (!isSkinPageScene(gameObject().engine().scenes().activeSceneName())) pieceDistanceOffset = 0.0f;
}

void PieceDummy::update() {
  const Transform* ref = reference.get();
  const snakeDummy* snake = snakeParameters.get();
  if (!ref || !snake) return;
  Transform& t = transform();
  const float rootScale = snake->transform().localScale().x;
  const Vector3 own = t.position();
  const Vector3 front = ref->position();
  const Vector3 forward = ref->forward();
  referencePosition = front - forward * (pieceDistanceOffset * rootScale);
  referencePosition.y = own.y;
  const Vector3 next = Vector3::lerp(own, referencePosition, platform::Time::deltaTime() * kFollowRate);
  // The facing point lies one root scale behind the front piece: at scale 2 the skin page's target
  // is 2.6 behind and this point 2, so a settled segment still has 0.6 to look along.
  Vector3 look = front - forward * rootScale - next;
  look.y = 0.0f;
  if (look.sqrMagnitude() > 0.0f) {
    t.setPositionAndRotation(next, platform::Quaternion::lookRotation(look));
  } else {
    t.setPosition(next);
  }
}
