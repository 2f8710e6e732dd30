#include "scenes/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/SoundManager.h"

namespace synth = platform::synth;
using synth::Buffer;
using synth::FilterMode;
using synth::Patch;
using synth::Wave;
using synth::polyBlep;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = static_cast<double>(synth::kSampleRate);

std::size_t exactFrames(float seconds) {
  return static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * kRate));
}

// ---- building blocks ---------------------------------------------------------------------
//
// The long tracks hold a few hundred notes, so their instruments below are written to be cheap
// per sample (table sines, one-pole filters, envelopes without pow), which keeps making the bank
// to tens of milliseconds.

// Sine by table lookup with linear interpolation; phase in cycles.
class SineTable {
 public:
  static constexpr std::size_t kSize = 4096;
  SineTable() {
    for (std::size_t i = 0; i <= kSize; ++i)
      table_[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(kSize)));
  }
  // Any phase, negative included; no library floor (a call on baseline x86-64) on this hot path.
  [[nodiscard]] float at(double phase) const noexcept {
    const double x = phase * static_cast<double>(kSize);
    auto whole = static_cast<std::int64_t>(x);
    if (x < static_cast<double>(whole)) --whole;
    const float f = static_cast<float>(x - static_cast<double>(whole));
    const auto i = static_cast<std::size_t>(whole & static_cast<std::int64_t>(kSize - 1));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  float table_[kSize + 1];
};

const SineTable& sines() {
  static const SineTable table;
  return table;
}

float triangleAt(double phase) noexcept { return static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5)); }

// Steps stay below one cycle per sample.
void advance(double& phase, double step) noexcept {
  phase += step;
  if (phase >= 1.0) phase -= 1.0;
}

// tanh-like saturation (a Pade fit that reaches +-1 at +-3 and stays there): keeps busy mixes
// inside [-1, 1] without the hard edges of clipping, at a fraction of tanh's cost.
void saturate(Buffer& b, float drive) {
  for (float& s : b) {
    const float x = std::clamp(s * drive, -3.0f, 3.0f);
    s = x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
  }
}

// Attack rises linearly; decay and release fall along (1 - x)^3. `held` counts from note on.
struct Shape {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.6f;
  float release = 0.1f;
};

class Envelope {
 public:
  Envelope(const Shape& s, float held)
      : attack_(std::max<std::size_t>(1, exactFrames(s.attack))),
        decay_(std::max<std::size_t>(1, exactFrames(s.decay))),
        hold_(std::max(attack_, exactFrames(held))),
        release_(std::max<std::size_t>(1, exactFrames(s.release))),
        sustain_(std::clamp(s.sustain, 0.0f, 1.0f)) {
    releaseFrom_ = heldLevel(hold_);
  }
  // Frames to silence; the last is exactly 0.
  [[nodiscard]] std::size_t length() const noexcept { return hold_ + release_ + 1; }
  [[nodiscard]] float at(std::size_t i) const noexcept {
    if (i < hold_) return heldLevel(i);
    if (i >= hold_ + release_) return 0.0f;
    const float x = 1.0f - static_cast<float>(i - hold_) / static_cast<float>(release_);
    return releaseFrom_ * x * x * x;
  }

 private:
  [[nodiscard]] float heldLevel(std::size_t i) const noexcept {
    if (i < attack_) return static_cast<float>(i) / static_cast<float>(attack_);
    const std::size_t d = i - attack_;
    if (d >= decay_) return sustain_;
    const float x = 1.0f - static_cast<float>(d) / static_cast<float>(decay_);
    return sustain_ + (1.0f - sustain_) * x * x * x;
  }
  std::size_t attack_, decay_, hold_, release_;
  float sustain_;
  float releaseFrom_ = 0.0f;
};

// Round tones for basses, leads and chimes: a triangle (and a second one a few cents sharp), an
// optional sine an octave down, vibrato, and two one-pole low passes.
struct Soft {
  float gain = 0.3f;
  Shape shape{};
  float detuneCents = 0.0f;
  float subLevel = 0.0f;
  float lowPassHz = 0.0f;  // 0: unfiltered
  float vibratoHz = 0.0f;
  float vibratoCents = 0.0f;
};

Buffer softNote(const Soft& v, float pitch, float held) {
  const SineTable& sine = sines();
  const Envelope env(v.shape, held);
  Buffer b(env.length());
  const double step = synth::midiToFrequency(pitch) / kRate;
  const double sharp = std::exp2(static_cast<double>(v.detuneCents) / 1200.0);
  const double vibratoStep = v.vibratoHz / kRate;
  const double vibratoDepth = std::exp2(static_cast<double>(v.vibratoCents) / 1200.0) - 1.0;
  const double a = v.lowPassHz > 0.0f ? 1.0 - std::exp(-kTwoPi * v.lowPassHz / kRate) : 1.0;
  const bool second = v.detuneCents > 0.0f;
  double p1 = 0.25, p2 = 0.25, ps = 0.0, pv = 0.0, y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double bend = vibratoDepth != 0.0 ? 1.0 + vibratoDepth * sine.at(pv) : 1.0;
    double x = triangleAt(p1);
    if (second) x = 0.5 * (x + triangleAt(p2));
    if (v.subLevel > 0.0f) x = (x + v.subLevel * sine.at(ps)) / (1.0 + v.subLevel);
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    b[i] = static_cast<float>(y2) * env.at(i) * v.gain;
    advance(p1, step * bend);
    advance(p2, step * bend * sharp);
    advance(ps, step * 0.5);
    advance(pv, vibratoStep);
  }
  return b;
}

