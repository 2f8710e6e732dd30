/*
 * Runs a match snake's body: points set the wanted part count, and the body is grown or cut toward
 * it. Each late update adds at most one segment, samples the head's local position into a ring of
 * slots, then moves the body. On camera the segments step along the ring; off camera one segment
 * at a time is dropped on the newest sample. The piece list and the visibility flags share their
 * indices, with the head at 0, while the ring has no slot for the head, so code that cuts the body
 * must then rebuild the flags and trim the ring.
 */
#include "snake/Snake.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/PrefKeys.h"
#include "snake/ExtensionsKorvane.h"
#include "snake/Piece.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"
#include "snake/SnakeSteering.h"
#include "snake/SnakeVisibleCodeMover.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr int kPlayerHudLayer = 5;                     // the head's third child of the player's snake
constexpr Vector3 kParkingPlace{5000.0f, 0.0f, 0.0f};  // removed segments wait here, inactive
constexpr int kQualityRaisePoints = 4000;
constexpr int kFreezeAbovePoints = 2500;  // scale, spacing and turn rate stop changing above this

Piece* pieceOf(Transform* t) { return t ? t->gameObject().getComponent<Piece>() : nullptr; }

SnakeVisibleCodeMover* reporterOf(Piece* p) { return p ? p->mySnakeVisible.get() : nullptr; }

// Look rotation along d with world up: yaw, then pitch, from unnormalised half-angle
// quaternions instead of a basis-to-quaternion conversion. A level d (the settled body) needs
// the yaw alone. The follow loop turns every segment every frame.
Quaternion lookAlong(Vector3 d) noexcept {
  const float hh = d.x * d.x + d.z * d.z;
  if (hh < 1e-12f) return Quaternion::lookRotation(d, Vector3::up());  // vertical
  const float h = std::sqrt(hh);
  // The half angle comes from tan(yaw / 2) = x / (h + z), so no trigonometry is needed: d = (1, 0,
  // 0) gives a = 1 and b = 1, normalised to 0.707 each, a quarter turn.
  float a = d.x, b = h + d.z;            // yaw: (0, a, 0, b)
  if (a == 0.0f && b == 0.0f) a = 1.0f;  // straight along -z: a half turn
  if (d.y == 0.0f) {
    const float inv = 1.0f / std::sqrt(a * a + b * b);
    return {0.0f, a * inv, 0.0f, b * inv};
  }
  // The same half-angle form gives the pitch; the result is yaw times pitch, multiplied out.
  const float len = std::sqrt(hh + d.y * d.y);
  const float c = -d.y, e = len + h;  // pitch: (c, 0, 0, e)
  const float inv = 1.0f / std::sqrt((a * a + b * b) * (c * c + e * e));
  return {b * c * inv, a * e * inv, -a * c * inv, b * e * inv};
}

// Vector3::moveTowards with one division.
Vector3 stepToward(Vector3 current, Vector3 target, float maxDelta) noexcept {
  const Vector3 d = target - current;
  const float sq = d.sqrMagnitude();
  // A zero distance must return here, or the line below would divide by zero. With 5 to go and a
  // maxDelta of 2, the step is 2 / 5 of d.
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + d * (maxDelta / std::sqrt(sq));
}

// The bar clamps: the charge may end a hair outside 0..1.
void showBoosterCharge(const SnakeMatch* match, double charge) {
  if (platform::Image* bar = match ? match->boosterFillBar.get() : nullptr)
    bar->setFillAmount(static_cast<float>(charge));
}

}  // namespace

Transform* Snake::headModel() const {
  const ::SnakeHead* head = SnakeHead.get();
  GameObject* model = head ? head->snakeHeadObj.get() : nullptr;
  return model ? &model->transform() : nullptr;
}

// ---- set-up -----------------------------------------------------------------------------

