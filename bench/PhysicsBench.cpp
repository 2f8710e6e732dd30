// Trigger physics: our hash-grid world against Box2D 2.4 on the same arena workload.
//
// Workload per scale s: 1500*s resting pellets (radius 0.6), 24*s snakes with 1400*s body
// segments in all (radius 1.5) following their heads' trails, and three sensors per snake (head
// and mouth radius 2, sense radius 10), in a square arena of area 600^2 * s on the x-z plane.
// One step = move every segment and sensor, step the world, read every contact.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "Summary.h"
#include "platform/math/Random.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::PhysicsWorld;
using platform::Random;
using platform::Vector3;
using platform::VolumeId;

constexpr float kStepSeconds = 0.02f;
// 12.5 units per second over 0.02 s gives 0.25 units per step, so the six-step lag below spaces
// body segments 1.5 units apart.
constexpr float kSpeed = 12.5f * kStepSeconds;  // units per step
constexpr int kTrailLag = 6;                    // steps between segments: 1.5 units apart
constexpr std::uint64_t kSeed = 20240611;

struct Workload {
  int pellets;
  int segments;
  int snakes;
  float arenaSide;
};
// The side grows with the square root of the scale, so density stays the same: 600 units at scale
// 1, about 1897 at scale 10. A change in step time between scales then comes from the number of
// volumes and not from crowding.
Workload workloadAt(int scale) {
  return {1500 * scale, 1400 * scale, 24 * scale, 600.0f * std::sqrt(static_cast<float>(scale))};
}

// Deterministic snake motion shared by both engines. Positions only; no physics.
class SnakeMotion {
 public:
  // Reseeds the shared generator, then draws the pellets before the snakes. Two instances built
  // with the same load and seed therefore start identical, as long as the order of draws is kept.
  SnakeMotion(const Workload& load, std::uint64_t seed) : half_(load.arenaSide * 0.5f) {
    Random::seed(seed);
    pellets.reserve(static_cast<std::size_t>(load.pellets));
    for (int i = 0; i < load.pellets; ++i) pellets.push_back(randomPoint(half_));
    // The remainder goes to the first snakes, so the total is exact: 1400 over 24 is 58 each with
    // 8 left, giving 8 snakes of 59 segments and 16 of 58.
    int perSnake = load.segments / load.snakes, extra = load.segments % load.snakes;
    for (int i = 0; i < load.snakes; ++i) {
      Snake s;
      Vector3 p = randomPoint(half_ - 40.0f);
      s.x = p.x;
      s.z = p.z;
      s.heading = Random::range(0.0f, 2.0f * platform::kPi);
      s.turnPhase = Random::range(0.0f, 6.28f);
      s.turnRate = Random::range(0.01f, 0.05f);
      s.turnAmount = Random::range(0.01f, 0.06f);
      s.segments = perSnake + (i < extra ? 1 : 0);
      // The last segment looks back segments * kTrailLag steps, so the ring must be longer than
      // that. With 58 segments it holds 355 points and the deepest lookup is 348.
      s.trail.resize(static_cast<std::size_t>((s.segments + 1) * kTrailLag + 1));
      // Start stretched out straight behind the head.
      for (std::size_t k = 0; k < s.trail.size(); ++k) {
        // Index 0 is the oldest point and the last index the head itself, where `back` is 0. For a
        // ring of 355 the tail starts 88.5 units behind, which may lie outside the arena.
        float back = kSpeed * static_cast<float>(s.trail.size() - 1 - k);
        s.trail[k] = {s.x - std::cos(s.heading) * back, 0, s.z - std::sin(s.heading) * back};
      }
      s.newest = s.trail.size() - 1;
      snakes_.push_back(std::move(s));
    }
    // place() writes these by index without growing them, so both must have their full size before
    // it is called.
    segments.resize(static_cast<std::size_t>(load.segments));
    sensors.resize(snakes_.size() * 3);
    for (std::size_t i = 0; i < snakes_.size(); ++i) {
      // Radii are in the order place() writes the sensors: head, mouth, sense.
      sensorRadius.push_back(2.0f);
      sensorRadius.push_back(2.0f);
      sensorRadius.push_back(10.0f);
    }
    // Fills in the starting positions, because the physics sides create their volumes from these
    // vectors before the first advance().
    place();
  }

