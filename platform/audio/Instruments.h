#pragma once
// The engine's synthesiser, part two: voices built from the blocks of Synth.h, and the sequencer
// that plays notes on them. A game's music and effects are compositions over these (the game's
// scenes/SoundBank.cpp); nothing here knows any particular sound.
//
// Voices:
//   Patch  the general one: any oscillator, detune, sub-octave, glide, vibrato, FM, noise, filter
//   Soft   round triangles under one-pole low passes (basses, leads)
//   Pluck  a plucked string (Karplus-Strong)
//   Bell   a two-operator FM bell whose strike fades faster than its tone
//   Brass  two detuned band-limited saws whose low pass opens over the note
//   NoiseHit  high-passed noise falling away (crashes, cymbals)
// plus padChord (a soft chord of detuned triangles) and humLoop (a seamless filtered-noise hum).
// The voices that long tracks use many hundreds of times (Soft, Pluck, Bell, Brass) cost little
// per sample: table sines, one-pole filters, envelopes without pow.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"

namespace platform::synth {

// ---- Voices ---------------------------------------------------------------------------

// One instrument voice. The defaults give a soft sine note.
struct Patch {
  Wave wave = Wave::Sine;
  float gain = 0.3f;  // peak level at velocity 1
  Adsr envelope{};
  float detuneCents = 0.0f;     // > 0 adds a second oscillator this much sharper (warmth)
  float subLevel = 0.0f;        // sine one octave below, 0..1 (body for basses)
  float glideSemitones = 0.0f;  // starts this far above the pitch (below if negative) ...
  float glideTime = 0.03f;      // ... and settles with this time constant in seconds
  float vibratoHz = 0.0f;
  float vibratoCents = 0.0f;
  float fmRatio = 0.0f;     // modulator / note frequency; 0 turns FM off
  float fmIndex = 0.0f;     // modulation depth in radians at note on
  float fmDecay = 0.0f;     // time constant of the depth in seconds; 0 keeps it
  float noiseLevel = 0.0f;  // white noise mixed in, 0..1 (snares, clicks)
  FilterMode filterMode = FilterMode::LowPass;
  float filterFromHz = 0.0f;  // 0: no filter
  float filterToHz = 0.0f;    // glides here from note on to silence; 0: stays at filterFromHz
  float filterQ = 0.707f;
};

// One note of a patch, from note on to silence (its last sample is exactly 0).
[[nodiscard]] Buffer renderNote(const Patch& p, float pitch, float duration, float velocity = 1.0f,
                                std::uint64_t seed = 1);

// A triangle (and a second one a few cents sharp), an optional sine an octave down, vibrato, and
// two one-pole low passes.
struct Soft {
  float gain = 0.3f;
  Adsr shape{.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.1f, .curve = 3.0f};
  float detuneCents = 0.0f;
  float subLevel = 0.0f;
  float lowPassHz = 0.0f;  // 0: unfiltered
  float vibratoHz = 0.0f;
  float vibratoCents = 0.0f;
};
[[nodiscard]] Buffer softNote(const Soft& v, float pitch, float held);

// A soft noise burst circulating in a tuned delay whose averaging damps the overtones first.
struct Pluck {
  float gain = 0.3f;
  float ring = 0.7f;        // seconds to fall by 60 dB; also the note's length
  float brightness = 0.5f;  // 0..1, how much of the burst's top end is kept
};
[[nodiscard]] Buffer pluckNote(const Pluck& p, float pitch, std::uint64_t seed);

struct Bell {
  float gain = 0.3f;
  float ratio = 2.0f;
  float index = 2.0f;       // radians at the strike
  float indexDecay = 0.2f;  // time constant, seconds
  float decay = 0.45f;      // time constant of the level, seconds
  float length = 1.6f;
};
[[nodiscard]] Buffer bellNote(const Bell& v, float pitch);

struct Brass {
  float gain = 0.2f;
  Adsr shape{.attack = 0.035f, .decay = 0.2f, .sustain = 0.75f, .release = 0.28f, .curve = 3.0f};
  float detuneCents = 8.0f;
  float cutoffFromHz = 1100.0f;
  float cutoffToHz = 2800.0f;
  float vibratoHz = 5.5f;
  float vibratoCents = 7.0f;
};
[[nodiscard]] Buffer brassNote(const Brass& v, float pitch, float held);

// White noise through two one-pole high passes, falling exponentially.
struct NoiseHit {
  float gain = 0.1f;
  float decay = 0.3f;  // time constant, seconds
  float length = 1.0f;
  float highPassHz = 5000.0f;
};
[[nodiscard]] Buffer noiseHit(const NoiseHit& v, std::uint64_t seed);

// A soft chord: per note two triangles a few cents apart (their beating gives the pad its
// motion), through a gentle two-pole low pass, with a smooth swell and fade.
[[nodiscard]] Buffer padChord(std::span<const float> pitches, float held, float attack, float release, float cutoffHz,
                              float gain);

// Filtered noise with a hum under it, exactly `seconds` long and seamless: every modulation
// completes whole cycles over the loop, the hum too, and the noise is made past the end and
// crossfaded onto the start. Finished with finishLoop.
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
[[nodiscard]] Buffer humLoop(const HumLoop& h);

// A voice with its gain changed (presets are constants).
template <class Voice>
[[nodiscard]] constexpr Voice withGain(Voice v, float gain) noexcept {
  v.gain = gain;
  return v;
}

// ---- Sequences ------------------------------------------------------------------------

// One of the voices above as the sequencer plays it: a note at a pitch, held so long, with a seed
// for its noise, and how long such a note sounds.
class Instrument {
 public:
  using Render = std::function<Buffer(float pitch, float held, std::uint64_t seed)>;
  using Length = std::function<float(float held)>;