void Snake::awake() {
  ::SnakeHead* head = SnakeHead.get();
  if (!head) {
    platform::logError("Snake '%s': no head; the snake stays still", gameObject().name().c_str());
    return;
  }
  snakePieces.clear();
  snakePieces.push_back(&head->transform());
  cacheCountPieces = 1;

  const SnakeMatch* match = SnakeMatch::current.get();
  if (isPlayer) {
    spintFillerCount = 0.0;
    showBoosterCharge(match, 0.0);
    if (match && !match->myPlayerSpawnPoses.empty()) {
      const int i = platform::Random::range(0, static_cast<int>(match->myPlayerSpawnPoses.size()));
      randomSpawnCircle = match->myPlayerSpawnPoses[static_cast<std::size_t>(i)];
      if (Transform* spawn = randomSpawnCircle.get()) transform().setPosition(spawn->position());
    }
  }

  myHeadTrans = &head->transform();
  myVisiblePointsMover.clear();
  if (Transform* model = headModel()) {
    if (auto* r = model->gameObject().getComponent<SnakeVisibleCodeMover>()) {
      r->mySnake = this;
      r->myPieceIndex = 0;
    }
  }
  myVisiblePointsMover.push_back(false);

  // A delta of 0 still lifts the points to startingPoints and works out the part count, which
  // lateUpdate then grows the body toward.
  addPointsOnFoodForPlayer(0);
  HideDirectionArrowObj();
}

void Snake::start() {
  SnakeMatch* match = SnakeMatch::current.get();
  ::SnakeHead* head = SnakeHead.get();
  if (!match || !head) return;

  // The head model's depth gives the first spacing; the first added segment replaces it.
  Transform* model = headModel();
  const auto* modelRenderer = model ? model->gameObject().getComponent<platform::Renderer>() : nullptr;
  const float d = modelRenderer ? 2.0f * modelRenderer->worldBoundsRadius() : 0.0f;
  // This is a third of d: a bounds radius of 1.5 gives d = 3 and a spacing of 1.
  pieceDistance = d - d / 1.5f;

  const int layer = gameObject().layer();
  if (model) {
    ExtensionsKorvane::SetLayer(model->gameObject(), layer, true);
    if (Transform* p = model->parent()) ExtensionsKorvane::SetLayer(p->gameObject(), layer, true);
  }
  ExtensionsKorvane::SetLayer(head->gameObject(), layer, true);
  // Must follow the subtree assignment above, which would overwrite this child's layer.
  if (isPlayer && head->transform().childCount() > 2)
    head->transform().child(2)->gameObject().setLayer(kPlayerHudLayer);

  isEnableMovement = true;
  isCollideWithObstacle = false;
  originalSpeedMultiplier = speedMultiplier;
  isPlayer = head->IsPlayer;

  if (isPlayer) {
    if (Snake* other = player.get(); other && other != this)
      platform::logError("Snake: a second player's snake '%s' replaces '%s'", gameObject().name().c_str(),
                         other->gameObject().name().c_str());
    player = this;
    isSnakeInCame = true;
  }

  gameObject().setName(isPlayer ? std::string("MyPlayer") : playerName);
  // The match lists it (and gives the player a big start when one was bought), the population
  // decides whether it hunts the player.
  match->raise(SnakeMatch::News::Joined, *this);
}

// ---- points and growth ------------------------------------------------------------------

void Snake::addPointsOnFoodForPlayer(int delta) {
  // Remembers the first grant made from 0 points, so that resetMe can make it again.
  if (delta != 0 && points == 0) myPreviousPointsWhenInited = delta;
  // startingPoints is the floor: if it is 250, 300 points and a delta of -100 leave 250. A gain
  // only raises the part count and leaves the growing to lateUpdate; a loss cuts the body at once.
  points = std::max(points + delta, startingPoints);
  snakePartsBasedOnFood = partsForPoints(points);
  if (delta < 0) removeMyPartsTillHere();
}

// Only chooses and stores a spawn circle; unlike awake, it does not move the snake.
void Snake::generatePos() {
  const SnakeMatch* match = SnakeMatch::current.get();
  if (!match || match->myPlayerSpawnPoses.empty()) return;
  const int i = platform::Random::range(0, static_cast<int>(match->myPlayerSpawnPoses.size()));
  randomSpawnCircle = match->myPlayerSpawnPoses[static_cast<std::size_t>(i)];
}

