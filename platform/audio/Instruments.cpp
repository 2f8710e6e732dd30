/*
 * Computes the sounds of instruments sample by sample and mixes them into finished tracks. Each
 * note function turns a parameter struct and a pitch or seed into a Buffer; Instrument wraps one
 * of them behind a common render and length call. A Sequence holds instruments and timed notes,
 * and render or renderLoop places the notes in one buffer, drawing each distinct note once through
 * NoteCache. Oscillator phases count in cycles, not radians, so a step is frequency divided by
 * sample rate. Randomness comes from seeds passed in, and no state is kept between calls.
 */
#include "platform/audio/Instruments.h"

#include <algorithm>
#include <cmath>

namespace platform::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = static_cast<double>(kSampleRate);

}  // namespace

// ---- Patch ----------------------------------------------------------------------------

Buffer renderNote(const Patch& p, float pitch, float duration, float velocity, std::uint64_t seed) {
  const float held = std::max(duration, 0.0f);
  const AdsrFrames env(p.envelope, held);
  Buffer out(env.length());
  const double base = midiToFrequency(pitch);
  // Cents become a frequency factor: 1200 cents double the frequency, and 100 cents are one
  // semitone.
  const double detune = std::exp2(static_cast<double>(p.detuneCents) / 1200.0);
  // The floor keeps the glide's exponent from dividing by zero when no glide time is set.
  const double glideTime = std::max(1e-4, static_cast<double>(p.glideTime));
  std::uint64_t s = seed;
  Oscillator main(p.wave, splitmix64(s));
  Oscillator second(p.wave, splitmix64(s));
  Oscillator sub(Wave::Sine);
  Oscillator modulator(Wave::Sine);
  Noise grit(splitmix64(s));
  Filter filter(p.filterMode, p.filterQ);
  const bool filtered = p.filterFromHz > 0.0f;
  const double filterFrom = std::max(1.0, static_cast<double>(p.filterFromHz));
  // The cutoff moves by equal ratios over the note: from 400 to 1600 Hz it stands at 800 halfway.
  // Without a target the ratio is 1 and the cutoff stays put.
  const double filterRatio = p.filterToHz > 0.0f ? static_cast<double>(p.filterToHz) / filterFrom : 1.0;
  // A buffer of one sample would otherwise divide by zero in the sweep.
  const double last = out.size() > 1 ? static_cast<double>(out.size() - 1) : 1.0;
  const float level = p.gain * velocity;

  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch starts glideSemitones away and settles on the note. After one glideTime about 37%
    // of the offset is left, so 12 semitones have shrunk to about 4.4.
    double semis = p.glideSemitones != 0.0f ? p.glideSemitones * std::exp(-t / glideTime) : 0.0;
    if (p.vibratoCents != 0.0f && p.vibratoHz > 0.0f) semis += p.vibratoCents / 100.0 * sineAt(p.vibratoHz * t);
    const float hz = static_cast<float>(base * std::exp2(semis / 12.0));
    float pm = 0.0f;
    if (p.fmRatio > 0.0f) {
      const double depth = p.fmDecay > 0.0f ? p.fmIndex * std::exp(-t / p.fmDecay) : p.fmIndex;
      // The modulation depth is in radians, so it is divided by a full turn to become a phase
      // offset in cycles.
      pm = static_cast<float>(depth * modulator.next(hz * p.fmRatio) / kTwoPi);
    }
    float v = main.next(hz, pm);
    if (p.detuneCents > 0.0f) v = 0.5f * (v + second.next(static_cast<float>(hz * detune), pm));
    // Dividing by the summed weights keeps the peak: with subLevel 0.5, two full-scale waves give
    // 1.5 / 1.5 = 1.
    if (p.subLevel > 0.0f) v = (v + p.subLevel * sub.next(hz * 0.5f)) / (1.0f + p.subLevel);
    if (p.noiseLevel > 0.0f) v = v * (1.0f - p.noiseLevel) + p.noiseLevel * grit.white();
    if (filtered)
      v = filter.process(v, static_cast<float>(filterFrom * std::pow(filterRatio, static_cast<double>(i) / last)));
    out[i] = v * level * env.at(i);
  }
  return out;
}

// ---- Track voices ---------------------------------------------------------------------