  // Draws nothing from Random, so two copies advanced in lockstep stay equal even while other code
  // uses the generator in between.
  void advance() {
    ++tick_;
    for (Snake& s : snakes_) {
      // A sine wave over the step count makes each snake weave with its own phase, rate and
      // amplitude, at most about 0.06 radians per step.
      float turn = s.turnAmount * std::sin(s.turnPhase + static_cast<float>(tick_) * s.turnRate);
      float margin = half_ - 20.0f;
      // Within 20 units of the border the weave is replaced by a steady turn. At 0.08 radians and
      // 0.25 units per step the turning circle has a radius of about 3.1 units, which fits well
      // inside that band.
      if (std::fabs(s.x) > margin || std::fabs(s.z) > margin) {
        // Turn toward the middle along the shorter way round.
        float toCenter = std::atan2(-s.z, -s.x);
        // The heading is not wrapped anywhere, so the difference has to be brought into [-pi, pi]
        // here. With toCenter 3.0 and heading -3.0 the raw 6.0 becomes about -0.28, and the snake
        // turns the short way, by -0.08.
        float diff = std::remainder(toCenter - s.heading, 2.0f * platform::kPi);
        turn = diff > 0 ? 0.08f : -0.08f;
      }
      s.heading += turn;
      s.x = platform::clamp(s.x + std::cos(s.heading) * kSpeed, -half_, half_);
      s.z = platform::clamp(s.z + std::sin(s.heading) * kSpeed, -half_, half_);
      // Moves on to the oldest slot and overwrites it, so following the trail costs the same
      // however long the snake is.
      s.newest = (s.newest + 1) % s.trail.size();
      s.trail[s.newest] = {s.x, 0, s.z};
    }
    place();
  }

  [[nodiscard]] float half() const { return half_; }

  // Starting positions; they stay as drawn even when OurSide replaces eaten pellets.
  std::vector<Vector3> pellets;
  std::vector<Vector3> segments;
  std::vector<Vector3> sensors;  // head, mouth, sense for each snake
  std::vector<float> sensorRadius;

 private:
  struct Snake {
    float x = 0, z = 0, heading = 0, turnPhase = 0, turnRate = 0, turnAmount = 0;
    int segments = 0;
    std::vector<Vector3> trail;  // ring of head positions, one per step
    std::size_t newest = 0;
  };

  // Braced initialisation evaluates left to right, so x is drawn before z on any compiler and the
  // layout is reproducible.
  static Vector3 randomPoint(float half) { return {Random::range(-half, half), 0, Random::range(-half, half)}; }

  // Derives all segment and sensor positions from the snakes' state; segments of one snake are
  // contiguous, in the order of snakes_.
  void place() {
    std::size_t seg = 0;
    for (std::size_t i = 0; i < snakes_.size(); ++i) {
      const Snake& s = snakes_[i];
      std::size_t n = s.trail.size();
      for (int j = 1; j <= s.segments; ++j) {
        // Adding n first keeps the unsigned subtraction from wrapping. With newest 3, n 355 and j
        // 1 the index is (3 + 355 - 6) % 355 = 352.
        segments[seg++] = s.trail[(s.newest + n - static_cast<std::size_t>(j * kTrailLag)) % n];
      }
      Vector3 head{s.x, 0, s.z};
      sensors[i * 3] = head;
      // The mouth sits 1.5 units ahead of the head along the heading.
      sensors[i * 3 + 1] = head + Vector3{std::cos(s.heading), 0, std::sin(s.heading)} * 1.5f;
      sensors[i * 3 + 2] = head;
    }
  }

  float half_;
  long tick_ = 0;
  std::vector<Snake> snakes_;
};

struct Tally {
  std::uint64_t touching = 0;  // Begin + Persist, i.e. pairs in contact after the step
  std::uint64_t begins = 0;
  std::uint64_t ends = 0;
  // Mixes the user data of the contacts read, so that reading them is real work the compiler must
  // keep. The two sides number their volumes differently, so their sums are not comparable.
  std::uint64_t userSum = 0;
};