void Snake::AddNewPart() {
  if (snakePieces.empty()) return;
  Transform* last = snakePieces.back();
  const Vector3 at = last->position();

  GameObject* obj = nullptr;
  while (!obj && !freePieces.empty()) {
    obj = freePieces.front().get();  // a pooled segment destroyed meanwhile is skipped
    freePieces.erase(freePieces.begin());
  }
  if (!obj) {
    const platform::Template& t = cacheCountPieces == 1 ? snakeFirstPieceTemplate
                                                        : (isPlayer ? snakePartPlayerTemplate : snakePartTemplate);
    if (!t) {
      platform::logError("Snake '%s': no segment template", gameObject().name().c_str());
      return;
    }
    obj = &gameObject().engine().instantiate(t, at, Quaternion::identity());
  }
  Piece* piece = obj->getComponent<Piece>();
  if (!piece) {
    platform::logError("Snake '%s': segment '%s' has no Piece", gameObject().name().c_str(), obj->name().c_str());
    return;
  }

  if (isPlayer && points > kQualityRaisePoints)
    if (auto* render = gameObject().engine().findModule<platform::RenderModule>();
        render && render->qualityLevel() == 1)
      render->setQualityLevel(2);

  // A pooled segment comes from the parking place, so it is moved before it is activated, or it
  // would become active out there.
  obj->transform().setPosition(at);
  obj->setActive(true);
  ExtensionsKorvane::SetLayer(*obj, gameObject().layer(), true);

  const int before = static_cast<int>(snakePieces.size());
  // Integer division: 10 pieces give 10 / 5 + 3 = 5 and an offset of 0.35 / 5 = 0.07. Both must be
  // set before the scalePiece pass, which covers the whole body because the tapered ends shift
  // with its length.
  scalablePiecesCount = before / 5 + 3;
  scaleAdjustOffset = 0.35f / static_cast<float>(scalablePiecesCount);

  snakePieces.push_back(&obj->transform());
  const int index = before;
  obj->setName("piece" + std::to_string(index));
  piece->InitializePiece(index, *this);

  cacheCountPieces = static_cast<int>(snakePieces.size());
  for (std::size_t i = 1; i < snakePieces.size(); ++i)
    if (Piece* p = pieceOf(snakePieces[i])) p->scalePiece();

  myVisiblePointsMover.push_back(false);
  if (SnakeVisibleCodeMover* r = reporterOf(piece)) {
    r->mySnake = this;
    r->myPieceIndex = static_cast<int>(myVisiblePointsMover.size()) - 1;
  }

  tempTotalPoints = points;
  const int p = tempTotalPoints;
  // Above the limit, scale, spacing and turn rate stay as they last were. A step that must run at
  // every size belongs before this return.
  if (p > kFreezeAbovePoints) return;
  // At 1000 points the scale is 0.8 + 0.7 = 1.5, the spacing 1 + 3.05 = 4.05 (integer division)
  // and the turn loss 0.833, so a player turns at 3.667 and other snakes at 2.367.
  referenceScale = 0.8f + 0.0007f * static_cast<float>(p);
  if (myHeadTrans) myHeadTrans->setLocalScale({referenceScale, referenceScale, referenceScale});
  pieceDistance = static_cast<float>(p / 800) + 3.05f;
  const float turnLoss = static_cast<float>(p) / 1200.0f;
  if (isPlayer) {
    rotatingSpeed = (p < 1500 ? 4.5f : 3.3f) - turnLoss;
  } else {
    rotatingSpeed = 3.2f - turnLoss;
  }
}

// ---- per frame --------------------------------------------------------------------------