Buffer softNote(const Soft& v, float pitch, float held) {
  const AdsrFrames env(v.shape, held);
  Buffer b(env.length());
  const double step = midiToFrequency(pitch) / kRate;
  const double sharp = std::exp2(static_cast<double>(v.detuneCents) / 1200.0);
  const double vibratoStep = v.vibratoHz / kRate;
  const double vibratoDepth = std::exp2(static_cast<double>(v.vibratoCents) / 1200.0) - 1.0;
  // Share of the remaining distance each low-pass covers per sample. At 1 the output equals the
  // input, which is how a cutoff of 0 switches the filter off.
  const double a = v.lowPassHz > 0.0f ? 1.0 - std::exp(-kTwoPi * v.lowPassHz / kRate) : 1.0;
  const bool second = v.detuneCents > 0.0f;
  double p1 = 0.0, p2 = 0.0, ps = 0.0, pv = 0.0, y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double bend = vibratoDepth != 0.0 ? 1.0 + vibratoDepth * sineAt(pv) : 1.0;
    double x = triangleAt(p1);
    if (second) x = 0.5 * (x + triangleAt(p2));
    if (v.subLevel > 0.0f) x = (x + v.subLevel * sineAt(ps)) / (1.0 + v.subLevel);
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    b[i] = static_cast<float>(y2) * env.at(i) * v.gain;
    advancePhase(p1, step * bend);
    advancePhase(p2, step * bend * sharp);
    // Advances without the bend, so vibrato leaves the sub-octave steady.
    advancePhase(ps, step * 0.5);
    advancePhase(pv, vibratoStep);
  }
  return b;
}

// A plucked string: a burst of noise one period long circulates in a delay line, and averaging
// neighbouring samples dulls it a little more on each pass. The struct's ring time, not a held
// time, sets the length.
Buffer pluckNote(const Pluck& p, float pitch, std::uint64_t seed) {
  const double hz = midiToFrequency(pitch);
  const double period = kRate / hz;
  const double delay = period - 0.5;  // the averaging adds half a sample
  const auto whole = static_cast<std::size_t>(delay);
  // Whole samples alone would put high notes out of tune, so the rest is interpolated. A period of
  // 100.3 gives a delay of 99.8, whole 99 and frac 0.8; the taps then average 99 + 0.8 + 0.5 =
  // 100.3 samples back.
  const double frac = delay - static_cast<double>(whole);
  // Loss per period, chosen so that the level falls to a thousandth after ring seconds. A ring of
  // 2 s at 100 Hz is 200 periods, each multiplied by about 0.966.
  const double loss = std::exp(std::log(0.001) / (static_cast<double>(p.ring) * hz));
  const std::size_t n = frames(p.ring);
  Buffer b(n + whole + 2, 0.0f);
  // The burst, low-passed and without offset, fills the first period.
  Noise noise(seed);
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
  // Averaging neighbours does not reduce a constant offset, so one left in the burst would
  // circulate along with the note.
  mean /= static_cast<double>(burst);
  // The farthest tap reads whole + 2 samples back, which for the first output is exactly index 0.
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
  normalize(b, p.gain);
  fadeIn(b, 0.0015f);
  // Short rings get a proportionally shorter fade: 0.1 s of ring fades over 0.03 s, not 0.05.
  fadeOut(b, std::min(0.05f, p.ring * 0.3f));
  return b;
}

// One sine shifts the phase of another. The modulation depth and the loudness fall at separate
// rates, so the tone can turn purer while it still rings.
Buffer bellNote(const Bell& v, float pitch) {
  Buffer b(frames(v.length));
  const double step = midiToFrequency(pitch) / kRate;
  // Multiplying by this every sample leaves 1/e, about 37%, after indexDecay seconds; levelFall
  // does the same for loudness. Both decay times must be above 0.
  const double indexFall = std::exp(-1.0 / (static_cast<double>(v.indexDecay) * kRate));
  const double levelFall = std::exp(-1.0 / (static_cast<double>(v.decay) * kRate));
  const std::size_t attack = frames(0.002f);
  double pc = 0.0, pm = 0.0, index = v.index / kTwoPi, level = v.gain;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double m = index * sineAt(pm);
    // Rising from zero avoids a click at the start.
    const double ramp = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
    b[i] = static_cast<float>(sineAt(pc + m) * level * ramp);
    advancePhase(pc, step);
    advancePhase(pm, step * v.ratio);
    index *= indexFall;
    level *= levelFall;
  }
  // An exponential never quite reaches zero, so the cut at the fixed length needs a fade of its
  // own.
  fadeOut(b, 0.03f);
  return b;
}

