/*
 * Fills the arena with computer snakes and, outside battle mode, brings dead ones back. Every
 * spawn picks a place in randomSpawnCircle, either at random or on the battle grid, and then
 * spawnSnakeWithNewPos reuses a queued dead snake or has createSnake take a parked copy or build
 * one. In battle mode one routine lets snakes in over time while a second builds the coming ones
 * ahead as inactive copies in parkedSnakes. awake has to run before start, because the grid's
 * first position is derived from the RangeZ it sets.
 */
#include "arena/Population.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "arena/AI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"

using platform::Collider;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr int kSpareLayerA = 1;
constexpr int kSpareLayerB = 2;
constexpr int kNoLayerLeft = 0;
constexpr int kHunterShareOffset = 10;  // every match but the one presented as online has more hunters
constexpr float kFirstRowX = 100.0f;    // the battle grid's first row starts further in
constexpr float kRowX = 30.0f;
constexpr float kFirstRowZ = 30.0f;
constexpr std::int32_t kBattlePoints = 200;
constexpr float kBattleMinWait = 0.3f;
constexpr std::size_t kVolumesBesidesSegments = 2;  // a snake's head and its sense volume
constexpr std::size_t kRoutinesBesidesSnakes = 8;   // the countdown's and the overlay's
constexpr std::size_t kComponentsPerVolume = 4;     // a segment: volume, mesh, mover, piece
constexpr int kRespawnMinPoints = 250;              // asked of a respawn; a reused snake ignores it
constexpr int kRespawnMaxPoints = 499;

struct PointRange {
  std::int32_t min, max;  // inclusive
};
constexpr PointRange kSmallPoints{200, 499};
constexpr PointRange kMediumPoints{500, 699};
constexpr PointRange kBigPoints{3500, 4999};

// The integer range leaves out its upper bound, so one is added: kSmallPoints draws from 200 up to
// and including 499.
std::int32_t draw(PointRange r) { return platform::Random::range(r.min, r.max + 1); }

}  // namespace

void Population::awake() {
  instance = this;
  freeLayerIndex.push_back(kSpareLayerA);
  freeLayerIndex.push_back(kSpareLayerB);
  const bool presentedOnline = isOfflineMode && isForceOfflineMode;
  // A basic share of 20 becomes 30 here unless both offline flags are set.
  attackingPercentage = presentedOnline ? basicAttackingPercentage : basicAttackingPercentage + kHunterShareOffset;
  RangeZ = isBattleMode ? kBattleRangeZ : kRangeZ;
}

void Population::start() {
  posX = kFirstRowX - RangeX;
  posZ = kFirstRowZ - RangeZ;
  if (isBattleMode) small = 49;
  // The total is held at zero or more before the cast, since a negative value would turn into a
  // huge unsigned size.
  freeSnakesToSpawn.reserve(static_cast<std::size_t>(std::max(small + medium + big, 0)) +
                            1);  // no growth as snakes die
  if (isStopPopulation) return;
  SpawnPopulation();
}

void Population::SpawnPopulation() {
  if (!snakeTemplate) {
    platform::logError("Population: no snakeTemplate; only dead snakes can come back");
  } else if (isBattleMode) {
    // A routine runs at once up to its first wait, so the first half and one late arrival are in
    // before the parking routine starts.
    startCoroutine(SpawnSnakeBattleMode());
    startCoroutine(parkBattleArrivals());
  } else {
    for (std::int32_t i = 0; i < small; ++i) SpawnSnake(draw(kSmallPoints));
    for (std::int32_t i = 0; i < medium; ++i) SpawnSnake(draw(kMediumPoints));
    for (std::int32_t i = 0; i < big; ++i) SpawnSnake(draw(kBigPoints));
    // Their attack routines start a few seconds into play: room for them now.
    if (const Snake* last = lastSpawned_.get())
      if (AI* ai = last->gameObject().getComponentInChildren<AI>(true)) {
        std::vector<platform::Routine> routines;
        const auto n = static_cast<std::size_t>(std::max(small + medium + big, 0));
        routines.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) ai->makeRoutinesAhead(routines);
        gameObject().engine().routines().reserve(routines.size() + kRoutinesBesidesSnakes);
      }
  }
  // Set whichever branch ran, also while battle arrivals are still to come; from now on computer
  // snakes get points for food.
  Snake::all_AIs_Mine = true;
}