// A plucked string (Karplus-Strong): a soft noise burst circulating in a tuned delay whose
// averaging damps the overtones first, as a real string does.
struct Pluck {
  float gain = 0.3f;
  float ring = 0.7f;        // seconds to fall by 60 dB
  float brightness = 0.5f;  // 0..1, how much of the burst's top end is kept
};

Buffer pluckNote(const Pluck& p, float pitch, std::uint64_t seed) {
  const double hz = synth::midiToFrequency(pitch);
  const double period = kRate / hz;
  const double delay = period - 0.5;  // the averaging adds half a sample
  const auto whole = static_cast<std::size_t>(delay);
  const double frac = delay - static_cast<double>(whole);
  const double loss = std::exp(std::log(0.001) / (static_cast<double>(p.ring) * hz));
  const std::size_t n = exactFrames(p.ring);
  Buffer b(n + whole + 2, 0.0f);
  // The burst, low-passed and without offset, fills the first period.
  synth::Noise noise(seed);
  const auto burst = static_cast<std::size_t>(std::ceil(period));
  const float keep = std::clamp(p.brightness, 0.05f, 1.0f);
  float lp = 0.0f;
  double mean = 0.0;
  Buffer excite(burst);
  for (float& s : excite) {
    lp += keep * (noise.white() - lp);
    s = lp;
    mean += lp;
  }
  mean /= static_cast<double>(burst);
  const std::size_t off = whole + 2;  // room for the delay taps before the first output
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = off + i;
    const double a0 = 0.5 * (b[k - whole] + b[k - whole - 1]);
    const double a1 = 0.5 * (b[k - whole - 1] + b[k - whole - 2]);
    const double fed = i >= whole ? loss * ((1.0 - frac) * a0 + frac * a1) : 0.0;
    b[k] = static_cast<float>((i < burst ? excite[i] - mean : 0.0) + fed);
  }
  b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(off));
  b.resize(n);
  synth::normalize(b, p.gain);
  synth::fadeIn(b, 0.0015f);
  synth::fadeOut(b, std::min(0.05f, p.ring * 0.3f));
  return b;
}

// A two-operator FM bell: the modulation (the bright strike) fades faster than the tone.
struct Bell {
  float gain = 0.3f;
  float ratio = 2.0f;
  float index = 2.0f;       // radians at the strike
  float indexDecay = 0.2f;  // time constant, seconds
  float decay = 0.45f;      // time constant of the level, seconds
  float length = 1.6f;
};

Buffer bellNote(const Bell& v, float pitch) {
  const SineTable& sine = sines();
  Buffer b(exactFrames(v.length));
  const double step = synth::midiToFrequency(pitch) / kRate;
  const double indexFall = std::exp(-1.0 / (static_cast<double>(v.indexDecay) * kRate));
  const double levelFall = std::exp(-1.0 / (static_cast<double>(v.decay) * kRate));
  const std::size_t attack = exactFrames(0.002f);
  double pc = 0.0, pm = 0.0, index = v.index / kTwoPi, level = v.gain;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double m = index * sine.at(pm);
    const double ramp = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
    b[i] = static_cast<float>(sine.at(pc + m) * level * ramp);
    advance(pc, step);
    advance(pm, step * v.ratio);
    index *= indexFall;
    level *= levelFall;
  }
  synth::fadeOut(b, 0.03f);
  return b;
}

// Brass for the stings: two band-limited saws a few cents apart whose low pass opens over the note.
struct Brass {
  float gain = 0.2f;
  Shape shape{0.035f, 0.2f, 0.75f, 0.28f};
  float detuneCents = 8.0f;
  float cutoffFromHz = 1100.0f;
  float cutoffToHz = 2800.0f;
  float vibratoHz = 5.5f;
  float vibratoCents = 7.0f;
};

Buffer brassNote(const Brass& v, float pitch, float held) {
  const SineTable& sine = sines();
  const Envelope env(v.shape, held);
  Buffer b(env.length());
  const double step = synth::midiToFrequency(pitch) / kRate;
  const double sharp = std::exp2(static_cast<double>(v.detuneCents) / 1200.0);
  const double vibratoDepth = std::exp2(static_cast<double>(v.vibratoCents) / 1200.0) - 1.0;
  const double cutoffGrow = std::pow(static_cast<double>(v.cutoffToHz) / v.cutoffFromHz,
                                     1.0 / static_cast<double>(std::max<std::size_t>(1, b.size())));
  double cutoff = v.cutoffFromHz;
  double p1 = 0.0, p2 = 0.5, pv = 0.0, y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double dt = step * (1.0 + vibratoDepth * sine.at(pv));
    const double x = 0.5 * ((2.0 * p1 - 1.0 - polyBlep(p1, dt)) + (2.0 * p2 - 1.0 - polyBlep(p2, dt * sharp)));
    const double a = std::min(1.0, kTwoPi * cutoff / kRate);
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    b[i] = static_cast<float>(y2) * env.at(i) * v.gain;
    advance(p1, dt);
    advance(p2, dt * sharp);
    advance(pv, v.vibratoHz / kRate);
    cutoff *= cutoffGrow;
  }
  return b;
}

// Notes placed in beats (or seconds) on any of the instruments above. Every distinct
// (instrument, pitch, hold) is rendered once and mixed wherever it sounds, so a pattern repeated
// over bars costs one rendering per distinct note.
class Arrangement {
 public:
  using Instrument = std::function<Buffer(float pitch, float held, std::uint64_t seed)>;

