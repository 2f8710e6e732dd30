#pragma once
// The engine's synthesiser, part one: the building blocks of clips made in code (oscillators,
// noise, envelopes, filters, mixing). Part two, Instruments.h, builds voices and a sequencer from
// them. Buffers are mono float samples at kSampleRate. Noise comes from a local seeded generator,
// never from platform::Random, so making sounds at start-up does not shift the game's random
// stream. Everything here allocates and is meant for start-up, not for per-frame use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::synth {

inline constexpr int kSampleRate = AudioClip::kDefaultFrequency;
using Buffer = std::vector<float>;

// ---- Pitch and time -------------------------------------------------------------------

// MIDI note number to Hz; 69 is A4 = 440 Hz, fractions are cents / 100.
[[nodiscard]] float midiToFrequency(float note) noexcept;
[[nodiscard]] float frequencyToMidi(float hz) noexcept;
// "C4" = 60, "F#3", "Bb2", "a5"; -1 when the text is not a note name.
[[nodiscard]] int noteNumber(std::string_view name) noexcept;

enum class Scale { Major, Minor, MajorPentatonic, MinorPentatonic };
// The degree-th step of the scale above root; negative degrees and degrees past an octave wrap
// into lower and higher octaves. Pentatonic scales have no clashing steps: good for random tunes.
[[nodiscard]] int scaleNote(int root, Scale scale, int degree) noexcept;

// Sample frames covering `seconds`: rounded up, ignoring float rounding noise.
[[nodiscard]] std::size_t frames(float seconds) noexcept;
// The frame nearest to a time offset (0 for offsets at or before 0): where a note starts.
[[nodiscard]] std::size_t nearestFrame(float seconds) noexcept;
// Seconds taken by `count` beats at `bpm`.
[[nodiscard]] float beats(float count, float bpm) noexcept;

// ---- Sources --------------------------------------------------------------------------

// Band-limiting correction around a unit step at phase t (0..1) for an oscillator advancing dt
// cycles per sample (square and saw edges without aliasing).
[[nodiscard]] float polyBlep(double t, double dt) noexcept;

// One cycle of a sine and of a triangle at a phase in cycles (any value, negative included; 0 is
// a rising zero crossing for both). The sine is a 4096-step table with linear interpolation:
// cheap enough for voices that run for minutes of samples.
[[nodiscard]] float sineAt(double cycles) noexcept;
[[nodiscard]] float triangleAt(double cycles) noexcept;
// Moves a phase in cycles on by `step` (less than one cycle), wrapping at 1.
inline void advancePhase(double& phase, double step) noexcept {
  phase += step;
  if (phase >= 1.0) phase -= 1.0;
}

enum class Wave { Sine, Triangle, Square, Saw, WhiteNoise, PinkNoise };

// One step of splitmix64: a well-spread 64-bit value from a running state.
[[nodiscard]] std::uint64_t splitmix64(std::uint64_t& state) noexcept;
// A seed of its own for the index-th part (note, voice) made under `seed`.
[[nodiscard]] std::uint64_t deriveSeed(std::uint64_t seed, std::size_t index) noexcept;

// Seeded noise source (splitmix64); equal seeds give equal streams.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) noexcept : state_(seed) {}
  // Uniform in [-1, 1].
  float white() noexcept;
  // Falls about 3 dB per octave; peaks stay within about [-1, 1].
  float pink() noexcept;

 private:
  std::uint64_t state_;
  float b0_ = 0.0f, b1_ = 0.0f, b2_ = 0.0f;
};

// Phase-accumulating oscillator. Square and saw edges are band-limited (PolyBLEP), so high notes
// do not alias into harsh tones.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, std::uint64_t seed = 1) noexcept : wave_(wave), noise_(seed) {}
  // One sample at `hz`; `phaseOffset` in cycles (phase modulation for FM). Starts at phase 0,
  // where sine, triangle and square are at a zero crossing.
  float next(float hz, float phaseOffset = 0.0f) noexcept;

 private:
  Wave wave_;
  double phase_ = 0.0;
  Noise noise_;
};

// A plain wave at a fixed frequency.
[[nodiscard]] Buffer tone(Wave wave, float hz, float seconds, float amplitude = 1.0f);
// A wave gliding exponentially from `fromHz` to `toHz` (a pitch sweep).
[[nodiscard]] Buffer sweep(Wave wave, float fromHz, float toHz, float seconds, float amplitude = 1.0f);
[[nodiscard]] Buffer noise(float seconds, bool pink, std::uint64_t seed, float amplitude = 1.0f);
// Two-operator FM: sine carrier at `hz`, modulator at hz * ratio, depth `index` (radians) decaying
// with time constant `indexDecay` seconds (0 keeps it constant).
[[nodiscard]] Buffer fm(float hz, float ratio, float index, float seconds, float indexDecay = 0.0f,
                        float amplitude = 1.0f);

// ---- Envelopes ------------------------------------------------------------------------