// Two detuned sawtooths, the second starting half a cycle on, pass through two low-passes whose
// cutoff slides over the whole note.
Buffer brassNote(const Brass& v, float pitch, float held) {
  const AdsrFrames env(v.shape, held);
  Buffer b(env.length());
  const double step = midiToFrequency(pitch) / kRate;
  const double sharp = std::exp2(static_cast<double>(v.detuneCents) / 1200.0);
  const double vibratoDepth = std::exp2(static_cast<double>(v.vibratoCents) / 1200.0) - 1.0;
  // Applied once per sample, this factor covers the full ratio by the end of the buffer: 500 to
  // 2000 Hz passes 1000 halfway. The starting cutoff must be above 0.
  const double cutoffGrow = std::pow(static_cast<double>(v.cutoffToHz) / v.cutoffFromHz,
                                     1.0 / static_cast<double>(std::max<std::size_t>(1, b.size())));
  double cutoff = v.cutoffFromHz;
  double p1 = 0.0, p2 = 0.5, pv = 0.0, y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double dt = step * (1.0 + vibratoDepth * sineAt(pv));
    // polyBlep smooths the saw's jump and needs the step really taken, so it gets the bent and
    // detuned one that advancePhase uses below.
    const double x = 0.5 * ((2.0 * p1 - 1.0 - polyBlep(p1, dt)) + (2.0 * p2 - 1.0 - polyBlep(p2, dt * sharp)));
    const double a = std::min(1.0, kTwoPi * cutoff / kRate);
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    b[i] = static_cast<float>(y2) * env.at(i) * v.gain;
    advancePhase(p1, dt);
    advancePhase(p2, dt * sharp);
    advancePhase(pv, v.vibratoHz / kRate);
    cutoff *= cutoffGrow;
  }
  return b;
}

// White noise loses its low end twice: each stage tracks the slow part with a low-pass and
// subtracts it, and the second works on what the first left.
Buffer noiseHit(const NoiseHit& v, std::uint64_t seed) {
  Buffer b(frames(v.length));
  Noise noise(seed);
  const double a = 1.0 - std::exp(-kTwoPi * v.highPassHz / kRate);
  const double fall = std::exp(-1.0 / (static_cast<double>(v.decay) * kRate));
  const std::size_t attack = frames(0.002f);
  double lp1 = 0.0, lp2 = 0.0, level = v.gain;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double x = noise.white();
    lp1 += a * (x - lp1);
    const double h1 = x - lp1;
    lp2 += a * (h1 - lp2);
    const double ramp = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
    b[i] = static_cast<float>((h1 - lp2) * level * ramp);
    level *= fall;
  }
  fadeOut(b, 0.05f);
  return b;
}

// For each pitch two triangles are summed into the buffer, one 7 cents flat and one 7 cents sharp;
// filter, envelope and level are then applied once to the sum.
Buffer padChord(std::span<const float> pitches, float held, float attack, float release, float cutoffHz, float gain) {
  const std::size_t holdFrames = frames(held);
  const std::size_t n = holdFrames + frames(release) + 1;
  Buffer b(n, 0.0f);
  const double spread = std::exp2(7.0 / 1200.0);
  for (float pitch : pitches) {
    const double hz = midiToFrequency(pitch);
    const double d1 = hz / spread / kRate;
    const double d2 = hz * spread / kRate;
    double p1 = 0.0, p2 = 0.5;  // both start at a zero crossing
    for (std::size_t i = 0; i < n; ++i) {
      // A triangle half a cycle on is its own negative, so subtracting the second wave starts the
      // pair in step. They then drift apart, which gives the slow beating.
      b[i] += triangleAt(p1) - triangleAt(p2);
      advancePhase(p1, d1);
      advancePhase(p2, d2);
    }
  }
  const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
  const std::size_t attackFrames = std::max<std::size_t>(1, frames(attack));
  const double releaseFrames = static_cast<double>(n - 1 - holdFrames);
  // Two waves per pitch share the gain: four pitches at gain 0.8 get 0.1 per wave. The floor of 1
  // keeps an empty chord from dividing by zero, and it comes out silent.
  const double level = gain / (2.0 * static_cast<double>(std::max<std::size_t>(1, pitches.size())));
  double y1 = 0.0, y2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    y1 += a * (b[i] - y1);
    y2 += a * (y1 - y2);
    double env = 1.0;
    if (i < attackFrames) {
      const double x = static_cast<double>(i) / static_cast<double>(attackFrames);
      // An S-curve, flat at both ends, so the attack begins and ends without a corner.
      env = x * x * (3.0 - 2.0 * x);
    }
    // With no release, n - 1 equals holdFrames, so this branch is not entered and releaseFrames of
    // 0 never divides. Multiplying lets a release begin while the attack is still rising.
    if (i > holdFrames) {
      const double x = 1.0 - static_cast<double>(i - holdFrames) / releaseFrames;
      env *= x * x;
    }
    b[i] = static_cast<float>(y2 * env * level);
  }
  b[n - 1] = 0.0f;
  return b;
}

