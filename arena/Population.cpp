#include "arena/Population.h"

#include "match/GameManagerWrendle.h"

void Population::resetStatics() { instance.reset(); }

void Population::awake() {
  instance = this;
  RangeZ = GameManagerWrendle::isBattleMode ? kBattleRangeZ : kRangeZ;
}
