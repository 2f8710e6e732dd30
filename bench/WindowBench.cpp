// A match in a 1280x720 window, measured the way a player runs it: the twistrel executable with
// the autopilot in an endless match, on whatever display DISPLAY names (scripts/bench --window
// starts a virtual one, whose OpenGL is a software rasteriser). Runs only when
// TWISTREL_WINDOW_BENCH is set: each figure takes a real-time run of 40 to 60 seconds.
// Two set-ups: the renderer the game picks by itself (on a software OpenGL, SDL's software
// renderer and the software path), and OpenGL asked for by name (the GPU path, rasterised on the
// CPU here).
//   window_frame_ms_p99[_gpu_path]            99th percentile of a frame's wall time over 2400
//                                             frames, best of TWISTREL_WINDOW_REPEATS runs (3)
//   window_frame_ms_mean[_gpu_path]           the mean of that run
//   draw_allocs_per_window_frame[_gpu_path]   heap allocations per frame after the warm-up
//   software_path_textures / _texture_bytes   what the renderer holds after a minute of play
//   gpu_path_textures / _texture_bytes        the same on the GPU path
//   machine_load_before / _after              1-minute load average around the runs
// Then the stress scenes (StressStages.h) in the same window, run by this benchmark binary itself
// (--window-stage=NAME, which plays the game as the executable does with the stage's director
// added), on both paths:
//   window_frame_ms_p99_<stage>[_gpu_path]            99th percentile of a measured frame's wall time
//   window_frame_cpu_ms_p99_<stage>[_gpu_path]        of its main-thread CPU time (the whole frame:
//                                                     simulation, drawing, interface, presenting)
//   window_draw_ms_mean_<stage>[_gpu_path]            mean of the render phase
//   draw_allocs_per_window_frame_<stage>[_gpu_path]   heap allocations per measured frame
//   window_frames_painted_per_second_<stage>[...]     new pre-painted frames per measured second
//   window_<stage>_texture_bytes[_gpu_path]           what the back end holds at the end (uploads)
//   window_<stage>_cache_bytes[_gpu_path]             the drawing's CPU-side pixels (frame pages,
//                                                     floor), what a software renderer blends from
//   window_frame_cpu_ms_p99[_gpu_path]                the largest CPU p99 over every window scene
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StressStages.h"
#include "Summary.h"

namespace {

struct RunResult {
  bool ok = false;
  double p99 = 0, mean = 0, fps = 0, allocs = 0, textures = 0, textureBytes = 0, cpuP99 = 0;
  std::string path;
};

// The number after "key": inside the object named `object` (or anywhere when null).
double jsonNumber(const std::string& text, const char* object, const char* key) {
  std::size_t at = 0;
  if (object) {
    at = text.find(std::string("\"") + object + "\"");
    if (at == std::string::npos) return -1;
  }
  at = text.find(std::string("\"") + key + "\":", at);
  if (at == std::string::npos) return -1;
  return std::atof(text.c_str() + at + std::char_traits<char>::length(key) + 3);
}

std::string jsonString(const std::string& text, const char* key) {
  std::size_t at = text.find(std::string("\"") + key + "\": \"");
  if (at == std::string::npos) return {};
  at += std::char_traits<char>::length(key) + 5;
  return text.substr(at, text.find('"', at) - at);
}

double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = -1;
  in >> one;
  return one;
}

RunResult runMatch(int frames, bool openGl) {
  RunResult r;
  char dirTemplate[] = "/tmp/twistrel-window-XXXXXX";
  if (!mkdtemp(dirTemplate)) return r;
  const std::filesystem::path dir = dirTemplate;
  const std::filesystem::path report = dir / "report.json";
  const std::string cmd = std::string(openGl ? "SDL_RENDER_DRIVER=opengl " : "") + "'" + TWISTREL_BINARY +
                          "' --scene GameScene --mode endless --autopilot --seed 7 --frames " + std::to_string(frames) +
                          " --data-dir '" + (dir / "data").string() + "' --report '" + report.string() +
                          "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (status != 0 || text.empty()) {
    std::fprintf(stderr, "window: the run failed (exit status %d)\n", status);
    return r;
  }
  r.ok = true;
  r.p99 = jsonNumber(text, "frameWallMs", "p99");
  r.cpuP99 = jsonNumber(text, "frameCpuMsAfterWarmup", "p99");
  r.mean = jsonNumber(text, "frameWallMs", "mean");
  r.fps = jsonNumber(text, nullptr, "framesPerRealSecond");
  r.allocs = jsonNumber(text, nullptr, "allocationsPerFrameAfterWarmup");
  r.textures = jsonNumber(text, "draw", "textures");
  r.textureBytes = jsonNumber(text, "draw", "textureBytes");
  r.path = jsonString(text, "path") + " path, " + jsonString(text, "renderer") + " renderer";
  return r;
}