// Builds a loop whose end meets its start: the noise is drawn longer than the loop and crossfaded,
// while hum, flutter and filter sweep each fit a whole number of cycles. The length must be at
// least one frame.
Buffer humLoop(const HumLoop& h) {
  const std::size_t n = frames(h.seconds);
  const float overlapSeconds = 0.2f;
  const double len = static_cast<double>(n);
  Noise noise(h.seed);
  // The sweep is slow: new coefficients every 16 samples are plenty.
  Filter band(FilterMode::BandPass, h.bandQ);
  const double bandRatio = static_cast<double>(h.bandHighHz) / h.bandLowHz;
  Buffer b(n + frames(overlapSeconds));
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i % 16 == 0) {
      // Runs from 0 to 1 and back in exactly one loop, so the extra overlap samples get the same
      // cutoffs as the loop's beginning.
      const double lfo = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / len);
      band.setCutoff(h.bandLowHz * std::pow(bandRatio, lfo));
    }
    b[i] = band.process(noise.pink());
  }
  crossfadeLoop(b, overlapSeconds);
  normalize(b, 1.0f);
  // Rounds to whole cycles per loop, at least one: 50.3 Hz over 2 s is 100.6 cycles, which becomes
  // 101, or 50.5 Hz. The harmonics are whole multiples and so close up too.
  const double humStep = std::max(1.0, std::round(static_cast<double>(h.humHz) * h.seconds)) / len;
  const double flutterStep = std::max(1.0, std::round(static_cast<double>(h.flutterHz) * h.seconds)) / len;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    const double hp = humStep * t;
    const double hum = sineAt(hp) + 0.5 * sineAt(2.0 * hp + 0.11) + 0.25 * sineAt(3.0 * hp + 0.21);
    // The quarter-cycle offset starts the flutter at full level; it dips to 1 - flutterDepth at
    // its lowest.
    const double flutter = 1.0 - h.flutterDepth * (0.5 - 0.5 * sineAt(flutterStep * t + 0.25));
    // 1.75 is the sum of the three harmonic weights, so the hum stays within -1 to 1 before
    // mixing.
    b[i] = static_cast<float>((b[i] * (1.0 - h.humLevel) + hum / 1.75 * h.humLevel) * flutter);
  }
  finishLoop(b, h.peak);
  return b;
}

// ---- Instruments ----------------------------------------------------------------------

Instrument::Instrument(const Patch& p)
    : render_([p](float pitch, float held, std::uint64_t seed) { return renderNote(p, pitch, held, 1.0f, seed); }),
      length_([p](float held) { return adsrLength(p.envelope, std::max(held, 0.0f)); }) {}

// The settings are captured by value, so the instrument does not depend on the caller's struct. No
// seed is used: the same pitch and hold give the same samples.
Instrument::Instrument(const Soft& v)
    : render_([v](float pitch, float held, std::uint64_t) { return softNote(v, pitch, held); }),
      length_([v](float held) { return adsrLength(v.shape, std::max(held, 0.0f)); }) {}

// The held time is ignored here, as for bells and noise hits; the sound rings for its own fixed
// length.
Instrument::Instrument(const Pluck& v)
    : render_([v](float pitch, float, std::uint64_t seed) { return pluckNote(v, pitch, seed); }),
      length_([v](float) { return v.ring; }) {}