  Instrument(Render render, Length length) : render_(std::move(render)), length_(std::move(length)) {}
  Instrument(const Patch& p);     // NOLINT: implicit, a voice is an instrument
  Instrument(const Soft& v);      // NOLINT
  Instrument(const Pluck& v);     // NOLINT
  Instrument(const Bell& v);      // NOLINT
  Instrument(const Brass& v);     // NOLINT
  Instrument(const NoiseHit& v);  // NOLINT

  [[nodiscard]] Buffer render(float pitch, float held, std::uint64_t seed) const { return render_(pitch, held, seed); }
  // Seconds from note on to silence.
  [[nodiscard]] float seconds(float held) const { return length_(held); }

 private:
  Render render_;
  Length length_;
};

inline constexpr float kRest = -1000.0f;  // pitch of a gap in addMelody

struct Note {
  float start = 0.0f;     // seconds
  float duration = 0.1f;  // seconds held; the release follows
  float pitch = 69.0f;    // MIDI note number, fractional allowed
  float velocity = 1.0f;  // 0..1, scales the note
  int patch = 0;          // index into Sequence::patches
};

// Notes on instruments. Rendering makes every distinct (instrument, pitch, hold) once and mixes
// it wherever it sounds, so a pattern repeated over bars costs one rendering per distinct note
// (and a repeated drum hit is the same sample each time).
struct Sequence {
  std::vector<Instrument> patches;
  std::vector<Note> notes;
  std::uint64_t seed = 1;  // the noise of every distinct note derives from it

