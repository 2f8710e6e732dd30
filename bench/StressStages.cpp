#include "StressStages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "match/BattleModeUI.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"

namespace bench {

using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr double kGiveUpSeconds = 30.0;    // no player's snake by then: the stage cannot run
constexpr double kBigSnakeSettle = 8.0;    // seconds after the set-up before measuring
constexpr double kBigSnakeSeconds = 60.0;  // measured
constexpr double kBeforeGo = 2.0;          // battle: measured from this long before "GO.!"
constexpr double kAfterGo = 20.0;          // to this long after
constexpr double kThreeToGo = 2.7;         // the countdown's "3", "2", "1" 0.9 s apart, then "GO.!"
constexpr double kOverviewRise = 2.5;      // battle: the camera rises over the whole field this long
constexpr double kOverviewSeconds = 7.0;   // and hands back to the follow camera this long after rising began
constexpr double kPageWarmup = 20.0;       // menus: seconds before measuring
constexpr double kPageSeconds = 20.0;      // measured
constexpr float kAxisBound = 0.1f;         // the joystick's bound, as the autopilot keeps to
constexpr float kFreezePoints = 2500.0f;   // where a growing snake's scale and spacing stop changing
constexpr float kInnermostRadius = 15.0f;  // the spiral steers no tighter than this
constexpr int kMostPieces = 4000;
constexpr int kSparePoints = 2500;  // a hundred segments more than the full length

double now() { return platform::Time::unscaledTimeAsDouble(); }

// Grows the snake to `points` at once: its late step would add one segment a frame.
void grow(Snake& s, int points) {
  s.addPointsOnFoodForPlayer(points - s.points);
  for (int i = 0; i < kMostPieces && static_cast<int>(s.myPointsPos.size()) < s.snakePartsBasedOnFood; ++i) {
    s.myPointsPos.push_back(s.myPointsPos.empty() ? s.myHeadTrans->localPosition() : s.myPointsPos.back());
    s.myPointsRot.push_back(s.myPointsRot.empty() ? s.myHeadTrans->rotation() : s.myPointsRot.back());
    s.AddNewPart();
  }
}

// The spiral `phi` radians of travel behind the head: a pitch further out per turn.
Vector3 spiralAt(Vector3 centre, float phi) {
  const float r = kCoilHeadRadius + kCoilPitch * phi / (2.0f * platform::kPi);
  return centre + Vector3{r * std::cos(-phi), 0.0f, r * std::sin(-phi)};
}

// The way the head travels there (toward smaller phi: round counter-clockwise and inward).
Vector3 travelAt(Vector3 centre, float phi) {
  return (spiralAt(centre, phi - 1e-3f) - spiralAt(centre, phi + 1e-3f)).normalized();
}

}  // namespace

const StageTraits* stageNamed(std::string_view name) {
  for (const StageTraits& t : kStages)
    if (name == t.name) return &t;
  return nullptr;
}

const StageTraits& traitsOf(Stage stage) {
  for (const StageTraits& t : kStages)
    if (t.stage == stage) return t;
  return kStages[0];
}

StageDirector& directStage(platform::Engine& engine, Stage stage) {
  auto& d = engine.createObject("StageDirector").addComponent<StageDirector>();
  d.stage = stage;
  return d;
}

double StageDirector::measuredSeconds() const noexcept {
  return from_ < 0.0 ? 0.0 : std::clamp(now() - from_, 0.0, to_ > from_ ? to_ - from_ : 0.0);
}

void StageDirector::measureBetween(double from, double to) {
  const double t = now();
  measuring_ = t >= from && t < to;
  finished_ = t >= to;
}

void StageDirector::update() {
  switch (stage) {
    case Stage::Menu:
    case Stage::SkinPage:
      from_ = kPageWarmup;
      to_ = kPageWarmup + kPageSeconds;
      measureBetween(from_, to_);
      return;
    case Stage::BattleStart: watchBattle(); return;
    case Stage::BigSnake: break;
  }
  Snake* s = Snake::player.get();
  const bool ready = s && s->myHeadTrans && !s->snakePieces.empty() && s->gameObject().activeInHierarchy() &&
                     GameManagerWrendle::instance.get() && GameManagerWrendle::instance->isStartGamePlay;
  if (!setUp_) {
    if (!ready) {
      finished_ = now() > kGiveUpSeconds;
      if (finished_) std::fprintf(stderr, "stage big_snake: no player's snake to grow\n");
      return;
    }
    setUpBigSnake(*s);
    return;
  }
  if (!s) {
    finished_ = true;
    return;
  }
  steerBigSnake(*s);
  measureBetween(from_, to_);
}