Instrument::Instrument(const Bell& v)
    : render_([v](float pitch, float, std::uint64_t) { return bellNote(v, pitch); }),
      length_([v](float) { return v.length; }) {}

Instrument::Instrument(const Brass& v)
    : render_([v](float pitch, float held, std::uint64_t) { return brassNote(v, pitch, held); }),
      length_([v](float held) { return adsrLength(v.shape, std::max(held, 0.0f)); }) {}

Instrument::Instrument(const NoiseHit& v)
    : render_([v](float, float, std::uint64_t seed) { return noiseHit(v, seed); }),
      length_([v](float) { return v.length; }) {}

// ---- Sequences ------------------------------------------------------------------------

int Sequence::addPatch(Instrument instrument) {
  patches.push_back(std::move(instrument));
  return static_cast<int>(patches.size()) - 1;
}

// One character is one step: 'X' plays at full velocity, 'x' at velocity * soft, and other
// characters are silent but still take their time. "X.x." from 1 s with a step of 0.25 s plays at
// 1.0 and 1.5 s.
void Sequence::addPattern(int patch, std::string_view steps, float start, float step, float pitch, float hold,
                          float velocity, float soft) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const char c = steps[i];
    if (c != 'X' && c != 'x') continue;
    notes.push_back({start + static_cast<float>(i) * step, hold, pitch, c == 'X' ? velocity : velocity * soft, patch});
  }
}

void Sequence::addMelody(int patch, std::span<const float> pitches, float start, float step, float hold,
                         float velocity) {
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    // A rest adds no note, but its index still counts, so later notes keep their place.
    if (pitches[i] <= kRest) continue;
    notes.push_back({start + static_cast<float>(i) * step, hold, pitches[i], velocity, patch});
  }
}

// Counts each note's full sounding length, release or ring included, not just its held time. It is
// 0 without playable notes.
float Sequence::endTime() const {
  float end = 0.0f;
  for (const Note& n : notes) {
    if (n.patch < 0 || n.patch >= static_cast<int>(patches.size())) continue;
    end = std::max(end, n.start + patches[static_cast<std::size_t>(n.patch)].seconds(n.duration));
  }
  return end;
}

namespace {

// Every distinct note rendered once, with a seed of its own.
class NoteCache {
 public:
  explicit NoteCache(const Sequence& s) : s_(s) {}
  // The returned reference lasts only until the next call, which may grow the vector and move its
  // entries. Velocity is not part of the key because it is applied when mixing.
  const Buffer& of(const Note& n) {
    for (const Rendered& r : cache_)
      if (r.patch == n.patch && r.pitch == n.pitch && r.held == n.duration) return r.samples;
    // The seed follows the order of first appearance, so inserting a new distinct note early
    // changes the seeds of those after it.
    const std::uint64_t seed = deriveSeed(s_.seed, cache_.size());
    cache_.push_back({n.patch, n.pitch, n.duration,
                      s_.patches[static_cast<std::size_t>(n.patch)].render(n.pitch, n.duration, seed)});
    return cache_.back().samples;
  }

 private:
  struct Rendered {
    int patch;
    float pitch;
    float held;
    Buffer samples;
  };
  const Sequence& s_;
  std::vector<Rendered> cache_;
};

// Must be checked before NoteCache::of, which indexes patches without a test of its own.
bool playable(const Sequence& s, const Note& n) { return n.patch >= 0 && n.patch < static_cast<int>(s.patches.size()); }

}  // namespace

// The extra frame means that even an empty sequence gives a buffer of one silent sample.
Buffer render(const Sequence& s) {
  Buffer out(frames(s.endTime()) + 1, 0.0f);
  NoteCache cache(s);
  for (const Note& n : s.notes)
    if (playable(s, n)) mixInto(out, cache.of(n), n.start, n.velocity);
  return out;
}

// The buffer length comes from loopSeconds alone, whatever endTime() says, with at least one
// frame. Notes with a negative start are moved to the loop's beginning.
Buffer renderLoop(const Sequence& s, float loopSeconds) {
  Buffer out(std::max<std::size_t>(1, nearestFrame(loopSeconds)), 0.0f);
  NoteCache cache(s);
  for (const Note& n : s.notes)
    if (playable(s, n)) mixIntoLoop(out, cache.of(n), std::max(0.0f, n.start), n.velocity);
  return out;
}

}  // namespace platform::synth