  explicit Arrangement(float bpm, std::uint64_t seed = 7) : beat_(60.0f / bpm), seed_(seed) {}

  int add(Instrument instrument) {
    instruments_.push_back(std::move(instrument));
    return static_cast<int>(instruments_.size()) - 1;
  }
  int add(const Patch& p) {
    return add([p](float pitch, float held, std::uint64_t seed) { return synth::renderNote(p, pitch, held, 1.0f, seed); });
  }
  int add(const Soft& v) {
    return add([v](float pitch, float held, std::uint64_t) { return softNote(v, pitch, held); });
  }
  int add(const Pluck& v) {
    return add([v](float pitch, float, std::uint64_t seed) { return pluckNote(v, pitch, seed); });
  }
  int add(const Bell& v) {
    return add([v](float pitch, float, std::uint64_t) { return bellNote(v, pitch); });
  }
  int add(const Brass& v) {
    return add([v](float pitch, float held, std::uint64_t) { return brassNote(v, pitch, held); });
  }

  [[nodiscard]] float seconds(float beats) const noexcept { return beats * beat_; }
  void note(int instrument, float beat, float beatsHeld, float pitch, float velocity = 1.0f) {
    notes_.push_back({beat * beat_, beatsHeld * beat_, pitch, velocity, instrument});
  }
  void noteAt(int instrument, float start, float held, float pitch, float velocity = 1.0f) {
    notes_.push_back({start, held, pitch, velocity, instrument});
  }
  // One hit per 'X' (velocity 1) or 'x' (0.5) of `steps`, `stepBeats` apart from `beat`.
  void pattern(int instrument, std::string_view steps, float beat, float stepBeats, float pitch, float beatsHeld,
               float velocity = 1.0f) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i] == 'X' || steps[i] == 'x')
        note(instrument, beat + static_cast<float>(i) * stepBeats, beatsHeld, pitch,
             velocity * (steps[i] == 'X' ? 1.0f : 0.5f));
  }

  // Keeps out's length; what rings past the end wraps onto the start.
  void mixLoop(Buffer& out) {
    for (const synth::Note& n : notes_) synth::mixIntoLoop(out, rendered(n), n.start, n.velocity);
  }
  // Grows out to the end of the last note.
  void mix(Buffer& out) {
    for (const synth::Note& n : notes_) synth::mixInto(out, rendered(n), n.start, n.velocity);
  }

 private:
  struct Rendered {
    int instrument;
    float pitch;
    float held;
    Buffer samples;
  };
  const Buffer& rendered(const synth::Note& n) {
    for (const Rendered& r : cache_)
      if (r.instrument == n.patch && r.pitch == n.pitch && r.held == n.duration) return r.samples;
    const std::uint64_t seed = seed_ + static_cast<std::uint64_t>(cache_.size()) * 0x9E3779B97F4A7C15ull;
    cache_.push_back({n.patch, n.pitch, n.duration,
                      instruments_[static_cast<std::size_t>(n.patch)](n.pitch, n.duration, seed)});
    return cache_.back().samples;
  }

  float beat_;
  std::uint64_t seed_;
  std::vector<Instrument> instruments_;
  std::vector<synth::Note> notes_;
  std::vector<Rendered> cache_;
};

// A soft chord: per note two triangles a few cents apart (their beating gives the pad its
// motion), through a gentle two-pole low pass, with a smooth swell and fade.
Buffer padChord(std::span<const float> pitches, float held, float attack, float release, float cutoffHz,
                float gain) {
  const std::size_t holdFrames = exactFrames(held);
  const std::size_t n = holdFrames + exactFrames(release) + 1;
  Buffer b(n, 0.0f);
  const double spread = std::exp2(7.0 / 1200.0);
  for (float pitch : pitches) {
    const double hz = synth::midiToFrequency(pitch);
    const double d1 = hz / spread / kRate;
    const double d2 = hz * spread / kRate;
    double p1 = 0.25, p2 = 0.75;  // both start at a zero crossing
    for (std::size_t i = 0; i < n; ++i) {
      b[i] += triangleAt(p1) - triangleAt(p2);
      advance(p1, d1);
      advance(p2, d2);
    }
  }
  const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
  const std::size_t attackFrames = std::max<std::size_t>(1, exactFrames(attack));
  const double releaseFrames = static_cast<double>(n - 1 - holdFrames);
  const double level = gain / (2.0 * static_cast<double>(pitches.size()));
  double y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    y1 += a * (b[i] - y1);
    y2 += a * (y1 - y2);
    double env = 1.0;
    if (i < attackFrames) {
      const double x = static_cast<double>(i) / static_cast<double>(attackFrames);
      env = x * x * (3.0 - 2.0 * x);
    }
    if (i > holdFrames) {
      const double x = 1.0 - static_cast<double>(i - holdFrames) / releaseFrames;
      env *= x * x;
    }
    b[i] = static_cast<float>(y2 * env * level);
  }
  b[n - 1] = 0.0f;
  return b;
}

