#pragma once
// Deterministic synthesis of clips made in code: oscillators, noise, envelopes, filters, mixing
// and note sequences rendered with simple instruments (patches). Buffers are mono float samples
// at kSampleRate. Noise comes from a local seeded generator, never from platform::Random, so
// making sounds at start-up does not shift the game's random stream. Everything here allocates
// and is meant for start-up, not for per-frame use.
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
// Seconds taken by `count` beats at `bpm`.
[[nodiscard]] float beats(float count, float bpm) noexcept;

// ---- Sources --------------------------------------------------------------------------

// Band-limiting correction around a unit step at phase t (0..1) for an oscillator advancing dt
// cycles per sample (square and saw edges without aliasing).
[[nodiscard]] float polyBlep(double t, double dt) noexcept;

enum class Wave { Sine, Triangle, Square, Saw, WhiteNoise, PinkNoise };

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
  float attack = 0.005f;   // seconds
  float decay = 0.08f;     // seconds to fall from 1 to sustain
  float sustain = 0.6f;    // level 0..1 held until note off
  float release = 0.12f;   // seconds from note off to silence
  float curve = 3.0f;      // 1 = linear; larger falls faster at first
};

// Level at `t` seconds after note on for a note held `held` seconds; 0 from adsrLength on. The
// attack always completes (a shorter hold is stretched to it); a note released during decay
// releases from the level it reached.
[[nodiscard]] float adsrLevel(const Adsr& e, float t, float held) noexcept;
// Seconds from note on to silence.
[[nodiscard]] float adsrLength(const Adsr& e, float held) noexcept;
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
// sample. q 0.707 is flat; higher rings at the cutoff.
class Filter {
 public:
  explicit Filter(FilterMode mode, float q = 0.707f) noexcept : mode_(mode), k_(1.0f / (q < 0.05f ? 0.05f : q)) {}
  float process(float x, float cutoffHz) noexcept;

 private:
  FilterMode mode_;
  float k_;
  float ic1_ = 0.0f, ic2_ = 0.0f;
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
// Crossfades the last `overlapSeconds` into the start and drops them, so the end of the buffer
// runs straight into its start. For material recorded past the loop point.
void crossfadeLoop(Buffer& b, float overlapSeconds);

// ---- Instruments and sequences --------------------------------------------------------

// One instrument voice. The defaults give a soft sine note.
struct Patch {
  Wave wave = Wave::Sine;
  float gain = 0.3f;               // peak level at velocity 1
  Adsr envelope{};
  float detuneCents = 0.0f;        // > 0 adds a second oscillator this much sharper (warmth)
  float subLevel = 0.0f;           // sine one octave below, 0..1 (body for basses)
  float glideSemitones = 0.0f;     // starts this far above the pitch (below if negative) ...
  float glideTime = 0.03f;         // ... and settles with this time constant in seconds
  float vibratoHz = 0.0f;
  float vibratoCents = 0.0f;
  float fmRatio = 0.0f;            // modulator / note frequency; 0 turns FM off
  float fmIndex = 0.0f;            // modulation depth in radians at note on
  float fmDecay = 0.0f;            // time constant of the depth in seconds; 0 keeps it
  float noiseLevel = 0.0f;         // white noise mixed in, 0..1 (snares, clicks)
  FilterMode filterMode = FilterMode::LowPass;
  float filterFromHz = 0.0f;       // 0: no filter
  float filterToHz = 0.0f;         // glides here from note on to silence; 0: stays at filterFromHz
  float filterQ = 0.707f;
};

inline constexpr float kRest = -1000.0f;  // pitch of a gap in addMelody

struct Note {
  float start = 0.0f;      // seconds
  float duration = 0.1f;   // seconds held; the release follows
  float pitch = 69.0f;     // MIDI note number, fractional allowed
  float velocity = 1.0f;   // 0..1
  int patch = 0;           // index into Sequence::patches
};

struct Sequence {
  std::vector<Patch> patches;
  std::vector<Note> notes;
  std::uint64_t seed = 1;  // noise of every note derives from it

  // Returns the patch's index.
  int addPatch(const Patch& p);
  void add(const Note& n) { notes.push_back(n); }
  // One step per character from `start`, each `step` seconds: 'X' velocity 1, 'x' 0.6, anything
  // else a rest. Each hit is held `hold` seconds. Drum lines: "X...x...X...x.x.".
  void addPattern(int patch, std::string_view steps, float start, float step, float pitch, float hold);
  // Pitches one after another, `step` seconds apart, each held `hold` seconds; kRest skips a step.
  void addMelody(int patch, std::span<const float> pitches, float start, float step, float hold,
                 float velocity = 1.0f);
  // Seconds until the last note has fully faded.
  [[nodiscard]] float endTime() const noexcept;
};

// One note of a patch, from note on to silence (its last sample is exactly 0).
[[nodiscard]] Buffer renderNote(const Patch& p, float pitch, float duration, float velocity = 1.0f,
                                std::uint64_t seed = 1);
// The whole sequence, as long as endTime(). Notes naming a missing patch are skipped. Notes add
// up: finish a busy mix with softClip or normalize.
[[nodiscard]] Buffer render(const Sequence& s);
// Exactly `loopSeconds` long; tails of notes ringing past the end wrap round onto the start, so
// played with loop on the end joins the start without a click. Notes starting at or after
// loopSeconds wrap as well.
[[nodiscard]] Buffer renderLoop(const Sequence& s, float loopSeconds);

// Wraps a mono buffer as a clip at kSampleRate.
[[nodiscard]] AudioClipPtr toClip(std::string name, Buffer samples);

// Starting points for instruments and effects; adjust fields to taste.
namespace presets {
[[nodiscard]] Patch softPluck();   // round triangle pluck for melodies and arpeggios
[[nodiscard]] Patch warmPad();     // slow detuned saw under a low pass, for chords
[[nodiscard]] Patch roundBass();   // triangle with a sine sub-octave
[[nodiscard]] Patch bell();        // FM bell / electric piano, bright attack that mellows
[[nodiscard]] Patch kick();        // sine with a fast downward pitch glide
[[nodiscard]] Patch hat();         // short high-passed noise tick
[[nodiscard]] Patch snare();       // tone plus band-passed noise
[[nodiscard]] Patch blip();        // short soft sine blip with a slight upward glide
[[nodiscard]] Patch click();       // very short UI click
[[nodiscard]] Patch whoosh();      // pink noise through a rising band-pass; hold sets the length
}  // namespace presets

}  // namespace platform::synth
