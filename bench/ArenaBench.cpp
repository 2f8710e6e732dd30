// The whole arena of the default endless match, headless: 35 computer snakes, 1500 permanent
// pellets, the pool, the food manager, the edge zones, the match manager and a player's snake
// that nobody steers (and that cannot die, so the camera keeps following it), seen by the match's
// follow camera through the null render back end.
//
// Figures: frames per CPU second and allocations per frame in steady state, and the cost per
// frame of an arena with 10 times the snakes, pellets and area against the default. Each cost is
// the best of three identical seeded runs.
//
// TWISTREL_ARENA_SCALE=N measures one arena at N times the default and prints its cost.
// With TWISTREL_SOAK=1 the summary instead runs the soak (scripts/soak): one simulated hour,
// twice with the same seed, checked every simulated minute, and prints a one-line verdict.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "Summary.h"
#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/ArenaScene.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/JoystickWidgets.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace {

using platform::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kSeed = 20240613;
constexpr int kWarmUpFrames = 1800;  // growth settles, hunters and sprinting begin, buffers fill
constexpr int kMeasuredFrames = 10000;
constexpr int kScaledMeasuredFrames = 1500;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Resident set size, bytes.
std::size_t residentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The endless match at `scale` times the snakes, pellets and area of the default.
struct ArenaMatch {
  GameEngine engine;  // its own store, in memory
  Arena arena;
  GameManagerWrendle* manager = nullptr;
  Snake* player = nullptr;

  explicit ArenaMatch(int scale, std::uint64_t seed = kSeed) {
    platform::Random::seed(seed);
    matchRun().settings = MatchSettings::fromSaved(MatchKind::Endless);
    registerSnakeLayers();

    ArenaSceneSettings s;
    s.names = loadNameLists();
    s.small *= scale;
    s.medium *= scale;
    s.big *= scale;
    s.food.foodQuantity *= scale;
    if (scale != 1) {
      const float side = std::sqrt(static_cast<float>(scale));
      s.rangeX *= side;
      s.rangeZ = Population::kRangeZ * side;
    }
    std::string error;
    arena = buildArena(engine, s, &error);
    if (!arena) platform::logError("arena bench: %s", error.c_str());

    engine.beginBuild();
    SnakeTemplateSettings playerSettings;
    playerSettings.player = true;
    player = &spawnSnake(engine, playerSettings, {});
    manager = &engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(*manager);
    manager->onlinePlayerNamesListNew = s.names.online.names;
    manager->offlinePlayerNamesListNew = s.names.offline.names;
    manager->playerSnake = &player->gameObject();
    manager->IwontDie = true;  // the camera's snake stays in the match for the whole run
    connectMatch(*manager, nullptr);
    // The match's sound slots, silent: found once and kept, as in the game scene.
    engine.createObject("AudioClipManager").addComponent<AudioClipManager>();
    buildFollowCamera(engine, {});
    engine.endBuild();
  }
  ArenaMatch(const ArenaMatch&) = delete;
  ArenaMatch& operator=(const ArenaMatch&) = delete;

  void frames(int n) { engine.runFrames(n, kFrame); }

  [[nodiscard]] int permanentPellets() const {
    int n = 0;
    for (const platform::Transform* t : arena.foodManager->transform().children())
      if (const Food* f = t->gameObject().getComponent<Food>(); f && !f->isDestroyable) ++n;
    return n;
  }
  [[nodiscard]] int computerSnakes() const {
    std::vector<Snake*> snakes;
    engine.findObjectsOfType(snakes);
    int n = 0;
    for (const Snake* s : snakes) n += s->isPlayer ? 0 : 1;
    return n;
  }
  // FNV-1a over every snake's place, size and body, every pellet's place and the random state.
  [[nodiscard]] std::uint64_t stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, std::size_t size) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const auto mixVector = [&](Vector3 v) {
      const float f[3] = {v.x, v.y, v.z};
      mix(f, sizeof f);
    };
    std::vector<Snake*> snakes;
    engine.findObjectsOfType(snakes, true);
    for (const Snake* s : snakes) {
      mixVector(s->transform().position());
      for (const platform::Transform* t : s->snakePieces) mixVector(t->position());
      mix(&s->points, sizeof s->points);
      const char dying = s->dieing ? 1 : 0;
      mix(&dying, 1);
    }
    for (const platform::Transform* t : arena.foodManager->transform().children()) mixVector(t->position());
    const std::uint64_t random = platform::Random::stateHash();
    mix(&random, sizeof random);
    return h;
  }
};

struct Run {
  double cpuPerFrame = 0.0;
  double allocsPerFrame = 0.0;
};

// The same seeded match, run kRepeats times from scratch: each does exactly the same work, so
// the least disturbed run (the machine's other work only ever adds time) is the cost.
constexpr int kRepeats = 3;

Run measureOnce(int scale, int frames) {
  ArenaMatch match(scale);
  match.frames(kWarmUpFrames);
  const std::uint64_t allocs = bench::allocCount();
  const double t0 = cpuSeconds();
  match.frames(frames);
  const double t1 = cpuSeconds();
  return {(t1 - t0) / frames, static_cast<double>(bench::allocCount() - allocs) / frames};
}