// Two-pole band pass (state variable, zero-delay feedback) whose coefficients are refreshed every
// few samples: the sweeps here are slow, and tan per sample would dominate the cost.
class SlowBandPass {
 public:
  explicit SlowBandPass(float q) : k_(1.0 / q) {}
  void setCutoff(double hz) {
    const double g = std::tan(kTwoPi / 2.0 * hz / kRate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  float process(float x) noexcept {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return static_cast<float>(k_ * v1);
  }

 private:
  double k_;
  double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0, ic1_ = 0.0, ic2_ = 0.0;
};

// Loops: saturated, a constant offset removed (it keeps the seam), then the level set.
void finishLoop(Buffer& b, float peak) {
  saturate(b, 1.2f);
  double sum = 0.0;
  for (float s : b) sum += s;
  const float mean = static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(1, b.size())));
  for (float& s : b) s -= mean;
  synth::normalize(b, peak);
}

// One-shots: saturated, a short fade to exact silence at the end, the level set.
void finishShot(Buffer& b, float peak) {
  saturate(b, 1.1f);
  synth::fadeOut(b, 0.004f);
  synth::normalize(b, peak);
}

// Filtered noise with a hum under it, exactly `seconds` long and seamless: every modulation
// completes whole cycles over the loop, the hum too, and the noise is made past the end and
// crossfaded onto the start.
struct HumLoop {
  float seconds = 2.0f;
  float bandLowHz = 700.0f;  // the band-pass centre sweeps between these, once per loop
  float bandHighHz = 1800.0f;
  float bandQ = 1.3f;
  float humHz = 110.0f;  // rounded to whole cycles per loop
  float humLevel = 0.4f;
  float flutterHz = 6.0f;  // amplitude flutter, rounded to whole cycles per loop
  float flutterDepth = 0.15f;
  float peak = 0.5f;
  std::uint64_t seed = 1;
};

Buffer humLoop(const HumLoop& h) {
  const SineTable& sine = sines();
  const std::size_t n = exactFrames(h.seconds);
  const float overlapSeconds = 0.2f;
  const double len = static_cast<double>(n);
  synth::Noise noise(h.seed);
  SlowBandPass band(h.bandQ);
  const double bandRatio = static_cast<double>(h.bandHighHz) / h.bandLowHz;
  Buffer b(n + exactFrames(overlapSeconds));
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i % 16 == 0) {
      const double lfo = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / len);
      band.setCutoff(h.bandLowHz * std::pow(bandRatio, lfo));
    }
    b[i] = band.process(noise.pink());
  }
  synth::crossfadeLoop(b, overlapSeconds);
  synth::normalize(b, 1.0f);
  const double humStep = std::max(1.0, std::round(static_cast<double>(h.humHz) * h.seconds)) / len;
  const double flutterStep = std::max(1.0, std::round(static_cast<double>(h.flutterHz) * h.seconds)) / len;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    const double hp = humStep * t;
    const double hum = sine.at(hp) + 0.5 * sine.at(2.0 * hp + 0.11) + 0.25 * sine.at(3.0 * hp + 0.21);
    const double flutter = 1.0 - h.flutterDepth * (0.5 - 0.5 * sine.at(flutterStep * t + 0.25));
    b[i] = static_cast<float>((b[i] * (1.0 - h.humLevel) + hum / 1.75 * h.humLevel) * flutter);
  }
  finishLoop(b, h.peak);
  return b;
}


// ---- instruments ------------------------------------------------------------------------

Soft bassVoice(float gain) {
  return {.gain = gain,
          .shape = {0.004f, 0.22f, 0.55f, 0.07f},
          .detuneCents = 0.0f,
          .subLevel = 0.45f,
          .lowPassHz = 650.0f,
          .vibratoHz = 0.0f,
          .vibratoCents = 0.0f};
}

// A soft flute-like lead: triangles a few cents apart with a gentle vibrato.
Soft leadVoice(float gain) {
  return {.gain = gain,
          .shape = {0.02f, 0.25f, 0.65f, 0.18f},
          .detuneCents = 6.0f,
          .subLevel = 0.0f,
          .lowPassHz = 2600.0f,
          .vibratoHz = 5.2f,
          .vibratoCents = 9.0f};
}

Patch kickPatch(float gain) {
  Patch p = synth::presets::kick();
  p.gain = gain;
  p.envelope = {0.001f, 0.22f, 0.0f, 0.04f, 3.0f};
  return p;
}

Patch hatPatch(float gain, float decay) {
  Patch p = synth::presets::hat();
  p.gain = gain;
  p.envelope.decay = decay;
  return p;
}

Patch clapPatch(float gain) {
  Patch p = synth::presets::snare();
  p.gain = gain;
  p.noiseLevel = 0.9f;
  p.filterFromHz = 1500.0f;
  p.envelope = {0.001f, 0.12f, 0.0f, 0.05f, 3.0f};
  return p;
}

// A crash or cymbal: white noise through two one-pole high passes, falling exponentially.
Arrangement::Instrument noiseHit(float gain, float decay, float length, float highPassHz) {
  return [=](float, float, std::uint64_t seed) {
    Buffer b(exactFrames(length));
    synth::Noise noise(seed);
    const double a = 1.0 - std::exp(-kTwoPi * highPassHz / kRate);
    const double fall = std::exp(-1.0 / (static_cast<double>(decay) * kRate));
    const std::size_t attack = exactFrames(0.002f);
    double lp1 = 0.0, lp2 = 0.0, level = gain;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double x = noise.white();
      lp1 += a * (x - lp1);
      const double h1 = x - lp1;
      lp2 += a * (h1 - lp2);
      const double ramp = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
      b[i] = static_cast<float>((h1 - lp2) * level * ramp);
      level *= fall;
    }
    synth::fadeOut(b, 0.05f);
    return b;
  };
}