// The endless match's figures; returns the CPU p99 of its best run (-1 when none ran).
double measure(bool openGl, int repeats) {
  const char* suffix = openGl ? "_gpu_path" : "";
  RunResult best;
  for (int i = 0; i < repeats; ++i) {
    const RunResult r = runMatch(2400, openGl);
    if (!r.ok) continue;
    std::fprintf(stderr, "window%s run %d: %s, wall p99 %.2f ms, mean %.2f ms, %.1f frames/s\n", suffix, i + 1,
                 r.path.c_str(), r.p99, r.mean, r.fps);
    if (!best.ok || r.p99 < best.p99) best = r;
  }
  if (!best.ok) return -1.0;
  bench::figure((std::string("window_frame_ms_p99") + suffix).c_str(), best.p99);
  bench::figure((std::string("window_frame_cpu_ms_p99_endless") + suffix).c_str(), best.cpuP99);
  bench::figure((std::string("window_frame_ms_mean") + suffix).c_str(), best.mean);
  bench::figure((std::string("draw_allocs_per_window_frame") + suffix).c_str(), best.allocs);
  const RunResult minute = runMatch(3600, openGl);
  if (!minute.ok) return best.cpuP99;
  const std::string kind = minute.path.rfind("gpu", 0) == 0 ? "gpu_path" : "software_path";
  std::fprintf(stderr, "window%s after a minute: %s\n", suffix, minute.path.c_str());
  bench::figure((kind + "_textures").c_str(), minute.textures);
  bench::figure((kind + "_texture_bytes").c_str(), minute.textureBytes);
  return best.cpuP99;
}

// ---- the stress scenes --------------------------------------------------------------------

struct StageResult {
  bool ok = false;
  double p99 = 0, cpuP99 = 0, drawMean = 0, allocs = 0, painted = 0, textureBytes = 0, cacheBytes = 0, frames = 0;
  std::string path;
};

// The value after `key ` on its own line of a stage report.
double reportValue(const std::string& text, const char* key) {
  const std::string k = std::string("\n") + key + " ";
  const std::size_t at = ("\n" + text).find(k);
  return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + k.size() - 1);
}

StageResult runStage(const bench::StageTraits& stage, bool openGl) {
  StageResult r;
  char dirTemplate[] = "/tmp/twistrel-window-XXXXXX";
  if (!mkdtemp(dirTemplate)) return r;
  const std::filesystem::path dir = dirTemplate;
  const std::filesystem::path report = dir / "stage.txt";
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string cmd = std::string(openGl ? "SDL_RENDER_DRIVER=opengl " : "") + "'" + self +
                          "' --window-stage=" + stage.name + " --seed 7 --data-dir '" + (dir / "data").string() +
                          "' --report '" + report.string() + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir, ec);
  if (status != 0 || text.empty() || reportValue(text, "frames") <= 0) {
    std::fprintf(stderr, "window %s: the run failed (exit status %d)\n", stage.name, status);
    return r;
  }
  r.ok = true;
  r.p99 = reportValue(text, "wall_p99");
  r.cpuP99 = reportValue(text, "cpu_p99");
  r.drawMean = reportValue(text, "draw_mean");
  r.allocs = reportValue(text, "allocs_per_frame");
  r.painted = reportValue(text, "frames_painted_per_second");
  r.textureBytes = reportValue(text, "texture_bytes");
  r.cacheBytes = reportValue(text, "cache_bytes");
  r.frames = reportValue(text, "frames");
  const std::size_t at = text.find("path ");
  r.path = at == std::string::npos ? "?" : text.substr(at + 5, text.find('\n', at) - at - 5);
  return r;
}

// Each stage's figures; returns the largest CPU p99 among them.
double measureStages(bool openGl, int repeats) {
  const std::string suffix = openGl ? "_gpu_path" : "";
  double worstCpu = -1.0;
  for (const bench::StageTraits& stage : bench::kStages) {
    StageResult best;
    for (int i = 0; i < repeats; ++i) {
      const StageResult r = runStage(stage, openGl);
      if (!r.ok) continue;
      std::fprintf(stderr,
                   "window %s%s run %d: %s, %.0f frames, wall p99 %.2f ms, cpu p99 %.2f ms, render %.2f ms mean, "
                   "%.1f frames painted/s\n",
                   stage.name, suffix.c_str(), i + 1, r.path.c_str(), r.frames, r.p99, r.cpuP99, r.drawMean, r.painted);
      if (!best.ok || r.p99 < best.p99) {
        const double allocs = best.ok ? std::max(best.allocs, r.allocs) : r.allocs;
        best = r;
        best.allocs = allocs;
      } else {
        best.allocs = std::max(best.allocs, r.allocs);
      }
    }
    if (!best.ok) continue;
    const std::string name = stage.name;
    bench::figure(("window_frame_ms_p99_" + name + suffix).c_str(), best.p99);
    bench::figure(("window_frame_cpu_ms_p99_" + name + suffix).c_str(), best.cpuP99);
    bench::figure(("window_draw_ms_mean_" + name + suffix).c_str(), best.drawMean);
    bench::figure(("draw_allocs_per_window_frame_" + name + suffix).c_str(), best.allocs);
    bench::figure(("window_frames_painted_per_second_" + name + suffix).c_str(), best.painted);
    bench::figure(("window_" + name + "_texture_bytes" + suffix).c_str(), best.textureBytes);
    bench::figure(("window_" + name + "_cache_bytes" + suffix).c_str(), best.cacheBytes);
    worstCpu = std::max(worstCpu, best.cpuP99);
  }
  return worstCpu;
}

void windowSummary() {
  if (!std::getenv("TWISTREL_WINDOW_BENCH")) return;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "window: no DISPLAY; run scripts/bench --window\n");
    return;
  }
  const char* r = std::getenv("TWISTREL_WINDOW_REPEATS");
  const int repeats = r ? std::max(1, std::atoi(r)) : 3;
  bench::figure("machine_load_before", loadAverage());
  for (const bool openGl : {false, true}) {
    const double endless = measure(openGl, repeats);
    const double stages = measureStages(openGl, repeats);
    bench::figure(openGl ? "window_frame_cpu_ms_p99_gpu_path" : "window_frame_cpu_ms_p99", std::max(endless, stages));
  }
  bench::figure("machine_load_after", loadAverage());
}
BENCH_SUMMARY(windowSummary);

}  // namespace
