// Recording and replaying sessions. The run figures come from the twistrel executable, headless,
// through its --report (thread CPU per frame, allocations after the warm-up):
//   record_overhead_ratio          frame CPU after the warm-up of a 6000-frame autopilot match
//                                  recorded (--record) over the same match not recorded; the best
//                                  of five runs each, taken in turn
//   record_allocs_per_frame        heap allocations per frame after the warm-up that recording adds
//   replay_frames_per_cpu_second   frames over their CPU time in a headless replay of that
//                                  recorded match (two minutes of play, its scene load included)
//   replay_corpus_frames_per_cpu_second   the same over the sessions of tests/replays (short: three
//                                  or four scene loads in twenty seconds each)
//   replay_bytes_per_minute        bytes per recorded minute of the worst case: a window session in
//                                  which the mouse moves every frame and the step changes every
//                                  frame (written by the recorder itself, in-process)
//   replay_corpus_bytes_per_minute the largest of the corpus (window sessions with hand play)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Summary.h"
#include "platform/app/InputEvent.h"
#include "platform/app/ReplayFormat.h"
#include "platform/app/SessionRecorder.h"
#include "platform/core/Engine.h"

namespace fs = std::filesystem;

namespace {

// The number after "key": inside the object named `object` (or anywhere when null); -1 if none.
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

struct Report {
  bool ok = false;
  double frames = 0, cpuMean = 0, cpuMeanAfterWarmup = 0, allocsPerFrame = 0;
};

// Runs the executable with `args` and a report; its report's figures.
Report run(const fs::path& dir, const std::string& args) {
  const fs::path report = dir / "report.json";
  fs::remove(report);
  const std::string cmd = "'" + std::string(TWISTREL_BINARY) + "' --headless " + args + " --report '" +
                          report.string() + "' >/dev/null 2>" + (dir / "err.txt").string();
  Report r;
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "replay bench: failed: %s\n", cmd.c_str());
    return r;
  }
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  r.frames = jsonNumber(text, nullptr, "frames");
  r.cpuMean = jsonNumber(text, "frameCpuMs", "mean");
  r.cpuMeanAfterWarmup = jsonNumber(text, "frameCpuMsAfterWarmup", "mean");
  r.allocsPerFrame = jsonNumber(text, nullptr, "allocationsPerFrameAfterWarmup");
  r.ok = r.frames > 0 && r.cpuMean > 0;
  return r;
}

// Seconds of recorded time in a recording: the sum of its frames' steps.
double recordedSeconds(const platform::replay::Recording& r) {
  platform::replay::FrameCursor frames(r.operations);
  platform::replay::FrameView frame;
  double seconds = 0;
  while (frames.next(frame))
    if (frame.ran) seconds += frame.step;
  return seconds;
}

// A minute in a window with the mouse moving every frame, recorded by the recorder itself.
double worstCaseBytesPerMinute(const fs::path& dir) {
  using namespace platform;
  const fs::path file = dir / "minute.twreplay";
  std::string error;
  auto recorder = SessionRecorder::create(
      file.string(), {.build = "bench", .seed = 1, .outputWidth = 1280, .outputHeight = 720, .window = true}, {},
      [](Engine&) { return std::uint64_t{0x0123456789abcdefull}; }, error);
  if (!recorder) {
    std::fprintf(stderr, "replay bench: %s\n", error.c_str());
    return -1;
  }
  Engine engine;
  recorder->start(engine);
  InputEvent move;
  move.kind = InputKind::MouseMove;
  double seconds = 0;
  for (int i = 0; seconds < 60.0; ++i) {
    // A wall clock's steps: a little different every frame.
    const double step = 1.0 / 60.0 + 0.0013 * ((i * 7919) % 11 - 5) / 5.0;
    move.x = 640.0f + 300.0f * static_cast<float>((i * 37) % 101) / 101.0f;
    move.y = 360.0f - 200.0f * static_cast<float>((i * 53) % 97) / 97.0f;
    recorder->onInput(move, InputPhase::InFrame);
    recorder->frameStarting(step);
    engine.tick(step);
    recorder->frameEnded(engine);
    seconds += static_cast<float>(step);
  }
  replay::RecordingEnd end;
  recorder->finish(engine, end);
  return static_cast<double>(fs::file_size(file)) * 60.0 / seconds;
}

void replaySummary() {
  char pattern[] = "/tmp/twistrel-replay-bench-XXXXXX";
  if (!mkdtemp(pattern)) return;
  const fs::path dir = pattern;
  const std::string match = "--frames 7200 --autopilot --mode endless --seed 42 --ads none";
  const fs::path recording = dir / "match.twreplay";

  // Recording's cost: the same match with and without, in turn, best of five each.
  Report bestPlain, bestRecorded;
  for (int i = 0; i < 5; ++i) {
    for (const bool recorded : {false, true}) {
      const fs::path data = dir / ("data-" + std::to_string(i) + (recorded ? "r" : "p"));
      const Report r = run(dir, match + " --data-dir '" + data.string() + "'" +
                                    (recorded ? " --record '" + recording.string() + "'" : ""));
      if (!r.ok) return;
      Report& best = recorded ? bestRecorded : bestPlain;
      if (!best.ok || r.cpuMeanAfterWarmup < best.cpuMeanAfterWarmup) best = r;
    }
  }
  std::fprintf(stderr, "replay bench: frame CPU after warm-up %.4f ms recorded, %.4f ms not\n",
               bestRecorded.cpuMeanAfterWarmup, bestPlain.cpuMeanAfterWarmup);
  bench::figure("record_overhead_ratio", bestRecorded.cpuMeanAfterWarmup / bestPlain.cpuMeanAfterWarmup);
  bench::figure("record_allocs_per_frame", bestRecorded.allocsPerFrame - bestPlain.allocsPerFrame);

  // A replay's speed, over its every frame.
  Report replayed;
  for (int i = 0; i < 3; ++i) {
    const Report r = run(dir, "--replay '" + recording.string() + "'");
    if (r.ok && (!replayed.ok || r.cpuMean < replayed.cpuMean)) replayed = r;
  }
  if (replayed.ok) bench::figure("replay_frames_per_cpu_second", 1000.0 / replayed.cpuMean);

  // The corpus: its replays' speed and the largest of its files per recorded minute.
  double frames = 0, cpuMs = 0, corpusBytesPerMinute = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(TWISTREL_SOURCE_DIR) / "tests" / "replays", ec)) {
    if (entry.path().extension() != platform::replay::kExtension) continue;
    const Report r = run(dir, "--replay '" + entry.path().string() + "'");
    if (!r.ok) continue;
    frames += r.frames;
    cpuMs += r.frames * r.cpuMean;
    platform::replay::Recording rec;
    std::string error;
    if (platform::replay::readRecording(entry.path().string(), rec, error)) {
      const double seconds = recordedSeconds(rec);
      if (seconds > 0)
        corpusBytesPerMinute = std::max(corpusBytesPerMinute,
                                        static_cast<double>(fs::file_size(entry.path())) * 60.0 / seconds);
    }
  }
  if (cpuMs > 0) bench::figure("replay_corpus_frames_per_cpu_second", frames / (cpuMs / 1000.0));
  bench::figure("replay_bytes_per_minute", worstCaseBytesPerMinute(dir));
  bench::figure("replay_corpus_bytes_per_minute", corpusBytesPerMinute);
  fs::remove_all(dir, ec);
}
BENCH_SUMMARY(replaySummary);

}  // namespace