void Population::SpawnSnake(std::int32_t points) {
  posCheckCount = 0;
  if (isBattleMode) {
    generateBattlePos(points, snakeIndex);
    ++snakeIndex;
  } else {
    generatePos(points);
  }
}

// Draws places until one is acceptable. A place is refused only when a player volume overlaps the
// clearance sphere and the camera is also within that distance in the x-z plane, so a player
// volume near the place does not block it while the camera is farther off. After
// kMaxRejectedPlaces refusals the next draw is taken however close it is: a limit of 3 allows 4
// draws, which ends the loop even in a crowded arena.
void Population::generatePos(std::int32_t points) {
  const platform::Camera* camera = platform::Camera::main();
  for (;;) {
    const float x = platform::Random::range(-RangeX, RangeX);
    const float z = platform::Random::range(-RangeZ, RangeZ);
    randomSpawnCircle = {x, 0.0f, z};

    // Clears the previous draw's hit, which would otherwise still count when this sphere finds
    // nothing.
    hitBuffer[0].reset();
    Collider* found[1] = {nullptr};
    if (platform::Physics::overlapSphere(randomSpawnCircle, kPlayerClearance, std::span<Collider*>(found),
                                         onlyPlayerMask) > 0)
      hitBuffer[0] = found[0];

    bool tooClose = false;
    if (hitBuffer[0] && camera) {
      const Vector3 c = camera->transform().position();
      const float dx = c.x - randomSpawnCircle.x;
      const float dz = c.z - randomSpawnCircle.z;
      tooClose = dx * dx + dz * dz <= kPlayerClearance * kPlayerClearance;
    }
    if (!tooClose || posCheckCount >= kMaxRejectedPlaces) break;
    ++posCheckCount;
  }
  spawnSnakeWithNewPos(points);
}

// Walks the grid along x: an index that is a multiple of kBattleRowLength starts a new row 30
// units inside the low x edge, and other snakes continue one GapX further. The jitter is applied
// to the drawn point only, so it does not add up along the row.
void Population::generateBattlePos(std::int32_t points, std::int32_t index) {
  if (index % kBattleRowLength == 0) {
    posX = kRowX - RangeX;
    posZ += GapZ;
  }
  const float x = platform::Random::range(posX - kBattleJitter, posX + kBattleJitter);
  const float z = platform::Random::range(posZ - kBattleJitter, posZ + kBattleJitter);
  randomSpawnCircle = {x, 0.0f, z};
  posX += GapX;
  spawnSnakeWithNewPos(points);
}

GameObject* Population::buildInactiveSnake() {
  platform::Engine& engine = gameObject().engine();
  engine.beginBuild();
  GameObject& root = engine.instantiate(snakeTemplate);
  // Switched off before the bracket closes, because awake is deferred only until then; the copy
  // then wakes when createSnake activates it with its values in.
  root.setActive(false);
  engine.endBuild();
  const Snake* snake = root.getComponent<Snake>();
  if (!snake || !snake->SnakeHead) {
    platform::logError("Population: a copy of \"%s\" has no Snake with a head; it is removed",
                       snakeTemplate.name.c_str());
    engine.destroyImmediate(root);
    return nullptr;
  }
  return &root;
}