Patch swishPatch(float fromHz, float toHz, float held) {
  Patch p = synth::presets::whoosh();
  p.gain = 1.0f;
  p.envelope = {held * 0.5f, held * 0.5f, 0.7f, 0.12f, 2.0f};
  p.filterFromHz = fromHz;
  p.filterToHz = toHz;
  p.filterQ = 1.4f;
  return p;
}

// ---- background tracks ------------------------------------------------------------------

struct Chord {
  float pad[4];
  float bass;
  float arp[4];
};

// The menu: a calm, warm loop in F major at 96 beats a minute, four bars (10 s):
// Fmaj7 - Dm7 - Bbmaj7 - C6 under a plucked arpeggio, a bell tune and light drums.
Buffer menuBackground() {
  Arrangement a(96.0f, 11);
  const Chord chords[4] = {
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},
      {{53, 57, 60, 62}, 38, {62, 65, 69, 72}},
      {{53, 58, 62, 69}, 46, {62, 65, 70, 74}},
      {{55, 60, 64, 69}, 48, {64, 67, 72, 76}},
  };
  Buffer out(exactFrames(a.seconds(16.0f)), 0.0f);
  for (int bar = 0; bar < 4; ++bar)
    synth::mixIntoLoop(out, padChord(chords[bar].pad, a.seconds(3.6f), 0.45f, 0.9f, 1500.0f, 0.34f),
                       a.seconds(static_cast<float>(bar) * 4.0f));

  const int bass = a.add(bassVoice(0.3f));
  const int pluck = a.add(Pluck{.gain = 0.13f, .ring = 0.9f, .brightness = 0.45f});
  const int bell = a.add(Bell{.gain = 0.1f, .ratio = 2.0f, .index = 1.6f, .indexDecay = 0.2f, .decay = 0.45f, .length = 1.4f});
  const int kick = a.add(kickPatch(0.32f));
  const int hat = a.add(hatPatch(0.05f, 0.07f));
  const int arpOrder[8] = {0, 1, 2, 3, 1, 2, 3, 2};
  const float arpVelocity[8] = {0.9f, 0.5f, 0.7f, 0.5f, 0.8f, 0.5f, 0.7f, 0.55f};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const float b0 = static_cast<float>(bar) * 4.0f;
    a.note(bass, b0, 1.4f, c.bass, 1.0f);
    a.note(bass, b0 + 2.0f, 0.9f, c.bass, 0.8f);
    a.note(bass, b0 + 3.0f, 0.7f, c.bass + 7.0f, 0.65f);
    for (int s = 0; s < 8; ++s)
      a.note(pluck, b0 + 0.5f * static_cast<float>(s), 0.3f, c.arp[arpOrder[s]], arpVelocity[s]);
    a.pattern(kick, bar == 3 ? "X...x.x." : "X...x...", b0, 0.5f, 36.0f, 0.3f, 0.8f);
    a.pattern(hat, ".x.X.x.X", b0, 0.5f, 60.0f, 0.05f, 0.8f);
  }
  const float tune[][2] = {{0, 81},  {1.5f, 79}, {2, 77},  {4, 74},  {5, 77},  {6, 81}, {8, 86},
                           {9.5f, 84}, {10, 81},  {12, 79}, {13, 76}, {14, 79}, {15, 84}};
  for (const auto& t : tune) a.note(bell, t[0], 0.0f, t[1], 0.8f);
  a.mixLoop(out);
  finishLoop(out, 0.5f);
  return out;
}

// The match: a driving loop in A minor at 120 beats a minute, eight bars (16 s): Am - F - C - G
// twice, with a pulsing bass, drums and a plucked arpeggio; a lead tune joins the second time.
Buffer gameBackground() {
  Arrangement a(120.0f, 23);
  const Chord chords[4] = {
      {{57, 60, 64, 69}, 45, {69, 72, 76, 81}},
      {{57, 60, 65, 69}, 41, {69, 72, 77, 81}},
      {{55, 60, 64, 67}, 48, {67, 72, 76, 79}},
      {{55, 59, 62, 67}, 43, {67, 71, 74, 79}},
  };
  Buffer out(exactFrames(a.seconds(32.0f)), 0.0f);
  Buffer pads[4];
  for (int c = 0; c < 4; ++c) pads[c] = padChord(chords[c].pad, a.seconds(3.7f), 0.12f, 0.5f, 1700.0f, 0.24f);
  for (int bar = 0; bar < 8; ++bar) synth::mixIntoLoop(out, pads[bar % 4], a.seconds(static_cast<float>(bar) * 4.0f));

  const int bass = a.add(bassVoice(0.28f));
  const int pluck = a.add(Pluck{.gain = 0.1f, .ring = 0.6f, .brightness = 0.5f});
  const int lead = a.add(leadVoice(0.11f));
  const int kick = a.add(kickPatch(0.4f));
  const int clap = a.add(clapPatch(0.16f));
  const int hat = a.add(hatPatch(0.05f, 0.04f));
  const float bassOctave[8] = {0, 0, 12, 0, 0, 12, 0, 12};
  const float bassVelocity[8] = {1.0f, 0.6f, 0.75f, 0.6f, 0.9f, 0.7f, 0.6f, 0.75f};
  const int arpOrder[8] = {0, 1, 2, 1, 3, 1, 2, 1};
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = chords[bar % 4];
    const float b0 = static_cast<float>(bar) * 4.0f;
    for (int s = 0; s < 8; ++s) {
      const float at = b0 + 0.5f * static_cast<float>(s);
      a.note(bass, at, 0.38f, c.bass + bassOctave[s], bassVelocity[s]);
      a.note(pluck, at + 0.25f, 0.2f, c.arp[arpOrder[s]], s % 2 == 0 ? 0.7f : 0.45f);
    }
    a.pattern(kick, "X.x.X.x.", b0, 0.5f, 36.0f, 0.3f, 0.85f);
    a.pattern(clap, "..X...X.", b0, 0.5f, 50.0f, 0.1f, 0.8f);
    a.pattern(hat, bar < 4 ? ".x.x.x.x" : ".xxx.xxX", b0, 0.5f, 60.0f, 0.03f, 0.8f);
  }
  const float tune[][3] = {{16, 76, 0.9f},    {17, 79, 0.4f},    {17.5f, 81, 1.4f}, {19, 79, 0.9f},
                           {20, 77, 1.4f},    {21.5f, 76, 0.4f}, {22, 72, 1.8f},    {24, 76, 0.9f},
                           {25, 79, 0.9f},    {26, 84, 1.4f},    {27.5f, 81, 0.4f}, {28, 79, 1.4f},
                           {29.5f, 74, 0.4f}, {30, 79, 0.9f},    {31, 71, 0.9f}};
  for (const auto& t : tune) a.note(lead, t[0], t[2], t[1], 0.9f);
  a.mixLoop(out);
  finishLoop(out, 0.5f);
  return out;
}