// The tags are separate bits above the low 32, which leaves those free for the volume's index.
constexpr std::uint64_t kPelletTag = 1ull << 40;
constexpr std::uint64_t kHeadTag = 2ull << 40;

class OurSide {
 public:
  OurSide(const SnakeMotion& m, float cellSize, bool eatPellets)
      : world_({.cellSize = cellSize,
                .volumeCapacity = static_cast<int>(m.pellets.size() + m.segments.size() + m.sensors.size())}),
        eat_(eatPellets),
        half_(m.half()) {
    for (std::size_t i = 0; i < m.pellets.size(); ++i) {
      pellets_.push_back(world_.createSphere({.center = m.pellets[i], .radius = 0.6f, .userData = kPelletTag | i}));
    }
    for (std::size_t i = 0; i < m.segments.size(); ++i) {
      segments_.push_back(world_.createSphere({.center = m.segments[i], .radius = 1.5f, .userData = i}));
    }
    for (std::size_t i = 0; i < m.sensors.size(); ++i) {
      // Sensors come in threes, so i % 3 == 0 picks the heads. Mouth and sense sensors carry a
      // bare index and so cannot eat.
      sensors_.push_back(world_.createSphere({.center = m.sensors[i],
                                              .radius = m.sensorRadius[i],
                                              .sensor = true,
                                              .userData = (i % 3 == 0 ? kHeadTag : 0) | i}));
    }
  }

  // Seconds spent in each phase of step(), summed; only while timePhases is set, so that the
  // summary's figures carry no clock reads.
  bool timePhases = false;
  double tMove = 0, tStep = 0, tRead = 0;
  void step(const SnakeMotion& m, Tally& t) {
    if (!timePhases) {
      move(m);
      world_.step();
      read(t);
      return;
    }
    auto t0 = std::chrono::steady_clock::now();
    move(m);
    auto t1 = std::chrono::steady_clock::now();
    world_.step();
    auto t2 = std::chrono::steady_clock::now();
    read(t);
    tMove += std::chrono::duration<double>(t1 - t0).count();
    tStep += std::chrono::duration<double>(t2 - t1).count();
    tRead += std::chrono::duration<double>(std::chrono::steady_clock::now() - t2).count();
  }

  PhysicsWorld& world() { return world_; }
  [[nodiscard]] std::uint64_t eaten() const { return eaten_; }

 private:
  void move(const SnakeMotion& m) {
    for (std::size_t i = 0; i < segments_.size(); ++i) world_.setCenter(segments_[i], m.segments[i]);
    for (std::size_t i = 0; i < sensors_.size(); ++i) world_.setCenter(sensors_[i], m.sensors[i]);
  }

  void read(Tally& t) {
    for (const platform::ContactEvent& e : world_.events()) {
      t.userSum += e.userA ^ e.userB;
      switch (e.phase) {
        case platform::ContactPhase::Begin:
          ++t.begins;
          ++t.touching;
          if (eat_) eat(e);
          break;
        case platform::ContactPhase::Persist: ++t.touching; break;
        case platform::ContactPhase::End: ++t.ends; break;
      }
    }
  }

  // A head that touches a pellet eats it; a new one appears elsewhere, as in a match.
  void eat(const platform::ContactEvent& e) {
    // Either volume of a pair may be the head, so both orders are tested; head against segment or
    // another sensor falls through.
    bool headA = (e.userA & kHeadTag) != 0, headB = (e.userB & kHeadTag) != 0;
    bool pelletA = (e.userA & kPelletTag) != 0, pelletB = (e.userB & kPelletTag) != 0;
    if (!((headA && pelletB) || (headB && pelletA))) return;
    VolumeId pellet = pelletA ? e.a : e.b;
    // Two heads can begin touching one pellet in the same step. The first event destroys it, and
    // the second must not eat it again.
    if (!world_.valid(pellet)) return;
    // Drops the tag bits: kPelletTag | 17 gives back 17.
    std::uint64_t index = (pelletA ? e.userA : e.userB) & 0xffffffffu;
    // Destroying before creating keeps the number of volumes within the capacity set in the
    // constructor.
    world_.destroy(pellet);
    ++eaten_;
    Vector3 at{Random::range(-half_, half_), 0, Random::range(-half_, half_)};
    // The replacement takes the same slot and tag, so the slot refers to a live pellet that can be
    // eaten in turn.
    pellets_[index] = world_.createSphere({.center = at, .radius = 0.6f, .userData = kPelletTag | index});
  }