Snake* Population::createSnake(std::int32_t points) {
  if (!snakeTemplate) {
    platform::logError("Population: no snakeTemplate; no snake is made");
    return nullptr;
  }
  // The copy is held inactive until its spawn values are in, so that its creation steps run on
  // them: the first points it is given are then the points it is remembered with.
  GameObject* built = nullptr;
  while (!built && !parkedSnakes.empty()) {
    built = parkedSnakes.front().get();  // a parked copy destroyed meanwhile is skipped
    parkedSnakes.erase(parkedSnakes.begin());
  }
  if (!built) built = buildInactiveSnake();
  if (!built) return nullptr;
  GameObject& root = *built;
  Snake* snake = root.getComponent<Snake>();
  ::SnakeHead* head = snake ? snake->SnakeHead.get() : nullptr;
  if (!head) return nullptr;
  SetAvailbleLayerToMySnake(*snake);
  root.transform().setPosition(randomSpawnCircle);
  snake->addPointsOnFoodForPlayer(points);
  snake->isPlayer = false;
  head->IsPlayer = false;
  snake->thisSnakeIsPhotonAI = true;
  root.setActive(true);
  return snake;
}

void Population::spawnSnakeWithNewPos(std::int32_t points) {
  Snake* snake = nullptr;
  while (!snake && !freeSnakesToSpawn.empty()) {
    snake = freeSnakesToSpawn.front().get();  // a queued snake destroyed meanwhile is skipped
    freeSnakesToSpawn.erase(freeSnakesToSpawn.begin());
    if (snake) {
      // A reused snake comes back with the points it was first created with, not `points`.
      snake->resetMe();
      snake->transform().setPosition(randomSpawnCircle);
    }
  }
  if (!snake) snake = createSnake(points);
  if (!snake) return;

  lastSpawned_ = snake;
  snake->GetARandomTemplate();
  if (::SnakeHead* head = snake->SnakeHead.get()) head->SetColorBasedOnTemplate();
  for (std::size_t i = 1; i < snake->snakePieces.size(); ++i)
    if (Piece* piece = snake->snakePieces[i]->gameObject().getComponent<Piece>())
      piece->InitializePiece(static_cast<int>(i), *snake);
  nameSnake(*snake);
}

void Population::nameSnake(Snake& snake) {
  const bool online = isForceOfflineMode;
  const std::vector<std::string>& names = online ? AIOnlinePlayrNames : AIOfflinePlayrNames;
  ++AIPlayerNameIndex;
  // With 3 names the index runs 0, 1, 2 and then back to 0. The size is cast before subtracting,
  // so an empty list compares against -1 rather than a huge unsigned value.
  if (AIPlayerNameIndex > static_cast<std::int32_t>(names.size()) - 1) AIPlayerNameIndex = 0;
  if (names.empty()) return;
  snake.playerName = names[static_cast<std::size_t>(AIPlayerNameIndex)];
  platform::Label* label = snake.playerDetails.get();
  if (!label) return;
  if (!online) {
    label->setText(snake.playerName);
    return;
  }
  char text[96];  // the label of online play: the name, two spaces and the points
  // A name too long for the buffer is cut, which can drop the points, but the text stays
  // terminated.
  std::snprintf(text, sizeof text, "%s  %d", snake.playerName.c_str(), snake.points);
  label->setText(text);
}

void Population::onSnakeJoined(Snake& snake) {
  ++snakesIndex;
  const int pct = attackingPercentage;
  // Integer division turns the share into a spacing between hunters: 30 gives 3, so every third
  // arrival; 40 gives 2, which is half of them; above 50 gives 1. Shares outside 1 to 100 give 0,
  // meaning none, and avoid a division by zero. The player advances the count but is not made a
  // hunter.
  const int step = pct > 0 && pct <= 100 ? 100 / pct : 0;
  if (step != 0 && snakesIndex % step == 0 && !snake.isPlayer)
    if (SnakeSteering* steering = snake.aiModule.get())
      if (AI* ai = steering->gameObject().getComponent<AI>()) ai->isAttackingPlayer = true;
}

void Population::onSnakeDied(Snake& snake) {
  if (snake.isPlayer || isBattleMode) return;
  // Queued before the spawn, so with an otherwise empty queue this same snake is the one that
  // returns at once.
  freeSnakesToSpawn.emplace_back(&snake);
  SpawnSnake(platform::Random::range(kRespawnMinPoints, kRespawnMaxPoints + 1));
}