// ---- effects -----------------------------------------------------------------------------

// A soft wooden tick with a rounded body, 25 ms.
Buffer buttonClick() {
  Patch tick;
  tick.wave = Wave::Sine;
  tick.gain = 1.0f;
  tick.envelope = {0.0008f, 0.03f, 0.0f, 0.01f, 3.0f};
  tick.glideSemitones = 7.0f;
  tick.glideTime = 0.005f;
  tick.fmRatio = 3.0f;
  tick.fmIndex = 1.0f;
  tick.fmDecay = 0.008f;
  Buffer b = synth::renderNote(tick, 84.0f, 0.01f);
  Patch body = tick;
  body.fmRatio = 0.0f;
  body.glideSemitones = 3.0f;
  synth::mixInto(b, synth::renderNote(body, 72.0f, 0.012f), 0.0f, 0.45f);
  finishShot(b, 0.6f);
  return b;
}

// The eating blip: a quiet rising droplet of about 40 ms, soft enough to play constantly.
Buffer eatBlip() {
  Patch p = synth::presets::blip();
  p.gain = 1.0f;
  p.envelope = {0.002f, 0.035f, 0.0f, 0.02f, 2.5f};
  p.glideSemitones = -7.0f;
  p.glideTime = 0.01f;
  p.fmRatio = 2.0f;
  p.fmIndex = 0.5f;
  p.fmDecay = 0.01f;
  Buffer b = synth::renderNote(p, 81.0f, 0.02f);
  synth::mixInto(b, synth::renderNote(p, 93.0f, 0.012f), 0.004f, 0.18f);
  finishShot(b, 0.35f);
  return b;
}

const Bell kChime{.gain = 0.5f, .ratio = 2.0f, .index = 1.4f, .indexDecay = 0.15f, .decay = 0.35f, .length = 1.2f};

// An airy swoosh with a two-note chime at its crest: pages and popups opening.
Buffer swooshChime(float chimeA, float chimeB, std::uint64_t seed) {
  Arrangement a(60.0f, seed);
  const int air = a.add(swishPatch(450.0f, 2600.0f, 0.16f));
  const int bell = a.add(kChime);
  a.noteAt(air, 0.0f, 0.16f, 60.0f, 0.55f);
  a.noteAt(bell, 0.12f, 0.0f, chimeA, 0.8f);
  a.noteAt(bell, 0.2f, 0.0f, chimeB, 0.55f);
  Buffer b;
  a.mix(b);
  b.resize(std::min(b.size(), exactFrames(0.9f)));
  synth::fadeOut(b, 0.35f);
  finishShot(b, 0.7f);
  return b;
}

// A short swish with a plucked note: paging through skins, loading in and out.
Buffer swish(float fromHz, float toHz, float pluckPitch, std::uint64_t seed) {
  Arrangement a(60.0f, seed);
  const int air = a.add(swishPatch(fromHz, toHz, 0.08f));
  const int pluck = a.add(Pluck{.gain = 0.6f, .ring = 0.35f, .brightness = 0.6f});
  a.noteAt(air, 0.0f, 0.08f, 60.0f, 0.6f);
  a.noteAt(pluck, 0.05f, 0.0f, pluckPitch, 0.7f);
  a.noteAt(pluck, 0.05f, 0.0f, pluckPitch + 12.0f, 0.25f);
  Buffer b;
  a.mix(b);
  finishShot(b, 0.65f);
  return b;
}

// The menu's welcome: a rising bell arpeggio over a soft F major chord, 1.6 s.
Buffer menuIntro() {
  Arrangement a(60.0f, 31);
  const int bell = a.add(Bell{.gain = 0.5f, .ratio = 2.0f, .index = 1.8f, .indexDecay = 0.2f, .decay = 0.45f, .length = 1.5f});
  const float notes[] = {77, 81, 84, 89};
  for (int i = 0; i < 4; ++i)
    a.noteAt(bell, 0.1f * static_cast<float>(i), 0.0f, notes[i], 0.9f - 0.1f * static_cast<float>(i));
  const float chord[] = {53, 57, 60, 65};
  Buffer b = padChord(chord, 0.4f, 0.05f, 1.1f, 1800.0f, 0.9f);
  a.mix(b);
  b.resize(std::min(b.size(), exactFrames(1.6f)));
  synth::fadeOut(b, 0.5f);
  finishShot(b, 0.8f);
  return b;
}

