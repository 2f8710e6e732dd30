/*
 * Gathers the costs of a run frame by frame and writes them, with a snapshot of the world, as
 * JSON. begin() takes the starting readings of the CPU clock and the allocation counter; each
 * frame() charges the difference since the last reading to that frame and makes the new reading
 * the next baseline. begin() must therefore come before the first frame(), or that frame would be
 * charged with everything since the thread and the program started. write() turns the histograms
 * into summaries but counts snakes and pellets at the moment it is called, so the engine's objects
 * must still exist then.
 */
#include "app/RunReport.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/AllocCounter.h"
#include "arena/Food.h"
#include "match/GameManagerWrendle.h"
#include "match/MatchSettings.h"
#include "match/StateHash.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"
#include "snake/Snake.h"

namespace {

// Counts the time the calling thread actually ran: sleeping and waiting are left out, and so is
// work done on other threads. Readings can be compared only when taken on the same thread.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The steady clock does not jump when the system time is set. Its origin is arbitrary, so only
// differences between two readings mean something.
double wallSeconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// Where the match stands, from the manager's flags and the player's snake.
const char* matchState() {
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  if (!gm) return "no-match";
  const Snake* player = Snake::player.get();
  const bool dying = player && player->dieing;
  // The flags overlap, so the order of the tests decides. A finished match is "ended" even with a
  // dying player; isPlayerBlasted with a dying snake is "continue-offer", and the same flag with a
  // snake that is not dying is "reviving". The start flags come last because they matter only when
  // nothing above applies.
  if (gm->IsOpenResultPageCalled) return "ended";
  if (gm->isTargetReached) return "target-reached";
  if (dying && gm->isPlayerBlasted) return "continue-offer";
  if (dying) return "dead";
  if (gm->isPlayerBlasted) return "reviving";
  if (!gm->isStartGamePlay) return "introduction";
  if (!gm->isEnableCollisions) return "waiting";
  return "playing";
}

std::string_view matchKind() { return traitsOf(matchRun().settings.kind).name; }

void writeCosts(std::FILE* f, const char* name, const RunReport::Costs& c, bool last) {
  std::fprintf(f, "  \"%s\": {\"mean\": %.4f, \"p50\": %.4f, \"p99\": %.4f, \"max\": %.4f}%s\n", name, c.mean, c.p50,
               c.p99, c.max, last ? "" : ",");
}

}  // namespace

RunReport::RunReport(Settings settings) : settings_(std::move(settings)) {
  // add() indexes the buckets without checking their size, so the four histograms must get their
  // full length here.
  for (Histogram* h : {&cpu_, &wall_, &cpuWarm_, &wallWarm_}) h->buckets.assign(kBuckets, 0);
}

void RunReport::Histogram::add(double seconds) {
  const double s = std::max(seconds, 0.0);
  // 0.012345 s / 10 µs = 1234.5 goes to bucket 1234; 0.25 s would be 25000 and is put in the last
  // one, 19999. sum and max keep the exact time, so the mean and the maximum are not affected by
  // that limit.
  const auto b = std::min(static_cast<long long>(s / kBucketSeconds), static_cast<long long>(kBuckets - 1));
  ++buckets[static_cast<std::size_t>(b)];
  sum += s;
  max = std::max(max, s);
  ++count;
}

RunReport::Costs RunReport::Histogram::costs() const {
  Costs c;
  if (count == 0) return c;
  auto percentile = [this](double p) {
    // Nearest rank: of 5 frames, p50 gives ceil(2.5) = 3, the third fastest, and p99 gives
    // ceil(4.95) = 5, the slowest. The buckets are summed from the fast end until that many frames
    // have been seen.
    const auto rank = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count)));
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
      seen += buckets[b];
      if (seen >= std::max<std::uint64_t>(rank, 1))
        return static_cast<double>(b + 1) * kBucketSeconds;  // bucket's upper edge
    }
    return max;
  };
  c.mean = sum / static_cast<double>(count) * 1e3;
  // A bucket's upper edge can lie above the slowest frame: a single frame of 12.345 ms has the
  // edge 12.35 ms, and the limit brings it back to 12.345. Percentiles that land in the last
  // bucket read at most 200 ms, even if max is larger. The factor 1e3 turns seconds into
  // milliseconds.
  c.p50 = std::min(percentile(0.50), max) * 1e3;
  c.p99 = std::min(percentile(0.99), max) * 1e3;
  c.max = max * 1e3;
  return c;
}