  PhysicsWorld world_;
  bool eat_;
  float half_;
  std::uint64_t eaten_ = 0;
  std::vector<VolumeId> pellets_, segments_, sensors_;
};

// Runs the same workload on Box2D, with x and z mapped to its plane. The world keeps a pointer to
// the listener_ member, so an instance must stay where it was constructed.
class Box2DSide {
 public:
  explicit Box2DSide(const SnakeMotion& m) : world_(b2Vec2(0, 0)) {
    // Bodies placed by SetTransform have no velocity and would fall asleep, and Box2D does not
    // update contacts whose bodies are both asleep.
    world_.SetAllowSleeping(false);
    world_.SetContactListener(&listener_);
    // Same pairs as ours: only sensors meet anything.
    constexpr std::uint16_t kPellet = 1, kSegment = 2, kSensor = 4;
    // Both masks must accept the other's category. A pellet (category 1, mask 4) and a segment (2,
    // mask 4) fail since 4 & 2 is 0; a sensor (4, mask 7) meets either.
    for (const Vector3& p : m.pellets) add(b2_staticBody, p, 0.6f, kPellet, kSensor);
    // Segments go into moving_ before sensors, and step() walks it in that order with a single
    // counter.
    for (const Vector3& p : m.segments) moving_.push_back(add(b2_dynamicBody, p, 1.5f, kSegment, kSensor));
    for (std::size_t i = 0; i < m.sensors.size(); ++i) {
      moving_.push_back(add(b2_dynamicBody, m.sensors[i], m.sensorRadius[i], kSensor, kPellet | kSegment | kSensor));
    }
  }

  void step(const SnakeMotion& m, Tally& t) {
    std::size_t k = 0;
    for (const Vector3& p : m.segments) moving_[k++]->SetTransform(b2Vec2(p.x, p.z), 0.0f);
    for (const Vector3& p : m.sensors) moving_[k++]->SetTransform(b2Vec2(p.x, p.z), 0.0f);
    // Must be set before Step, whose callbacks write through this pointer; it is null until the
    // first step.
    listener_.tally = &t;
    world_.Step(kStepSeconds, 8, 3);
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
      // The list also holds pairs whose bounding boxes overlap without the shapes touching.
      if (c->IsTouching()) {
        ++t.touching;
        t.userSum += c->GetFixtureA()->GetUserData().pointer ^ c->GetFixtureB()->GetUserData().pointer;
      }
    }
  }

 private:
  struct Listener : b2ContactListener {
    void BeginContact(b2Contact*) override { ++tally->begins; }
    void EndContact(b2Contact*) override { ++tally->ends; }
    Tally* tally = nullptr;
  };

  b2Body* add(b2BodyType type, Vector3 p, float radius, std::uint16_t category, std::uint16_t mask) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.z);
    def.allowSleep = false;
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    // CreateFixture clones the shape, so a local circle is enough.
    fd.shape = &circle;
    // Sensor fixtures report contacts without a collision response, so bodies stay where
    // SetTransform put them.
    fd.isSensor = true;
    fd.density = 1.0f;
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    fd.userData.pointer = ++nextUser_;
    body->CreateFixture(&fd);
    return body;
  }

  b2World world_;
  Listener listener_;
  std::vector<b2Body*> moving_;
  std::uintptr_t nextUser_ = 0;
};