// A skin chosen: a bubbly upward bloop and a sparkle of two plucks, 0.5 s.
Buffer characterSound() {
  Buffer b = synth::sweep(Wave::Sine, 380.0f, 1150.0f, 0.13f, 1.0f);
  synth::applyAdsr(b, {0.005f, 0.1f, 0.0f, 0.02f, 2.0f}, 0.1f);
  synth::scale(b, 0.45f);
  Arrangement a(60.0f, 37);
  const int pluck = a.add(Pluck{.gain = 1.0f, .ring = 0.4f, .brightness = 0.7f});
  a.noteAt(pluck, 0.1f, 0.0f, 84.0f, 0.7f);
  a.noteAt(pluck, 0.18f, 0.0f, 91.0f, 0.6f);
  a.mix(b);
  finishShot(b, 0.75f);
  return b;
}

// Versus: a deep boom, a bright crash and a short power chord falling dark, 1.2 s.
Buffer versusSound() {
  Arrangement a(60.0f, 41);
  Patch boom = kickPatch(1.0f);
  boom.envelope = {0.001f, 0.6f, 0.0f, 0.1f, 2.5f};
  boom.glideSemitones = 24.0f;
  boom.glideTime = 0.05f;
  const int kick = a.add(boom);
  const int noise = a.add(noiseHit(0.18f, 0.22f, 1.0f, 4000.0f));
  const int power = a.add(Brass{.gain = 0.3f,
                                .shape = {0.005f, 0.3f, 0.3f, 0.5f},
                                .detuneCents = 10.0f,
                                .cutoffFromHz = 3000.0f,
                                .cutoffToHz = 350.0f,
                                .vibratoHz = 5.0f,
                                .vibratoCents = 0.0f});
  a.noteAt(kick, 0.0f, 0.6f, 33.0f, 1.0f);
  a.noteAt(noise, 0.0f, 0.9f, 60.0f, 1.0f);
  for (float p : {45.0f, 52.0f, 57.0f}) a.noteAt(power, 0.0f, 0.25f, p, 0.8f);
  Buffer b;
  a.mix(b);
  b.resize(std::min(b.size(), exactFrames(1.2f)));
  synth::fadeOut(b, 0.3f);
  finishShot(b, 0.9f);
  return b;
}

// The result sting: bells falling E - C - A onto a soft A minor chord, gentle rather than grim.
Buffer resultSting() {
  Arrangement a(60.0f, 43);
  const int bell = a.add(Bell{.gain = 0.5f, .ratio = 2.0f, .index = 1.5f, .indexDecay = 0.2f, .decay = 0.5f, .length = 1.5f});
  const int bass = a.add(bassVoice(0.5f));
  a.noteAt(bell, 0.0f, 0.0f, 76.0f, 0.9f);
  a.noteAt(bell, 0.2f, 0.0f, 72.0f, 0.8f);
  a.noteAt(bell, 0.4f, 0.0f, 69.0f, 0.85f);
  a.noteAt(bass, 0.4f, 0.6f, 45.0f, 0.8f);
  Buffer b(exactFrames(0.4f), 0.0f);
  const float chord[] = {57, 60, 64};
  synth::append(b, padChord(chord, 0.5f, 0.08f, 1.0f, 1500.0f, 0.8f));
  a.mix(b);
  b.resize(std::min(b.size(), exactFrames(1.9f)));
  synth::fadeOut(b, 0.5f);
  finishShot(b, 0.8f);
  return b;
}

// The challenge fanfare: three brass pick-ups into a held C major chord with a bell sparkle and
// a soft crash, 2.1 s.
Buffer challengeFanfare() {
  Arrangement a(60.0f, 47);
  const int brass = a.add(Brass{});
  const int bell = a.add(Bell{.gain = 0.3f, .ratio = 2.0f, .index = 2.0f, .indexDecay = 0.2f, .decay = 0.4f, .length = 1.4f});
  const int kick = a.add(kickPatch(0.7f));
  const int cymbal = a.add(noiseHit(0.07f, 0.3f, 1.1f, 6000.0f));
  for (int i = 0; i < 3; ++i) a.noteAt(brass, 0.12f * static_cast<float>(i), 0.08f, 67.0f, 0.9f);
  const float hit = 0.36f;
  for (float p : {72.0f, 67.0f, 64.0f, 48.0f}) a.noteAt(brass, hit, 0.95f, p, p == 72.0f ? 1.0f : 0.7f);
  const float sparkle[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) a.noteAt(bell, hit + 0.08f * static_cast<float>(i), 0.0f, sparkle[i], 0.8f);
  a.noteAt(kick, hit, 0.2f, 36.0f, 1.0f);
  a.noteAt(cymbal, hit, 1.0f, 60.0f, 1.0f);
  Buffer b;
  a.mix(b);
  b.resize(std::min(b.size(), exactFrames(2.1f)));
  synth::fadeOut(b, 0.4f);
  finishShot(b, 0.9f);
  return b;
}

// ---- the bank ----------------------------------------------------------------------------

struct ClipSet {
  std::vector<platform::AudioClipPtr> clips;
  double milliseconds = 0.0;
};

double millisecondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

platform::AudioClipPtr clip(const char* name, Buffer samples) { return synth::toClip(name, std::move(samples)); }

ClipSet makeMenuSet() {
  const auto begin = std::chrono::steady_clock::now();
  ClipSet set;
  set.clips = {
      clip("MenuBG", menuBackground()),
      clip("Button", buttonClick()),
      clip("Loading", swooshChime(84.0f, 91.0f, 3)),
      clip("LoadingIn", swish(700.0f, 3200.0f, 79.0f, 5)),
      clip("LoadingOut", swish(3000.0f, 650.0f, 72.0f, 7)),
      clip("MenuIntro", menuIntro()),
      clip("CharacterSound", characterSound()),
      clip("VSSound", versusSound()),
  };
  set.milliseconds = millisecondsSince(begin);
  return set;
}

ClipSet makeGameSet() {
  const auto begin = std::chrono::steady_clock::now();
  ClipSet set;
  set.clips = {
      clip("GameBG", gameBackground()),
      clip("Button", buttonClick()),
      clip("PageEffect", swooshChime(81.0f, 88.0f, 13)),
      clip("EatFood", eatBlip()),
      clip("ResultPage", resultSting()),
      clip("ChallengeComplete", challengeFanfare()),
      clip("playerBooster", humLoop({.seconds = 2.0f,
                                     .bandLowHz = 700.0f,
                                     .bandHighHz = 1900.0f,
                                     .bandQ = 1.3f,
                                     .humHz = 110.0f,
                                     .humLevel = 0.35f,
                                     .flutterHz = 6.0f,
                                     .flutterDepth = 0.18f,
                                     .peak = 0.5f,
                                     .seed = 17})),
      clip("AIBooster", humLoop({.seconds = 1.5f,
                                 .bandLowHz = 350.0f,
                                 .bandHighHz = 900.0f,
                                 .bandQ = 1.1f,
                                 .humHz = 73.0f,
                                 .humLevel = 0.45f,
                                 .flutterHz = 4.0f,
                                 .flutterDepth = 0.12f,
                                 .peak = 0.38f,
                                 .seed = 19})),
  };
  set.milliseconds = millisecondsSince(begin);
  return set;
}

// The set asked for first is made on the calling thread; the other one meanwhile on a worker, so
// the first scene waits for half the work and later scenes for none. Making clips touches no
// shared state: the noise is seeded locally and the sine table is built once, thread-safely.
class Bank {
 public:
  const ClipSet& get(SoundScene scene) {
    std::call_once(started_, [this, scene] {
      std::shared_future<ClipSet>& mine = scene == SoundScene::Menu ? menu_ : game_;
      std::shared_future<ClipSet>& other = scene == SoundScene::Menu ? game_ : menu_;
      ClipSet (*makeOther)() = scene == SoundScene::Menu ? &makeGameSet : &makeMenuSet;
      ClipSet (*makeMine)() = scene == SoundScene::Menu ? &makeMenuSet : &makeGameSet;
      sines();
      try {
        other = std::async(std::launch::async, makeOther).share();
      } catch (const std::system_error&) {
        other = std::async(std::launch::deferred, makeOther).share();
      }
      mine = std::async(std::launch::deferred, makeMine).share();
    });
    const ClipSet& set = (scene == SoundScene::Menu ? menu_ : game_).get();
    if (!logged_[static_cast<int>(scene)]) {
      logged_[static_cast<int>(scene)] = true;
      platform::logInfo("sound: %s clips made in %.1f ms", scene == SoundScene::Menu ? "menu" : "game",
                        set.milliseconds);
    }
    return set;
  }

 private:
  std::once_flag started_;
  std::shared_future<ClipSet> menu_;
  std::shared_future<ClipSet> game_;
  bool logged_[2] = {false, false};
};

Bank& bank() {
  static Bank made;
  return made;
}

}  // namespace

const std::vector<platform::AudioClipPtr>& menuSoundClips() { return bank().get(SoundScene::Menu).clips; }
const std::vector<platform::AudioClipPtr>& gameSoundClips() { return bank().get(SoundScene::Game).clips; }

double soundBankMilliseconds() {
  return bank().get(SoundScene::Menu).milliseconds + bank().get(SoundScene::Game).milliseconds;
}

SoundPlayers addSoundPlayers(platform::Engine& engine, SoundScene scene) {
  const std::vector<platform::AudioClipPtr>& clips = scene == SoundScene::Menu ? menuSoundClips() : gameSoundClips();
  SoundPlayers players;
  engine.beginBuild();
  AudioClipManager& manager = engine.createObject("AudioClipManager").addComponent<AudioClipManager>();
  manager.Sounds = clips;
  players.clips = manager;
  engine.createObject("SoundManager").addComponent<SoundManager>();
  engine.createObject("BGSoundManager").addComponent<BGSoundManager>();
  platform::GameObject& loopObject = engine.createObject("LoopSoundManager");
  platform::AudioSource& loopSource = loopObject.addComponent<platform::AudioSource>();
  loopSource.setPlayOnAwake(false);
  loopSource.setLoop(true);
  if (scene == SoundScene::Game) loopSource.setClip(clips[static_cast<std::size_t>(InGameSounds::playerBooster)]);
  players.loop = loopObject.addComponent<LoopSoundManager>();
  players.loopSource = loopSource;
  engine.endBuild();
  SoundManager::InstallSoundSwitches();
  return players;
}
