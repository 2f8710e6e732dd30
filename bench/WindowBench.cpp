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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Summary.h"

namespace {

struct RunResult {
  bool ok = false;
  double p99 = 0, mean = 0, fps = 0, allocs = 0, textures = 0, textureBytes = 0;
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
  r.mean = jsonNumber(text, "frameWallMs", "mean");
  r.fps = jsonNumber(text, nullptr, "framesPerRealSecond");
  r.allocs = jsonNumber(text, nullptr, "allocationsPerFrameAfterWarmup");
  r.textures = jsonNumber(text, "draw", "textures");
  r.textureBytes = jsonNumber(text, "draw", "textureBytes");
  r.path = jsonString(text, "path") + " path, " + jsonString(text, "renderer") + " renderer";
  return r;
}

void measure(bool openGl, int repeats) {
  const char* suffix = openGl ? "_gpu_path" : "";
  RunResult best;
  for (int i = 0; i < repeats; ++i) {
    const RunResult r = runMatch(2400, openGl);
    if (!r.ok) continue;
    std::fprintf(stderr, "window%s run %d: %s, wall p99 %.2f ms, mean %.2f ms, %.1f frames/s\n", suffix, i + 1,
                 r.path.c_str(), r.p99, r.mean, r.fps);
    if (!best.ok || r.p99 < best.p99) best = r;
  }
  if (!best.ok) return;
  bench::figure((std::string("window_frame_ms_p99") + suffix).c_str(), best.p99);
  bench::figure((std::string("window_frame_ms_mean") + suffix).c_str(), best.mean);
  bench::figure((std::string("draw_allocs_per_window_frame") + suffix).c_str(), best.allocs);
  const RunResult minute = runMatch(3600, openGl);
  if (!minute.ok) return;
  const std::string kind = minute.path.rfind("gpu", 0) == 0 ? "gpu_path" : "software_path";
  std::fprintf(stderr, "window%s after a minute: %s\n", suffix, minute.path.c_str());
  bench::figure((kind + "_textures").c_str(), minute.textures);
  bench::figure((kind + "_texture_bytes").c_str(), minute.textureBytes);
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
  measure(false, repeats);
  measure(true, repeats);
  bench::figure("machine_load_after", loadAverage());
}
BENCH_SUMMARY(windowSummary);

}  // namespace