void RunReport::begin() {
  cpuAt_ = threadCpuSeconds();
  allocsAt_ = app::allocCount();
  realStart_ = wallSeconds();
  // With no frame recorded the real time is then 0, which write() checks for before dividing.
  realEnd_ = realStart_;
}

void RunReport::frame(platform::Engine& engine, double wall) {
  // Both readings come first and become the new baselines, so the bookkeeping below is charged to
  // the next frame and not to this one.
  const double cpuNow = threadCpuSeconds();
  const std::uint64_t allocsNow = app::allocCount();
  const double cpu = cpuNow - cpuAt_;
  const std::uint64_t allocs = allocsNow - allocsAt_;
  cpuAt_ = cpuNow;
  allocsAt_ = allocsNow;
  realEnd_ = wallSeconds();

  ++frames_;
  if (wall > 1.0 / 60.0) ++slowFrames_;
  cpu_.add(cpu);
  wall_.add(wall);
  // frames_ already includes this frame: with a warm-up of 600, frame 601 is the first one
  // measured.
  if (frames_ > settings_.warmupFrames) {
    cpuWarm_.add(cpu);
    wallWarm_.add(wall);
    allocsAfterWarmup_ += allocs;
    if (allocs > 0) ++framesWithAllocs_;
    maxAllocsInFrame_ = std::max(maxAllocsInFrame_, allocs);
    if (auto* render = engine.findModule<platform::RenderModule>())
      drawCallsAfterWarmup_ += render->backend().drawCalls();
  }

  const Snake* player = Snake::player.get();
  const bool dying = player && player->dieing;
  // Counts the change into dying, not the frames spent in it. A player who dies, is revived and
  // dies again counts twice; having no player clears the flag like being alive does.
  if (dying && !playerWasDying_) ++playerDeaths_;
  playerWasDying_ = dying;
}