void StageDirector::setUpBigSnake(Snake& s) {
  setUp_ = true;
  GameManagerWrendle::instance->IwontDie = true;
  // Through the size where growth stops changing the scale and spacing, as a snake that ate its
  // way there did, then on to the full length.
  grow(s, static_cast<int>(kFreezePoints));
  // A spare stock past the full length, as the match stocks every snake for its growth: the
  // segments taken off again wait in the snake's free list.
  grow(s, kBigSnakePoints + kSparePoints);
  s.addPointsOnFoodForPlayer(-kSparePoints);

  // The body as if it had coiled inward for a while: the ring from the newest slot back, about a
  // segment spacing apart along the spiral.
  const Vector3 root = s.transform().position();
  const float y = s.myHeadTrans->localPosition().y;
  centre_ = {0.0f, 0.0f, 0.0f};
  auto local = [&](Vector3 world) { return Vector3{world.x - root.x, y, world.z - root.z}; };
  const int n = static_cast<int>(s.myPointsPos.size());
  float phi = 0.5f * s.pieceDistance / kCoilHeadRadius;
  for (int k = n - 1; k >= 0; --k) {
    const auto slot = static_cast<std::size_t>(k);
    s.myPointsPos[slot] = local(spiralAt(centre_, phi));
    s.myPointsRot[slot] = Quaternion::lookRotation(travelAt(centre_, phi), Vector3::up());
    const float r = kCoilHeadRadius + kCoilPitch * phi / (2.0f * platform::kPi);
    phi += s.pieceDistance / std::sqrt(r * r + kCoilPitch * kCoilPitch / (4.0f * platform::kPi * platform::kPi));
  }
  s.currentIndex = 0;
  s.myHeadTrans->setLocalPosition(local(spiralAt(centre_, 0.0f)));
  s.myHeadTrans->setRotation(Quaternion::lookRotation(travelAt(centre_, 0.0f), Vector3::up()));
  s.resetBeforeSmooth();
  targetRadius_ = kCoilHeadRadius;
  readyAt_ = now();
  from_ = readyAt_ + kBigSnakeSettle;
  to_ = from_ + kBigSnakeSeconds;
  std::fprintf(stderr, "stage big_snake: %zu pieces, %d points, ring of %d, spacing %.2f, scale %.2f\n",
               s.snakePieces.size(), s.points, n, static_cast<double>(s.pieceDistance),
               static_cast<double>(s.referenceScale));
}

void StageDirector::steerBigSnake(Snake& s) {
  const Vector3 h = s.myHeadTrans->position();
  const Vector3 d{h.x - centre_.x, 0.0f, h.z - centre_.z};
  const float r = std::max(std::sqrt(d.x * d.x + d.z * d.z), 1e-3f);
  const Vector3 radial{d.x / r, 0.0f, d.z / r};
  const Vector3 tangent{-radial.z, 0.0f, radial.x};
  // The spiral comes a pitch nearer the centre each turn; the head is pulled back onto it.
  const float travel = s.speed * static_cast<float>(s.speedMultiplier) * platform::Time::deltaTime();
  targetRadius_ = std::max(kInnermostRadius,
                           targetRadius_ - kCoilPitch * travel / (2.0f * platform::kPi * targetRadius_));
  const float inward = kCoilPitch / (2.0f * platform::kPi * r);
  const float pull = std::clamp((targetRadius_ - r) / kCoilPitch, -1.0f, 1.0f) * 0.5f;
  const Vector3 want = (tangent + radial * (pull - inward)).normalized();
  if (auto* input = gameObject().engine().findModule<platform::InputModule>()) {
    input->setVirtualAxis("Horizontal", want.x * kAxisBound);
    input->setVirtualAxis("Vertical", want.z * kAxisBound);
  }
}

void StageDirector::watchBattle() {
  if (GameManagerWrendle* gm = GameManagerWrendle::instance.get()) gm->IwontDie = true;
  const BattleModeUI* ui = BattleModeUI::instance.get();
  if (!ui) {
    finished_ = now() > kGiveUpSeconds;
    return;
  }
  if (threeAt_ < 0.0 && ui->count <= 3) {
    threeAt_ = now();
    from_ = threeAt_ + kThreeToGo - kBeforeGo;
    to_ = threeAt_ + kThreeToGo + kAfterGo;
  }
  if (threeAt_ < 0.0) return;
  measureBetween(from_, to_);
  overlookField();
}

void StageDirector::overlookField() {
  CameraManager* follow = CameraManager::mee.get();
  const Population* population = Population::instance.get();
  if (!follow || !population) return;
  const double t = now() - from_;
  if (t < 0.0 || t >= kOverviewSeconds) {
    if (!follow->enabled()) follow->setEnabled(true);  // glides back down to the player
    return;
  }
  platform::Transform& cam = follow->transform();
  if (follow->enabled()) {
    follow->setEnabled(false);
    overviewFrom_ = cam.position();
  }
  // High enough that the field's depth fills the view's height (the width has room to spare).
  const platform::Camera* camera = follow->cam.get();
  const float halfFov = 0.5f * (camera ? camera->fieldOfView : 50.0f) * platform::kDeg2Rad;
  const Vector3 top{0.0f, 1.05f * population->RangeZ / std::tan(halfFov), 0.0f};
  const auto k = static_cast<float>(std::clamp(t / kOverviewRise, 0.0, 1.0));
  const float ease = k * k * (3.0f - 2.0f * k);
  cam.setPosition(overviewFrom_ + (top - overviewFrom_) * ease);
}

}  // namespace bench