void Snake::lateUpdate() {
  if (dieing || !myHeadTrans) return;
  ControlSprint();
  if (immediateDieForTesting) {
    immediateDieForTesting = false;
    DeathRoutine();
    return;
  }
  // One slot and one segment per call, so a big gain spreads its cost over many frames. The new
  // slot copies the last one, so no segment is drawn toward an unset position.
  if (static_cast<int>(myPointsPos.size()) < snakePartsBasedOnFood) {
    if (myPointsPos.empty()) {
      myPointsPos.push_back(myHeadTrans->localPosition());
      myPointsRot.push_back(myHeadTrans->rotation());
    } else {
      myPointsPos.push_back(myPointsPos.back());
      myPointsRot.push_back(myPointsRot.back());
    }
    AddNewPart();
  }
  // Sampling comes after growth, which may supply the slot it writes to, and before the follow
  // step, which starts at the newest sample.
  recordHeadPath();
  if (currentIndex >= snakePartsBasedOnFood) currentIndex = 0;
  if (isSnakeInCame) {
    moveSmoothlyToArray();
  } else {
    moveSpeedlyToArray();
  }
}

// Stores the head's place once it is farther than pieceDistance, over x and z, from slot
// tempLastPos. The samples are local because they become the segments' local targets, so head and
// segments must share a parent.
void Snake::recordHeadPath() {
  if (currentIndex >= static_cast<int>(myPointsPos.size())) return;
  tempLastPos = std::max(currentIndex - 1, 0);
  const Vector3 p = myHeadTrans->localPosition();
  if (ExtensionsKorvane::DistanceKvnSuperFast(p, myPointsPos[static_cast<std::size_t>(tempLastPos)]) >
      pieceDistance * pieceDistance) {
    myPointsPos[static_cast<std::size_t>(currentIndex)] = p;
    myPointsRot[static_cast<std::size_t>(currentIndex)] = myHeadTrans->rotation();
    myHeadLastPos = p;
    ++currentIndex;
  }
}

// The newest slot is the one before currentIndex, wrapping to the end: with 10 slots, 4 gives 3
// and 0 gives 9. An empty ring gives -1, so callers must rule that out before indexing.
int Snake::firstFollowSlot() const noexcept {
  const int ringLength = static_cast<int>(myPointsPos.size());
  int a = currentIndex - 1;
  if (a < 0 || a == cacheCountPieces || a >= ringLength) a = ringLength - 1;
  return a;
}

void Snake::moveSmoothlyToArray() {
  int a = firstFollowSlot();
  myHeadSpeedForOneFrame = speed * platform::Time::deltaTime();
  const int ringLength = static_cast<int>(myPointsPos.size());
  if (cacheCountPieces < 2 || ringLength == 0) return;
  const float maxStep = myHeadSpeedForOneFrame * speedf * static_cast<float>(speedMultiplier);

  // Segments are children of the root: their world values follow from the root's, read once.
  const Transform& root = transform();
  const Vector3 rootPos = root.position();
  const Quaternion rootRot = root.rotation();
  const Quaternion rootRotInv = rootRot.inverse();
  const Vector3 rootScale = root.lossyScale();
  const bool plainRoot = rootRot.x == 0.0f && rootRot.y == 0.0f && rootRot.z == 0.0f && rootScale.x == 1.0f &&
                         rootScale.y == 1.0f && rootScale.z == 1.0f;

  Vector3 front = snakePieces[0]->position();
  const Vector3* ring = myPointsPos.data();
  Transform* const* pieces = snakePieces.data();
  // Segment 1 aims at the newest slot and each later one at the slot before: with 4 slots and a =
  // 1, the segments aim at slots 1, 0, 3, 2.
  for (int i = 1; i < cacheCountPieces; ++i) {
    Transform* t = pieces[i];
    const Vector3 local = stepToward(t->localPosition(), ring[a], maxStep);
    const Vector3 world = plainRoot ? rootPos + local : rootPos + rootRot * Vector3::scale(rootScale, local);
    const Vector3 d = front - world;
    // Two pieces on one spot give no direction, so the segment keeps its rotation.
    if (d.sqrMagnitude() < 1e-10f) {
      t->setLocalPosition(local);
    } else {
      const Quaternion look = lookAlong(d);
      t->setLocalPositionAndRotation(local, plainRoot ? look : rootRotInv * look);
    }
    // The next segment must face this one's new place, not the one it just left.
    front = world;
    if (--a < 0) a = ringLength - 1;
  }
}