bool RunReport::write(platform::Engine& engine) const {
  std::vector<Snake*> snakes;
  engine.findObjectsOfType(snakes);
  // Snakes that are dying, and below them pellets being eaten, still exist as objects but are left
  // out, so the numbers show what is really in play.
  int computerSnakes = 0;
  for (const Snake* s : snakes)
    if (!s->isPlayer && !s->dieing) ++computerSnakes;
  std::vector<Food*> pellets;
  engine.findObjectsOfType(pellets);
  int permanent = 0, dropped = 0;
  for (const Food* f : pellets) {
    if (f->beingEat) continue;
    if (f->isDestroyable) {
      ++dropped;
    } else {
      ++permanent;
    }
  }
  const GameManagerWrendle* gm = GameManagerWrendle::instance.get();
  const Snake* player = Snake::player.get();

  std::FILE* f = std::fopen(settings_.path.c_str(), "w");
  if (!f) {
    platform::logError("report: cannot write %s", settings_.path.c_str());
    return false;
  }
  // A run of 400 frames with a warm-up of 600 gives 0 and not -200; the averages per frame below
  // are then written as 0 instead of dividing by it.
  const int measured = std::max(frames_ - settings_.warmupFrames, 0);
  const double real = realEnd_ - realStart_;
  std::fprintf(f, "{\n");
  // A string_view need not end in a null character, so its length is passed along with %.*s.
  std::fprintf(f, "  \"mode\": \"%.*s\",\n", static_cast<int>(matchKind().size()), matchKind().data());
  std::fprintf(f, "  \"scene\": \"%s\",\n", engine.scenes().activeSceneName().c_str());
  if (settings_.seed) {
    std::fprintf(f, "  \"seed\": %llu,\n", static_cast<unsigned long long>(*settings_.seed));
  } else {
    std::fprintf(f, "  \"seed\": null,\n");
  }
  std::fprintf(f, "  \"frames\": %d,\n", frames_);
  std::fprintf(f, "  \"simulatedSeconds\": %.4f,\n", platform::Time::timeAsDouble());
  std::fprintf(f, "  \"realSeconds\": %.4f,\n", real);
  std::fprintf(f, "  \"framesPerRealSecond\": %.2f,\n", real > 0.0 ? static_cast<double>(frames_) / real : 0.0);
  std::fprintf(f, "  \"framesOverOneSixtiethSecond\": %d,\n", slowFrames_);
  writeCosts(f, "frameCpuMs", cpu_.costs(), false);
  writeCosts(f, "frameWallMs", wall_.costs(), false);
  writeCosts(f, "frameCpuMsAfterWarmup", cpuWarm_.costs(), false);
  writeCosts(f, "frameWallMsAfterWarmup", wallWarm_.costs(), false);
  std::fprintf(f, "  \"warmupFrames\": %d,\n", std::min(settings_.warmupFrames, frames_));
  std::fprintf(f, "  \"framesAfterWarmup\": %d,\n", measured);
  std::fprintf(f, "  \"allocationsAfterWarmup\": %llu,\n", static_cast<unsigned long long>(allocsAfterWarmup_));
  std::fprintf(f, "  \"allocationsPerFrameAfterWarmup\": %.6f,\n",
               measured > 0 ? static_cast<double>(allocsAfterWarmup_) / measured : 0.0);
  std::fprintf(f, "  \"framesWithAllocationsAfterWarmup\": %d,\n", framesWithAllocs_);
  std::fprintf(f, "  \"maxAllocationsInAFrameAfterWarmup\": %llu,\n",
               static_cast<unsigned long long>(maxAllocsInFrame_));
  std::fprintf(f, "  \"stateHash\": \"%s\",\n", stateHashText(matchStateHash(engine)).c_str());
  // Without a render module the whole "draw" entry is left out. The JSON stays valid because the
  // entry brings its own trailing comma and others follow it.
  if (auto* render = engine.findModule<platform::RenderModule>()) {
    const platform::RenderBackend& b = render->backend();
    const platform::QualityGovernor& q = render->qualityGovernor();
    const platform::RenderModule::DrawCacheCounts counts = render->drawCacheCounts();
    std::fprintf(
        f,
        "  \"draw\": {\"path\": \"%s\", \"renderer\": \"%s\", \"textures\": %zu, \"textureBytes\": %zu, "
        "\"cacheBytes\": %zu, \"cachePagesReused\": %llu, \"framesPainted\": %llu, \"scaledInstead\": %llu, "
        "\"stoodIn\": %llu, \"quality\": %d, \"qualityPin\": %d, \"qualityStepsDown\": %d, \"qualityStepsUp\": %d, "
        "\"drawCallsPerFrameAfterWarmup\": %.2f},\n",
        render->activeDrawPath() == platform::DrawPath::Gpu ? "gpu" : "software", b.name(), b.textureCount(),
        b.textureBytes(), render->drawCacheBytes(), static_cast<unsigned long long>(counts.pagesReused),
        static_cast<unsigned long long>(counts.framesPainted), static_cast<unsigned long long>(counts.scaledInstead),
        static_cast<unsigned long long>(counts.stoodIn), render->drawQualityLevel(), render->qualityPin(),
        q.stepsDown(), q.stepsUp(), measured > 0 ? static_cast<double>(drawCallsAfterWarmup_) / measured : 0.0);
  }
  std::fprintf(f, "  \"computerSnakesAlive\": %d,\n", computerSnakes);
  std::fprintf(f, "  \"permanentPellets\": %d,\n", permanent);
  std::fprintf(f, "  \"droppedPelletsLying\": %d,\n", dropped);
  // The last entry, hence no comma after it; new entries belong above. Without a player or a
  // manager the values read through them are written as 0.
  std::fprintf(f, "  \"player\": {\"points\": %d, \"size\": %d, \"kills\": %d, \"deaths\": %d, \"state\": \"%s\"}\n",
               player ? player->points : 0, static_cast<int>(GameManagerWrendle::myPlayerMass),
               gm ? gm->enemiesKilledCount : 0, playerDeaths_, matchState());
  std::fprintf(f, "}\n");
  // Buffered text may reach the disk only on closing, so a full disk can first show here. The
  // result decides whether the report counts as written.
  const bool ok = std::fclose(f) == 0;
  if (!ok) platform::logError("report: cannot finish %s", settings_.path.c_str());
  return ok;
}
