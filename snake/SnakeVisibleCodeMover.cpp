/*
 * Keeps one visibility flag per piece and derives isSnakeInCame from them.
 */
#include "snake/SnakeVisibleCodeMover.h"

#include "snake/Snake.h"

namespace {
// The flag this reporter owns, or null when reports are ignored.
Snake* reportingSnake(const SnakeVisibleCodeMover& r) {
  Snake* s = r.mySnake.get();
  if (!s || s->isPlayer) return nullptr;
  if (r.myPieceIndex < 0 || r.myPieceIndex >= static_cast<int>(s->myVisiblePointsMover.size())) return nullptr;
  return s;
}
}  // namespace

void SnakeVisibleCodeMover::onBecameVisible() {
  Snake* s = reportingSnake(*this);
  if (!s) return;
  // Must precede setting isSnakeInCame: only the first piece seen puts the segments back on their
  // path points before smooth following resumes.
  if (!s->isSnakeInCame) s->resetBeforeSmooth();
  s->isSnakeInCame = true;
  s->myVisiblePointsMover[static_cast<std::size_t>(myPieceIndex)] = true;
}

void SnakeVisibleCodeMover::onBecameInvisible() {
  Snake* s = reportingSnake(*this);
  if (!s) return;
  s->myVisiblePointsMover[static_cast<std::size_t>(myPieceIndex)] = false;
  // This piece's flag is already cleared, so any flag still set belongs to another visible piece.
  for (bool seen : s->myVisiblePointsMover)
    if (seen) return;
  s->isSnakeInCame = false;
}