// Attack rises linearly; decay and release fall along (1 - x)^curve, which sounds like an
// exponential fade but reaches its target exactly.
struct Adsr {
  float attack = 0.005f;  // seconds
  float decay = 0.08f;    // seconds to fall from 1 to sustain
  float sustain = 0.6f;   // level 0..1 held until note off
  float release = 0.12f;  // seconds from note off to silence
  float curve = 3.0f;     // 1 = linear; larger falls faster at first
};

// Level at `t` seconds after note on for a note held `held` seconds; 0 from adsrLength on. The
// attack always completes (a shorter hold is stretched to it); a note released during decay
// releases from the level it reached.
[[nodiscard]] float adsrLevel(const Adsr& e, float t, float held) noexcept;
// Seconds from note on to silence.
[[nodiscard]] float adsrLength(const Adsr& e, float held) noexcept;

// The same envelope frame by frame, as voices read it: at(i) is adsrLevel at i / kSampleRate,
// except that the last frame is exactly 0.
class AdsrFrames {
 public:
  AdsrFrames(const Adsr& e, float held) noexcept;
  // Frames of a note, one past the envelope's end so that the last is exactly silent.
  [[nodiscard]] std::size_t length() const noexcept { return length_; }
  [[nodiscard]] float at(std::size_t i) const noexcept;

 private:
  Adsr e_;
  float held_;
  std::size_t length_;
};
// Multiplies the buffer by the envelope; samples past its end become 0.
void applyAdsr(Buffer& b, const Adsr& e, float held);
// Multiplies by exp(-t / timeConstant) and ramps the last 5 ms to exact silence.
void applyDecay(Buffer& b, float timeConstant);
void fadeIn(Buffer& b, float seconds);
// The last sample becomes exactly 0.
void fadeOut(Buffer& b, float seconds);

// ---- Filters --------------------------------------------------------------------------

enum class FilterMode { LowPass, BandPass, HighPass };

// Two-pole state-variable filter (zero-delay feedback): stays stable while the cutoff moves every
// sample. q 0.707 is flat; higher rings at the cutoff. Band pass has unity gain at its centre.
class Filter {
 public:
  explicit Filter(FilterMode mode, float q = 0.707f) noexcept : mode_(mode), k_(1.0 / (q < 0.05f ? 0.05f : q)) {}
  // New coefficients (a tangent): a slow sweep may set them every few samples instead of each one.
  void setCutoff(double hz) noexcept;
  // One sample at the cutoff last set.
  float process(float x) noexcept;
  // One sample at `cutoffHz` (sets it first).
  float process(float x, float cutoffHz) noexcept {
    setCutoff(cutoffHz);
    return process(x);
  }

 private:
  FilterMode mode_;
  double k_;
  double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

void lowPass(Buffer& b, float cutoffHz, float q = 0.707f);
// Cutoff glides exponentially from `fromHz` to `toHz` over the buffer.
void filterSweep(Buffer& b, FilterMode mode, float fromHz, float toHz, float q = 0.707f);
// For loops: the filter first runs once round the buffer, so the filtered start continues from
// the filtered end and the seam stays smooth.
void lowPassLoop(Buffer& b, float cutoffHz, float q = 0.707f);

// ---- Mixing ---------------------------------------------------------------------------

// Adds src * gain into dest starting `atSeconds` in; dest grows when src runs past its end.
void mixInto(Buffer& dest, std::span<const float> src, float atSeconds = 0.0f, float gain = 1.0f);
// As mixInto, but what runs past dest's end wraps round to its start (dest keeps its size).
void mixIntoLoop(Buffer& dest, std::span<const float> src, float atSeconds = 0.0f, float gain = 1.0f);
// Appends b to a.
void append(Buffer& a, std::span<const float> b);
void scale(Buffer& b, float gain);
[[nodiscard]] float peak(std::span<const float> b) noexcept;
// Scales so the loudest sample is `target`; a silent buffer is left alone.
void normalize(Buffer& b, float target = 0.9f);
// Saturates as tanh(drive * x): keeps a busy mix inside (-1, 1) without the hard edges (and
// harsh overtones) of clipping; nearly linear for quiet samples at drive 1.
void softClip(Buffer& b, float drive = 1.0f);
// Finishing a clip: saturated (drive 1.2), a constant offset removed (it keeps a loop's seam),
// then normalised to `peak`.
void finishLoop(Buffer& b, float peak);
// Finishing a one-shot: saturated (drive 1.1), a 4 ms fade to exact silence, normalised to `peak`.
void finishShot(Buffer& b, float peak);
// Crossfades the last `overlapSeconds` into the start and drops them, so the end of the buffer
// runs straight into its start. For material recorded past the loop point.
void crossfadeLoop(Buffer& b, float overlapSeconds);

// Wraps a mono buffer as a clip at kSampleRate.
[[nodiscard]] AudioClipPtr toClip(std::string name, Buffer samples);

}  // namespace platform::synth