Run measure(int scale, int frames) {
  Run best = measureOnce(scale, frames);
  for (int i = 1; i < kRepeats; ++i) {
    const Run r = measureOnce(scale, frames);
    best.cpuPerFrame = std::min(best.cpuPerFrame, r.cpuPerFrame);
    best.allocsPerFrame = std::max(best.allocsPerFrame, r.allocsPerFrame);
  }
  return best;
}

// ---- soak ------------------------------------------------------------------------------------

constexpr int kSoakFrames = 216000;  // one hour at 60 frames per second
constexpr int kCheckEvery = 3600;    // one simulated minute

struct SoakResult {
  std::uint64_t hash = 0;
  bool pelletsConstant = true;
  bool snakesConstant = true;
  std::size_t rssAfterFirstMinute = 0;
  std::size_t rssLargest = 0;
  std::size_t objectsAfterFirstMinute = 0;
  std::size_t objectsAtEnd = 0;
  int firstBadMinute = -1;
};

SoakResult soakOnce() {
  SoakResult r;
  ArenaMatch match(1);
  for (int frame = kCheckEvery; frame <= kSoakFrames; frame += kCheckEvery) {
    match.frames(kCheckEvery);
    const int minute = frame / kCheckEvery;
    const bool pellets = match.permanentPellets() == 1500;
    const bool snakes = match.computerSnakes() == 35;
    if ((!pellets || !snakes) && r.firstBadMinute < 0) r.firstBadMinute = minute;
    r.pelletsConstant = r.pelletsConstant && pellets;
    r.snakesConstant = r.snakesConstant && snakes;
    const std::size_t rss = residentBytes();
    if (minute == 1) {
      r.rssAfterFirstMinute = rss;
      r.objectsAfterFirstMinute = match.engine.objectCount();
    }
    if (rss > r.rssLargest) r.rssLargest = rss;
  }
  r.objectsAtEnd = match.engine.objectCount();
  r.hash = match.stateHash();
  return r;
}

void soak() {
  constexpr std::size_t kRssSlack = 1u << 20;  // allocator page noise
  const SoakResult a = soakOnce();
  const SoakResult b = soakOnce();
  const std::size_t growth = std::max(a.rssLargest - a.rssAfterFirstMinute, b.rssLargest - b.rssAfterFirstMinute);
  const bool same = a.hash == b.hash;
  const bool ok = same && a.pelletsConstant && b.pelletsConstant && a.snakesConstant && b.snakesConstant &&
                  growth <= kRssSlack;
  // Objects still grow a little when a long-lived snake outgrows its spare segments: reported
  // beside the memory so that a leak (memory without objects) stands out.
  std::printf(
      "soak %s: 2 x %d frames, final hashes %016llx %s %016llx, 1500 pellets %s, 35 computer snakes %s%s, "
      "RSS growth after minute 1 %zu KiB (limit %zu), live objects %zu -> %zu\n",
      ok ? "PASS" : "FAIL", kSoakFrames, static_cast<unsigned long long>(a.hash),
      same ? "==" : "!=", static_cast<unsigned long long>(b.hash),
      a.pelletsConstant && b.pelletsConstant ? "always" : "NOT always",
      a.snakesConstant && b.snakesConstant ? "always" : "NOT always",
      a.firstBadMinute >= 0 ? (" (first miss at minute " + std::to_string(a.firstBadMinute) + ")").c_str() : "",
      growth / 1024, kRssSlack / 1024, a.objectsAfterFirstMinute, a.objectsAtEnd);
  std::fflush(stdout);
  // The soak replaces the benchmark run: nothing else is measured in this process.
  std::exit(ok ? 0 : 1);
}

void arenaSummary() {
  if (const char* v = std::getenv("TWISTREL_SOAK"); v && std::strcmp(v, "1") == 0) {
    soak();
    return;
  }
  // TWISTREL_ARENA_SCALE=10 measures only that scale (for profiling one of the two runs).
  if (const char* v = std::getenv("TWISTREL_ARENA_SCALE")) {
    const int scale = std::max(1, std::atoi(v));
    const Run only = measure(scale, scale == 1 ? kMeasuredFrames : kScaledMeasuredFrames);
    std::printf("arena x%d: %.1f us per frame, %.3g allocations per frame\n", scale, 1e6 * only.cpuPerFrame,
                only.allocsPerFrame);
    return;
  }
  const Run base = measure(1, kMeasuredFrames);
  bench::figure("arena_frames_per_cpu_second", 1.0 / base.cpuPerFrame);
  bench::figure("arena_allocs_per_frame", base.allocsPerFrame);
  const Run scaled = measure(10, kScaledMeasuredFrames);
  bench::ratio("arena_10x_vs_1x", scaled.cpuPerFrame / base.cpuPerFrame);
}
BENCH_SUMMARY(arenaSummary);

}  // namespace