bool Population::isParked(const GameObject& root) const noexcept {
  return std::any_of(parkedSnakes.begin(), parkedSnakes.end(),
                     [&](const platform::Ref<GameObject>& r) { return r.get() == &root; });
}

void Population::SetAvailbleLayerToMySnake(Snake& snakeparams) {
  GameObject& root = snakeparams.gameObject();
  // Runs when createSnake sets up a copy; a snake reused after death does not pass through here,
  // so its return uses up no layer.
  if (snakeLayerIndex <= kLastLayer) {
    root.setLayer(snakeLayerIndex);
    if (::SnakeHead* head = snakeparams.SnakeHead.get()) head->gameObject().setLayer(snakeLayerIndex);
    if (SnakeSteering* ai = snakeparams.aiModule.get()) ai->gameObject().setLayer(snakeLayerIndex);
    ++snakeLayerIndex;
  } else if (!freeLayerIndex.empty()) {
    root.setLayer(freeLayerIndex.front());
    freeLayerIndex.erase(freeLayerIndex.begin());
  } else {
    root.setLayer(kNoLayerLeft);
  }
}

platform::Routine Population::SpawnSnakeBattleMode() {
  for (std::int32_t i = 0; i < small / 2; ++i) SpawnSnake(kBattlePoints);
  const std::int32_t waitTime = platform::Random::range(15, 30);
  // With small at 49, the loop above lets in 49 / 2 = 24 snakes at once and this gives 25,
  // together 49.
  const std::int32_t remaining = small / 2 + 1;
  battleWaitingStarted.invoke(waitTime);
  // The rest arrive one by one, spread over the battle's waiting time.
  const float longestWait = static_cast<float>(waitTime / remaining);
  battleArrivalsLeft = remaining;
  for (std::int32_t i = 0; i < remaining; ++i) {
    // Counted down before the spawn, so parkBattleArrivals sees only the snakes still to come.
    --battleArrivalsLeft;
    SpawnSnake(kBattlePoints);
    co_await platform::wait(platform::Random::range(kBattleMinWait, longestWait));
  }
  // Reached after the wait that follows the last arrival.
  battleFieldComplete.invoke(kBattleWaitAfterField);
}

platform::Routine Population::parkBattleArrivals() {
  co_await platform::nextFrame();
  if (!snakeTemplate || battleArrivalsLeft <= 0) co_return;
  const auto n = static_cast<std::size_t>(battleArrivalsLeft);
  parkedSnakes.reserve(n);
  std::vector<platform::Routine> routines;  // their frames go back to the pool, ready, when dropped
  routines.reserve(2 * n);
  SnakeMatch* match = SnakeMatch::current.get();
  std::size_t volumes = 0;
  AI* anyAi = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* root = buildInactiveSnake();
    // The same template would fail again, so one failure ends the parking; arrivals then fall back
    // to createSnake's own build.
    if (!root) break;
    parkedSnakes.emplace_back(root);
    Snake& snake = *root->getComponent<Snake>();
    if (AI* ai = root->getComponentInChildren<AI>(true)) {
      ai->makeRoutinesAhead(routines);
      anyAi = ai;
    }
    if (match) match->snakeParked.invoke(snake, kBattlePoints);
    // A snake with 40 free pieces counts as 42 volumes, for which 168 hooks are reserved below.
    volumes += snake.freePieces.size() + kVolumesBesidesSegments;
  }
  // The snakes in already start their attack routines over the coming seconds too.
  if (anyAi)
    for (std::int32_t i = 1; i < snakeIndex; ++i) anyAi->makeRoutinesAhead(routines);
  platform::Engine& engine = gameObject().engine();
  engine.routines().reserve(routines.size() + kRoutinesBesidesSnakes);
  engine.reserveHooks(volumes * kComponentsPerVolume);
  if (auto* physics = engine.findModule<platform::PhysicsModule>()) physics->world().reserve(volumes);
}