// Average seconds per step over `steps` steps; the motion update is not timed.
template <class Side>
double timeSteps(Side& side, SnakeMotion& motion, int steps, Tally& tally) {
  // `steps` must be above zero, as the total is divided by it.
  double total = 0;
  for (int i = 0; i < steps; ++i) {
    motion.advance();
    auto t0 = std::chrono::steady_clock::now();
    side.step(motion, tally);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return total / steps;
}

// One engine at one scale, kept running across measurement rounds.
template <class Side>
struct Runner {
  Runner(const Workload& load, int warmup, int blockSteps, auto&&... sideArgs)
      : motion(load, kSeed), side(motion, sideArgs...), steps(blockSteps) {
    // The warmup's time is discarded, but its contacts still enter the tally.
    timeSteps(side, motion, warmup, tally);
  }
  void round() { best = std::min(best, timeSteps(side, motion, steps, tally)); }
  // Must be declared before `side`, which is constructed from it.
  SnakeMotion motion;
  Side side;
  int steps;
  Tally tally;
  double best = 1e30;
};

void physicsSummary() {
  // Rounds alternate between the three measurements so that a noisy moment on a shared machine
  // affects them alike; each figure is the best block of its own.
  Runner<OurSide> ours(workloadAt(1), 200, 500, 8.0f, false);
  // Ten times the volumes make each step dearer, so the block is 60 steps instead of 500.
  Runner<OurSide> big(workloadAt(10), 50, 60, 8.0f, false);
  Runner<Box2DSide> box(workloadAt(1), 50, 60);
  for (int round = 0; round < 12; ++round) {
    ours.round();
    big.round();
    box.round();
  }

  // Same steps on both engines: the contacts seen must agree.
  SnakeMotion checkA(workloadAt(1), kSeed), checkB(workloadAt(1), kSeed);
  // Building either side draws no random numbers, and both motions were seeded alike, so the two
  // engines see identical positions.
  OurSide checkOurs(checkA, 8.0f, false);
  Box2DSide checkBox(checkB);
  Tally ta, tb;
  for (int i = 0; i < 300; ++i) {
    checkA.advance();
    checkB.advance();
    checkOurs.step(checkA, ta);
    checkBox.step(checkB, tb);
  }
  std::fprintf(stderr,
               "# physics x1: ours %.2f us/step, box2d %.2f us/step; x10: ours %.2f us/step; "
               "300 steps: touching %llu vs %llu, begins %llu vs %llu\n",
               ours.best * 1e6, box.best * 1e6, big.best * 1e6, static_cast<unsigned long long>(ta.touching),
               static_cast<unsigned long long>(tb.touching), static_cast<unsigned long long>(ta.begins),
               static_cast<unsigned long long>(tb.begins));
  // Above 1 means our world is faster: 300 us against 100 us would give 3.
  bench::ratio("physics_vs_box2d", box.best / ours.best);

  // Allocations in steady state, with heads eating pellets that respawn elsewhere.
  SnakeMotion eatMotion(workloadAt(1), kSeed);
  OurSide eating(eatMotion, 8.0f, true);
  Tally eatTally;
  // Lets the containers reach their working size before allocations are counted.
  timeSteps(eating, eatMotion, 500, eatTally);
  constexpr int kAllocSteps = 2000;
  std::uint64_t eatenBefore = eating.eaten();
  std::uint64_t before = bench::allocCount();
  // The count covers advance() too, but that writes into vectors sized in the constructor and adds
  // nothing.
  timeSteps(eating, eatMotion, kAllocSteps, eatTally);
  double allocsPerStep = static_cast<double>(bench::allocCount() - before) / kAllocSteps;
  std::fprintf(stderr, "# physics: %llu pellets eaten and respawned during the allocation count\n",
               static_cast<unsigned long long>(eating.eaten() - eatenBefore));
  bench::figure("physics_allocs_per_step", allocsPerStep);

  // Ten times the volumes at equal density: a result near 10 means the cost grows linearly.
  bench::ratio("physics_scale_x10", big.best / ours.best);
  benchmark::DoNotOptimize(ours.tally.userSum + box.tally.userSum + big.tally.userSum + ta.userSum + tb.userSum);
}
BENCH_SUMMARY(physicsSummary);

// --- micro benchmarks --------------------------------------------------------------------------

// Whole workload step including the (untimed in the summary) motion update; arg = cell size.
void BM_PhysicsWorkloadStep(benchmark::State& state) {
  SnakeMotion motion(workloadAt(1), kSeed);
  OurSide ours(motion, static_cast<float>(state.range(0)), false);
  Tally tally;
  for (auto _ : state) {
    motion.advance();
    ours.step(motion, tally);
  }
  benchmark::DoNotOptimize(tally.userSum);
}
BENCHMARK(BM_PhysicsWorkloadStep)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

// The same step of the world at the first arg times the workload, cells of the second: what the
// x10 ratio measures.
void BM_PhysicsWorkloadStepAtScale(benchmark::State& state) {
  SnakeMotion motion(workloadAt(static_cast<int>(state.range(0))), kSeed);
  OurSide ours(motion, static_cast<float>(state.range(1)), false);
  ours.timePhases = true;
  Tally tally;
  for (auto _ : state) {
    motion.advance();
    ours.step(motion, tally);
  }
  benchmark::DoNotOptimize(tally.userSum);
  const double n = static_cast<double>(state.iterations());
  state.counters["move_us"] = ours.tMove / n * 1e6;
  state.counters["step_us"] = ours.tStep / n * 1e6;
  state.counters["read_us"] = ours.tRead / n * 1e6;
}
BENCHMARK(BM_PhysicsWorkloadStepAtScale)->ArgsProduct({{1, 10}, {8, 16}});

void BM_Box2DWorkloadStep(benchmark::State& state) {
  SnakeMotion motion(workloadAt(1), kSeed);
  Box2DSide box(motion);
  Tally tally;
  for (auto _ : state) {
    motion.advance();
    box.step(motion, tally);
  }
  benchmark::DoNotOptimize(tally.userSum);
}
BENCHMARK(BM_Box2DWorkloadStep);

// overlapSphere around random arena points; arg = query radius.
void BM_PhysicsOverlapSphere(benchmark::State& state) {
  SnakeMotion motion(workloadAt(1), kSeed);
  OurSide ours(motion, 8.0f, false);
  std::vector<Vector3> probes;
  // The range matches the scale 1 arena, whose half side is 300.
  for (int i = 0; i < 1024; ++i) probes.push_back({Random::range(-300.0f, 300.0f), 0, Random::range(-300.0f, 300.0f)});
  VolumeId buffer[64];
  auto radius = static_cast<float>(state.range(0));
  std::size_t k = 0;
  for (auto _ : state) {
    // The mask cycles through the 1024 probes, which works because that is a power of two.
    int n = ours.world().overlapSphere(probes[k++ & 1023], radius, buffer, ~0u);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_PhysicsOverlapSphere)->Arg(2)->Arg(10)->Arg(30);

// Moving a volume within its cell: the per-move cost of every body segment.
void BM_PhysicsSetCenter(benchmark::State& state) {
  PhysicsWorld world;
  VolumeId id = world.createSphere({.center = {4, 0, 4}, .radius = 1.5f});
  Vector3 spots[64];
  for (int i = 0; i < 64; ++i)
    spots[i] = {1.0f + 0.1f * static_cast<float>(i % 8), 0, 1.0f + 0.1f * static_cast<float>(i / 8)};
  std::size_t k = 0;
  for (auto _ : state) world.setCenter(id, spots[k++ & 63]);
}
BENCHMARK(BM_PhysicsSetCenter);

// A step with 72 moving sensors among arg resting pellets at constant density: the pellets
// cost only what the sensors touch, so the time should not grow with their number.
void BM_PhysicsRestingPellets(benchmark::State& state) {
  auto pellets = static_cast<int>(state.range(0));
  float half = 300.0f * std::sqrt(static_cast<float>(pellets) / 1500.0f);
  Random::seed(kSeed);
  PhysicsWorld world({.volumeCapacity = pellets + 72});
  for (int i = 0; i < pellets; ++i) {
    world.createSphere({.center = {Random::range(-half, half), 0, Random::range(-half, half)}, .radius = 0.6f});
  }
  std::vector<VolumeId> sensors;
  std::vector<Vector3> at;
  for (int i = 0; i < 72; ++i) {
    at.push_back({Random::range(-280.0f, 280.0f), 0, Random::range(-280.0f, 280.0f)});
    sensors.push_back(world.createSphere({.center = at.back(), .radius = i % 3 == 2 ? 10.0f : 2.0f, .sensor = true}));
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.25f;
    for (std::size_t i = 0; i < sensors.size(); ++i)
      world.setCenter(sensors[i], at[i] + Vector3{std::fmod(t, 20.0f), 0, 0});
    world.step();
    benchmark::DoNotOptimize(world.events().size());
  }
}
BENCHMARK(BM_PhysicsRestingPellets)->Arg(1500)->Arg(15000)->Arg(150000);

}  // namespace