  // Returns the instrument's index.
  int addPatch(Instrument instrument);
  int addPatch(const Patch& p) { return addPatch(Instrument(p)); }
  void add(const Note& n) { notes.push_back(n); }
  // One step per character from `start`, each `step` seconds: 'X' at `velocity`, 'x' at
  // `velocity * soft`, anything else a rest. Each hit is held `hold` seconds. Drum lines:
  // "X...x...X...x.x.".
  void addPattern(int patch, std::string_view steps, float start, float step, float pitch, float hold,
                  float velocity = 1.0f, float soft = 0.6f);
  // Pitches one after another, `step` seconds apart, each held `hold` seconds; kRest skips a step.
  void addMelody(int patch, std::span<const float> pitches, float start, float step, float hold, float velocity = 1.0f);
  // Seconds until the last note has fully faded.
  [[nodiscard]] float endTime() const;
};

// The whole sequence, as long as endTime(). Notes naming a missing instrument are skipped. Notes
// add up: finish a busy mix with softClip, finishShot or normalize.
[[nodiscard]] Buffer render(const Sequence& s);
// Exactly `loopSeconds` long; tails of notes ringing past the end wrap round onto the start, so
// played with loop on the end joins the start without a click. Notes starting at or after
// loopSeconds wrap as well.
[[nodiscard]] Buffer renderLoop(const Sequence& s, float loopSeconds);

// ---- Presets --------------------------------------------------------------------------

// Starting points for instruments and effects; copy and adjust fields to taste.
namespace presets {
// Round triangle pluck for melodies and arpeggios.
inline constexpr Patch kSoftPluck{.wave = Wave::Triangle,
                                  .gain = 0.35f,
                                  .envelope = {0.004f, 0.35f, 0.0f, 0.08f, 3.0f},
                                  .filterFromHz = 3500.0f,
                                  .filterToHz = 900.0f};
// Slow detuned saw under a low pass, for chords.
inline constexpr Patch kWarmPad{.wave = Wave::Saw,
                                .gain = 0.2f,
                                .envelope = {0.6f, 0.5f, 0.7f, 0.9f, 2.0f},
                                .detuneCents = 7.0f,
                                .vibratoHz = 5.0f,
                                .vibratoCents = 5.0f,
                                .filterFromHz = 1200.0f};
// Triangle with a sine sub-octave.
inline constexpr Patch kRoundBass{.wave = Wave::Triangle,
                                  .gain = 0.35f,
                                  .envelope = {0.005f, 0.2f, 0.6f, 0.08f, 3.0f},
                                  .subLevel = 0.5f,
                                  .filterFromHz = 700.0f};
// FM bell / electric piano, bright attack that mellows.
inline constexpr Patch kBell{.wave = Wave::Sine,
                             .gain = 0.25f,
                             .envelope = {0.002f, 1.2f, 0.0f, 0.3f, 3.0f},
                             .fmRatio = 2.0f,
                             .fmIndex = 2.5f,
                             .fmDecay = 0.25f};
// Sine with a fast downward pitch glide.
inline constexpr Patch kKick{.wave = Wave::Sine,
                             .gain = 0.6f,
                             .envelope = {0.001f, 0.3f, 0.0f, 0.05f, 3.0f},
                             .glideSemitones = 28.0f,
                             .glideTime = 0.03f};
// Short high-passed noise tick.
inline constexpr Patch kHat{.wave = Wave::WhiteNoise,
                            .gain = 0.2f,
                            .envelope = {0.001f, 0.045f, 0.0f, 0.02f, 3.0f},
                            .filterMode = FilterMode::HighPass,
                            .filterFromHz = 7000.0f};
// Tone plus band-passed noise.
inline constexpr Patch kSnare{.wave = Wave::Triangle,
                              .gain = 0.6f,
                              .envelope = {0.001f, 0.15f, 0.0f, 0.05f, 3.0f},
                              .noiseLevel = 0.75f,
                              .filterMode = FilterMode::BandPass,
                              .filterFromHz = 1800.0f,
                              .filterQ = 0.8f};
// Short soft sine blip with a slight upward glide.
inline constexpr Patch kBlip{.wave = Wave::Sine,
                             .gain = 0.35f,
                             .envelope = {0.003f, 0.09f, 0.0f, 0.03f, 2.5f},
                             .glideSemitones = -2.0f,
                             .glideTime = 0.015f,
                             .fmRatio = 1.0f,
                             .fmIndex = 0.6f,
                             .fmDecay = 0.03f};
// Very short interface click.
inline constexpr Patch kClick{.wave = Wave::Sine,
                              .gain = 0.4f,
                              .envelope = {0.0005f, 0.012f, 0.0f, 0.005f, 3.0f},
                              .noiseLevel = 0.3f,
                              .filterFromHz = 6000.0f};
// Pink noise through a rising band-pass; the hold sets the length.
inline constexpr Patch kWhoosh{.wave = Wave::PinkNoise,
                               .gain = 1.0f,
                               .envelope = {0.12f, 0.15f, 0.6f, 0.25f, 2.0f},
                               .filterMode = FilterMode::BandPass,
                               .filterFromHz = 400.0f,
                               .filterToHz = 2400.0f,
                               .filterQ = 1.2f};
// Round bass for tracks: a triangle with a sine an octave down.
inline constexpr Soft kSoftBass{
    .gain = 0.3f,
    .shape = {.attack = 0.004f, .decay = 0.22f, .sustain = 0.55f, .release = 0.07f, .curve = 3.0f},
    .subLevel = 0.45f,
    .lowPassHz = 650.0f};
// A soft flute-like lead: triangles a few cents apart with a gentle vibrato.
inline constexpr Soft kSoftLead{
    .gain = 0.11f,
    .shape = {.attack = 0.02f, .decay = 0.25f, .sustain = 0.65f, .release = 0.18f, .curve = 3.0f},
    .detuneCents = 6.0f,
    .lowPassHz = 2600.0f,
    .vibratoHz = 5.2f,
    .vibratoCents = 9.0f};
}  // namespace presets

}  // namespace platform::synth