// The cheap follow: each new head sample takes one segment, in turn, and a frame without a new
// sample moves nothing. With three pieces the turns run 1, 2, 1, 2, as the wrap skips the head in
// slot 0. Rotations are left alone.
void Snake::moveSpeedlyToArray() {
  if (dieing || currentPieceForMove >= cacheCountPieces || myHeadLastPos == lastSetPos) return;
  lastSetPos = myHeadLastPos;
  snakePieces[static_cast<std::size_t>(currentPieceForMove)]->setLocalPosition(lastSetPos);
  if (++currentPieceForMove >= cacheCountPieces) currentPieceForMove = 1;
}

// Puts every segment at once on the slot moveSmoothlyToArray would step it toward, undoing the
// mixed order moveSpeedlyToArray leaves. The ring holds local positions but world rotations, hence
// the two kinds of setter.
void Snake::resetBeforeSmooth() {
  const int ringLength = static_cast<int>(myPointsPos.size());
  if (ringLength == 0) return;
  int a = firstFollowSlot();
  for (int i = 1; i < cacheCountPieces; ++i) {
    Transform* t = snakePieces[static_cast<std::size_t>(i)];
    t->setLocalPosition(myPointsPos[static_cast<std::size_t>(a)]);
    t->setRotation(myPointsRot[static_cast<std::size_t>(a)]);
    t->gameObject().setActive(true);
    if (--a < 0) a = ringLength - 1;
  }
}

// ---- sprint and shrinking ---------------------------------------------------------------

void Snake::ControlSprint() {
  if (!isPlayer) {
    const SnakeSteering* ai = aiModule.get();
    speedMultiplier = ai && ai->sprint ? originalSpeedMultiplier : 1;
    return;
  }
  const SnakeMatch* match = SnakeMatch::current.get();
  platform::AudioSource* sound = match ? match->playerBoosterSound.get() : nullptr;
  if (platform::Input::getButton("Jump")) {
    // The test comes before the drain, so the charge can end just below 0. Holding the button on
    // an empty charge returns before the refill, so it must be released to recharge.
    if (spintFillerCount > 0.0) {
      speedMultiplier = originalSpeedMultiplier;
      spintFillerCount -= kSprintDrainPerFrame;
      if (sound && !sound->isPlaying()) sound->play();
      showBoosterCharge(match, spintFillerCount);
    } else {
      speedMultiplier = 1;
      if (sound && sound->isPlaying()) sound->stop();
    }
    return;
  }
  speedMultiplier = 1;
  if (spintFillerCount < 1.0) {
    spintFillerCount += kSprintRefillPerFrame;
    showBoosterCharge(match, spintFillerCount);
    if (sound && sound->isPlaying()) sound->stop();
  }
}

// Moves the tail segment to the pool. Neither the flags nor the ring are touched, so callers must
// follow with rebuildVisibilityFlags and trimRing.
void Snake::RemovePart() {
  if (snakePieces.size() < 2) return;  // the head stays
  Transform* tail = snakePieces.back();
  GameObject& obj = tail->gameObject();
  freePieces.emplace_back(&obj);
  snakePieces.pop_back();
  cacheCountPieces = static_cast<int>(snakePieces.size());

  tail->setParent(nullptr, true);
  obj.setActive(false);
  tail->setPosition(kParkingPlace);
  if (Piece* p = obj.getComponent<Piece>())
    if (GameObject* body = p->snakeBody.get())
      if (auto* mesh = body->getComponent<platform::MeshRenderer>()) mesh->material.reset();
}

void Snake::rebuildVisibilityFlags(bool moveToHead) {
  myVisiblePointsMover.clear();
  myVisiblePointsMover.push_back(false);
  const Vector3 headWorld = myHeadTrans ? myHeadTrans->position() : Vector3::zero();
  for (std::size_t i = 1; i < snakePieces.size(); ++i) {
    Piece* p = pieceOf(snakePieces[i]);
    if (p) p->scalePiece();
    if (moveToHead) snakePieces[i]->setPosition(headWorld);
    // A flag is pushed even for a piece without a reporter, or the later indices would slip.
    myVisiblePointsMover.push_back(false);
    if (SnakeVisibleCodeMover* r = reporterOf(p)) {
      if (moveToHead) r->mySnake = this;
      r->myPieceIndex = static_cast<int>(i);
    }
  }
}

// Leaves the ring one slot shorter than the part count, as the head needs none: 10 parts keep 9
// slots. Being one short, the ring gets a slot, and the body a segment, in the next lateUpdate
// that reaches the growth step.
void Snake::trimRing() {
  const int t = std::max(snakePartsBasedOnFood - 1, 0);
  if (t < static_cast<int>(myPointsPos.size())) {
    myPointsPos.resize(static_cast<std::size_t>(t));
    myPointsRot.resize(static_cast<std::size_t>(t));
  }
}

// The loop's size test matters: RemovePart does nothing once only the head is left, so a part
// count below 1 would loop forever.
void Snake::removeMyPartsTillHere() {
  while (snakePartsBasedOnFood < static_cast<int>(snakePieces.size()) && snakePieces.size() > 1) RemovePart();
  rebuildVisibilityFlags(false);
  trimRing();
  cacheCountPieces = static_cast<int>(snakePieces.size());
}

// ---- death and reset --------------------------------------------------------------------

void Snake::DeathRoutine() {
  if (dieing) return;
  SnakeMatch* match = SnakeMatch::current.get();
  if (isPlayer && match && match->playerCannotDie()) return;
  // Set before the news goes out, so a listener that calls DeathRoutine again causes no second
  // one.
  dieing = true;
  if (match) match->raise(SnakeMatch::News::Died, *this);
}

void Snake::delaydieing() { dieing = false; }

// Restarts the snake from its remembered first grant. Clearing the points makes that grant count
// as the first again; a gain does not cut the body, so the loop below does.
void Snake::resetMe() {
  const int p = myPreviousPointsWhenInited;
  points = 0;
  currentIndex = 0;
  addPointsOnFoodForPlayer(p);
  invoke("delaydieing", 1.0f, [this] { delaydieing(); });
  while (snakePartsBasedOnFood < static_cast<int>(snakePieces.size()) && snakePieces.size() > 1) RemovePart();
  // The head goes home first: the segments are then pulled to its new place and the ring is filled
  // with it, or they would chase slots of the old path.
  if (myHeadTrans) myHeadTrans->setLocalPosition(Vector3::zero());
  rebuildVisibilityFlags(true);
  trimRing();
  if (myHeadTrans) {
    std::fill(myPointsPos.begin(), myPointsPos.end(), myHeadTrans->localPosition());
    std::fill(myPointsRot.begin(), myPointsRot.end(), myHeadTrans->rotation());
  }
  cacheCountPieces = static_cast<int>(snakePieces.size());
}

void Snake::GetARandomTemplate() {
  if (isPlayer) return;
  const SnakeMatch* match = SnakeMatch::current.get();
  if (!match) return;
  MaterialIndex = platform::Random::range(0, static_cast<int>(match->snakeMaterials.size()));
}

void Snake::ShowPlayerName() {
  playerName = PrefKeys::myName.get();
  if (platform::Label* label = playerDetails.get()) label->setText(playerName);
}

void Snake::ShowDirectionArrowObj() {
  GameObject* arrow = DirectionArrowObj.get();
  if (!arrow || !myHeadTrans) return;
  // Moved before it is shown, so it does not appear at its old place. It is placed once per call
  // and does not follow the head.
  arrow->transform().setPosition(myHeadTrans->position());
  arrow->setActive(true);
}

void Snake::HideDirectionArrowObj() {
  if (GameObject* arrow = DirectionArrowObj.get()) arrow->setActive(false);
}
