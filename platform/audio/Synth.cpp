#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = static_cast<double>(kSampleRate);

std::uint64_t splitmix(std::uint64_t& x) noexcept {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Frame index nearest to a time offset.
std::size_t offsetFrames(float seconds) noexcept {
  return seconds <= 0.0f ? 0 : static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * kRate));
}

std::uint64_t noteSeed(std::uint64_t seed, std::size_t index) noexcept {
  std::uint64_t x = seed ^ (0xD1B54A32D192ED03ull * (index + 1));
  return splitmix(x);
}

}  // namespace

// Correction around a unit step at phase 0 for an oscillator advancing dt cycles per sample.
float polyBlep(double t, double dt) noexcept {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

// ---- Pitch and time -------------------------------------------------------------------

float midiToFrequency(float note) noexcept {
  return static_cast<float>(440.0 * std::exp2((static_cast<double>(note) - 69.0) / 12.0));
}

float frequencyToMidi(float hz) noexcept {
  if (hz <= 0.0f) return 0.0f;
  return static_cast<float>(69.0 + 12.0 * std::log2(static_cast<double>(hz) / 440.0));
}

int noteNumber(std::string_view name) noexcept {
  if (name.empty()) return -1;
  static constexpr std::array<int, 7> kLetter = {9, 11, 0, 2, 4, 5, 7};  // A..G
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kLetter[static_cast<std::size_t>(letter - 'A')];
  std::size_t i = 1;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  bool negative = false;
  if (i < name.size() && name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= name.size()) return -1;
  int octave = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || octave > 100) return -1;
    octave = octave * 10 + (name[i] - '0');
  }
  if (negative) octave = -octave;
  int n = (octave + 1) * 12 + semitone;
  return n >= 0 && n <= 127 ? n : -1;
}

int scaleNote(int root, Scale scale, int degree) noexcept {
  static constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
  static constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
  static constexpr std::array<int, 5> kMajorPenta = {0, 2, 4, 7, 9};
  static constexpr std::array<int, 5> kMinorPenta = {0, 3, 5, 7, 10};
  const int* steps = kMajor.data();
  int count = 7;
  switch (scale) {
    case Scale::Major: break;
    case Scale::Minor: steps = kMinor.data(); break;
    case Scale::MajorPentatonic:
      steps = kMajorPenta.data();
      count = 5;
      break;
    case Scale::MinorPentatonic:
      steps = kMinorPenta.data();
      count = 5;
      break;
  }
  int octave = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
  int index = degree - octave * count;
  return root + 12 * octave + steps[index];
}

std::size_t frames(float seconds) noexcept {
  if (seconds <= 0.0f) return 0;
  // 0.3f is a hair above 0.3: without the allowance (float precision and then some) it would
  // round up to one frame too many.
  const double x = static_cast<double>(seconds) * kRate;
  return static_cast<std::size_t>(std::ceil(x - (x * 1e-6 + 1e-3)));
}

float beats(float count, float bpm) noexcept { return bpm > 0.0f ? count * 60.0f / bpm : 0.0f; }

// ---- Sources --------------------------------------------------------------------------

float Noise::white() noexcept {
  return static_cast<float>(static_cast<double>(splitmix(state_) >> 40) / 16777215.0 * 2.0 - 1.0);
}

float Noise::pink() noexcept {
  // Three leaky integrators at spread corner frequencies approximate a 1/f spectrum.
  float w = white();
  b0_ = 0.99765f * b0_ + w * 0.0990460f;
  b1_ = 0.96300f * b1_ + w * 0.2965164f;
  b2_ = 0.57000f * b2_ + w * 1.0526913f;
  return std::clamp((b0_ + b1_ + b2_ + w * 0.1848f) * 0.2f, -1.0f, 1.0f);
}

float Oscillator::next(float hz, float phaseOffset) noexcept {
  const double dt = std::clamp(static_cast<double>(hz) / kRate, 1e-9, 0.49);
  double p = phase_ + static_cast<double>(phaseOffset);
  p -= std::floor(p);
  float v = 0.0f;
  switch (wave_) {
    case Wave::Sine: v = static_cast<float>(std::sin(kTwoPi * p)); break;
    case Wave::Triangle:
      v = static_cast<float>(p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0));
      break;
    case Wave::Square: {
      double q = p + 0.5;
      q -= std::floor(q);
      v = (p < 0.5 ? 1.0f : -1.0f) + polyBlep(p, dt) - polyBlep(q, dt);
      break;
    }
    case Wave::Saw: v = static_cast<float>(2.0 * p - 1.0) - polyBlep(p, dt); break;
    case Wave::WhiteNoise: v = noise_.white(); break;
    case Wave::PinkNoise: v = noise_.pink(); break;
  }
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return v;
}

Buffer tone(Wave wave, float hz, float seconds, float amplitude) { return sweep(wave, hz, hz, seconds, amplitude); }

Buffer sweep(Wave wave, float fromHz, float toHz, float seconds, float amplitude) {
  Buffer b(frames(seconds));
  Oscillator osc(wave);
  const double from = std::max(1e-3, static_cast<double>(fromHz));
  const double ratio = std::max(1e-3, static_cast<double>(toHz)) / from;
  const double last = b.size() > 1 ? static_cast<double>(b.size() - 1) : 1.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double hz = from * std::pow(ratio, static_cast<double>(i) / last);
    b[i] = osc.next(static_cast<float>(hz)) * amplitude;
  }
  return b;
}

Buffer noise(float seconds, bool pink, std::uint64_t seed, float amplitude) {
  Buffer b(frames(seconds));
  Noise n(seed);
  for (float& s : b) s = (pink ? n.pink() : n.white()) * amplitude;
  return b;
}

Buffer fm(float hz, float ratio, float index, float seconds, float indexDecay, float amplitude) {
  Buffer b(frames(seconds));
  Oscillator carrier(Wave::Sine);
  Oscillator modulator(Wave::Sine);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double depth = indexDecay > 0.0f ? index * std::exp(-t / indexDecay) : index;
    const float m = modulator.next(hz * ratio);
    b[i] = carrier.next(hz, static_cast<float>(depth * m / kTwoPi)) * amplitude;
  }
  return b;
}

// ---- Envelopes ------------------------------------------------------------------------

namespace {
float heldLevel(const Adsr& e, float t) noexcept {
  if (t < e.attack) return e.attack > 0.0f ? t / e.attack : 1.0f;
  t -= e.attack;
  const float s = std::clamp(e.sustain, 0.0f, 1.0f);
  if (t < e.decay) return s + (1.0f - s) * std::pow(1.0f - t / e.decay, std::max(e.curve, 0.1f));
  return s;
}
}  // namespace

float adsrLength(const Adsr& e, float held) noexcept {
  return std::max({held, e.attack, 0.0f}) + std::max(e.release, 0.0f);
}

float adsrLevel(const Adsr& e, float t, float held) noexcept {
  if (t < 0.0f || t >= adsrLength(e, held)) return 0.0f;
  const float h = std::max({held, e.attack, 0.0f});
  if (t < h) return heldLevel(e, t);
  const float r = e.release;
  if (r <= 0.0f) return 0.0f;
  const float x = std::clamp((t - h) / r, 0.0f, 1.0f);
  return heldLevel(e, h) * std::pow(1.0f - x, std::max(e.curve, 0.1f));
}

void applyAdsr(Buffer& b, const Adsr& e, float held) {
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] *= adsrLevel(e, static_cast<float>(static_cast<double>(i) / kRate), held);
}

void applyDecay(Buffer& b, float timeConstant) {
  const std::size_t n = b.size();
  if (n == 0) return;
  const double tc = std::max(1e-4, static_cast<double>(timeConstant));
  const std::size_t tail = std::min(n, std::max<std::size_t>(2, frames(0.005f)));
  for (std::size_t i = 0; i < n; ++i) {
    double g = std::exp(-static_cast<double>(i) / kRate / tc);
    if (i >= n - tail) g *= static_cast<double>(n - 1 - i) / static_cast<double>(tail - 1);
    b[i] = static_cast<float>(b[i] * g);
  }
}

void fadeIn(Buffer& b, float seconds) {
  const std::size_t m = std::min(frames(seconds), b.size());
  for (std::size_t i = 0; i < m; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(m);
}

void fadeOut(Buffer& b, float seconds) {
  const std::size_t n = b.size();
  const std::size_t m = std::min(std::max<std::size_t>(frames(seconds), n > 0 ? 1 : 0), n);
  for (std::size_t j = 0; j < m; ++j)
    b[n - m + j] *= m > 1 ? static_cast<float>(m - 1 - j) / static_cast<float>(m - 1) : 0.0f;
}

// ---- Filters --------------------------------------------------------------------------

float Filter::process(float x, float cutoffHz) noexcept {
  const float fc = std::clamp(cutoffHz, 10.0f, 0.49f * static_cast<float>(kSampleRate));
  const float g = std::tan(static_cast<float>(kTwoPi / 2.0) * fc / static_cast<float>(kSampleRate));
  const float a1 = 1.0f / (1.0f + g * (g + k_));
  const float a2 = g * a1;
  const float a3 = g * a2;
  const float v3 = x - ic2_;
  const float v1 = a1 * ic1_ + a2 * v3;
  const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  switch (mode_) {
    case FilterMode::LowPass: return v2;
    case FilterMode::BandPass: return k_ * v1;  // unity gain at the centre
    case FilterMode::HighPass: return x - k_ * v1 - v2;
  }
  return v2;
}

void lowPass(Buffer& b, float cutoffHz, float q) { filterSweep(b, FilterMode::LowPass, cutoffHz, cutoffHz, q); }

void filterSweep(Buffer& b, FilterMode mode, float fromHz, float toHz, float q) {
  Filter f(mode, q);
  const double from = std::max(1.0, static_cast<double>(fromHz));
  const double ratio = std::max(1.0, static_cast<double>(toHz)) / from;
  const double last = b.size() > 1 ? static_cast<double>(b.size() - 1) : 1.0;
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = f.process(b[i], static_cast<float>(from * std::pow(ratio, static_cast<double>(i) / last)));
}

void lowPassLoop(Buffer& b, float cutoffHz, float q) {
  Filter f(FilterMode::LowPass, q);
  for (float s : b) (void)f.process(s, cutoffHz);
  for (float& s : b) s = f.process(s, cutoffHz);
}

// ---- Mixing ---------------------------------------------------------------------------

void mixInto(Buffer& dest, std::span<const float> src, float atSeconds, float gain) {
  const std::size_t start = offsetFrames(atSeconds);
  if (dest.size() < start + src.size()) dest.resize(start + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dest[start + i] += src[i] * gain;
}

void mixIntoLoop(Buffer& dest, std::span<const float> src, float atSeconds, float gain) {
  const std::size_t n = dest.size();
  if (n == 0) return;
  std::size_t at = offsetFrames(atSeconds) % n;
  for (float s : src) {
    dest[at] += s * gain;
    if (++at == n) at = 0;
  }
}

void append(Buffer& a, std::span<const float> b) { a.insert(a.end(), b.begin(), b.end()); }

void scale(Buffer& b, float gain) {
  for (float& s : b) s *= gain;
}

float peak(std::span<const float> b) noexcept {
  float p = 0.0f;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

void normalize(Buffer& b, float target) {
  const float p = peak(b);
  if (p > 0.0f) scale(b, target / p);
}

void softClip(Buffer& b, float drive) {
  for (float& s : b) s = std::tanh(drive * s);
}

void crossfadeLoop(Buffer& b, float overlapSeconds) {
  const std::size_t n = b.size();
  const std::size_t m = std::min(frames(overlapSeconds), n / 2);
  if (m == 0) return;
  // Equal-power weights: the seam keeps its loudness for uncorrelated material.
  for (std::size_t i = 0; i < m; ++i) {
    const double w = static_cast<double>(i) / static_cast<double>(m) * (kTwoPi / 4.0);
    b[i] = static_cast<float>(b[i] * std::sin(w) + b[n - m + i] * std::cos(w));
  }
  b.resize(n - m);
}

// ---- Instruments and sequences --------------------------------------------------------

int Sequence::addPatch(const Patch& p) {
  patches.push_back(p);
  return static_cast<int>(patches.size()) - 1;
}

void Sequence::addPattern(int patch, std::string_view steps, float start, float step, float pitch, float hold) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const char c = steps[i];
    if (c != 'X' && c != 'x') continue;
    notes.push_back({start + static_cast<float>(i) * step, hold, pitch, c == 'X' ? 1.0f : 0.6f, patch});
  }
}

void Sequence::addMelody(int patch, std::span<const float> pitches, float start, float step, float hold,
                         float velocity) {
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    if (pitches[i] <= kRest) continue;
    notes.push_back({start + static_cast<float>(i) * step, hold, pitches[i], velocity, patch});
  }
}

float Sequence::endTime() const noexcept {
  float end = 0.0f;
  for (const Note& n : notes) {
    if (n.patch < 0 || n.patch >= static_cast<int>(patches.size())) continue;
    end = std::max(end, n.start + adsrLength(patches[static_cast<std::size_t>(n.patch)].envelope, n.duration));
  }
  return end;
}

Buffer renderNote(const Patch& p, float pitch, float duration, float velocity, std::uint64_t seed) {
  const float held = std::max(duration, 0.0f);
  // One frame past the envelope's end, so the last sample is exactly silent.
  Buffer out(frames(adsrLength(p.envelope, held)) + 1);
  const double base = midiToFrequency(pitch);
  const double detune = std::exp2(static_cast<double>(p.detuneCents) / 1200.0);
  const double glideTime = std::max(1e-4, static_cast<double>(p.glideTime));
  std::uint64_t s = seed;
  Oscillator main(p.wave, splitmix(s));
  Oscillator second(p.wave, splitmix(s));
  Oscillator sub(Wave::Sine);
  Oscillator modulator(Wave::Sine);
  Noise grit(splitmix(s));
  Filter filter(p.filterMode, p.filterQ);
  const bool filtered = p.filterFromHz > 0.0f;
  const double filterFrom = std::max(1.0, static_cast<double>(p.filterFromHz));
  const double filterRatio = p.filterToHz > 0.0f ? static_cast<double>(p.filterToHz) / filterFrom : 1.0;
  const double last = out.size() > 1 ? static_cast<double>(out.size() - 1) : 1.0;
  const float level = p.gain * velocity;

  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double semis = p.glideSemitones != 0.0f ? p.glideSemitones * std::exp(-t / glideTime) : 0.0;
    if (p.vibratoCents != 0.0f && p.vibratoHz > 0.0f)
      semis += p.vibratoCents / 100.0 * std::sin(kTwoPi * p.vibratoHz * t);
    const float hz = static_cast<float>(base * std::exp2(semis / 12.0));
    float pm = 0.0f;
    if (p.fmRatio > 0.0f) {
      const double depth = p.fmDecay > 0.0f ? p.fmIndex * std::exp(-t / p.fmDecay) : p.fmIndex;
      pm = static_cast<float>(depth * modulator.next(hz * p.fmRatio) / kTwoPi);
    }
    float v = main.next(hz, pm);
    if (p.detuneCents > 0.0f) v = 0.5f * (v + second.next(static_cast<float>(hz * detune), pm));
    if (p.subLevel > 0.0f) v = (v + p.subLevel * sub.next(hz * 0.5f)) / (1.0f + p.subLevel);
    if (p.noiseLevel > 0.0f) v = v * (1.0f - p.noiseLevel) + p.noiseLevel * grit.white();
    if (filtered)
      v = filter.process(v, static_cast<float>(filterFrom * std::pow(filterRatio, static_cast<double>(i) / last)));
    out[i] = v * level * adsrLevel(p.envelope, static_cast<float>(t), held);
  }
  return out;
}

Buffer render(const Sequence& s) {
  Buffer out(frames(s.endTime()) + 1, 0.0f);
  for (std::size_t k = 0; k < s.notes.size(); ++k) {
    const Note& n = s.notes[k];
    if (n.patch < 0 || n.patch >= static_cast<int>(s.patches.size())) continue;
    Buffer note = renderNote(s.patches[static_cast<std::size_t>(n.patch)], n.pitch, n.duration, n.velocity,
                             noteSeed(s.seed, k));
    mixInto(out, note, n.start);
  }
  return out;
}

Buffer renderLoop(const Sequence& s, float loopSeconds) {
  const std::size_t n = std::max<std::size_t>(1, offsetFrames(loopSeconds));
  Buffer out(n, 0.0f);
  for (std::size_t k = 0; k < s.notes.size(); ++k) {
    const Note& note = s.notes[k];
    if (note.patch < 0 || note.patch >= static_cast<int>(s.patches.size())) continue;
    Buffer b = renderNote(s.patches[static_cast<std::size_t>(note.patch)], note.pitch, note.duration,
                          note.velocity, noteSeed(s.seed, k));
    mixIntoLoop(out, b, std::max(0.0f, note.start));
  }
  return out;
}

AudioClipPtr toClip(std::string name, Buffer samples) {
  return AudioClip::create(std::move(name), std::move(samples), 1, kSampleRate);
}

// ---- Presets --------------------------------------------------------------------------

namespace presets {

Patch softPluck() {
  Patch p;
  p.wave = Wave::Triangle;
  p.gain = 0.35f;
  p.envelope = {0.004f, 0.35f, 0.0f, 0.08f, 3.0f};
  p.filterFromHz = 3500.0f;
  p.filterToHz = 900.0f;
  return p;
}

Patch warmPad() {
  Patch p;
  p.wave = Wave::Saw;
  p.gain = 0.2f;
  p.envelope = {0.6f, 0.5f, 0.7f, 0.9f, 2.0f};
  p.detuneCents = 7.0f;
  p.vibratoHz = 5.0f;
  p.vibratoCents = 5.0f;
  p.filterFromHz = 1200.0f;
  return p;
}

Patch roundBass() {
  Patch p;
  p.wave = Wave::Triangle;
  p.gain = 0.35f;
  p.envelope = {0.005f, 0.2f, 0.6f, 0.08f, 3.0f};
  p.subLevel = 0.5f;
  p.filterFromHz = 700.0f;
  return p;
}

Patch bell() {
  Patch p;
  p.wave = Wave::Sine;
  p.gain = 0.25f;
  p.envelope = {0.002f, 1.2f, 0.0f, 0.3f, 3.0f};
  p.fmRatio = 2.0f;
  p.fmIndex = 2.5f;
  p.fmDecay = 0.25f;
  return p;
}

Patch kick() {
  Patch p;
  p.wave = Wave::Sine;
  p.gain = 0.6f;
  p.envelope = {0.001f, 0.3f, 0.0f, 0.05f, 3.0f};
  p.glideSemitones = 28.0f;
  p.glideTime = 0.03f;
  return p;
}

Patch hat() {
  Patch p;
  p.wave = Wave::WhiteNoise;
  p.gain = 0.2f;
  p.envelope = {0.001f, 0.045f, 0.0f, 0.02f, 3.0f};
  p.filterMode = FilterMode::HighPass;
  p.filterFromHz = 7000.0f;
  return p;
}

Patch snare() {
  Patch p;
  p.wave = Wave::Triangle;
  p.gain = 0.6f;
  p.envelope = {0.001f, 0.15f, 0.0f, 0.05f, 3.0f};
  p.noiseLevel = 0.75f;
  p.filterMode = FilterMode::BandPass;
  p.filterFromHz = 1800.0f;
  p.filterQ = 0.8f;
  return p;
}

Patch blip() {
  Patch p;
  p.wave = Wave::Sine;
  p.gain = 0.35f;
  p.envelope = {0.003f, 0.09f, 0.0f, 0.03f, 2.5f};
  p.glideSemitones = -2.0f;
  p.glideTime = 0.015f;
  p.fmRatio = 1.0f;
  p.fmIndex = 0.6f;
  p.fmDecay = 0.03f;
  return p;
}

Patch click() {
  Patch p;
  p.wave = Wave::Sine;
  p.gain = 0.4f;
  p.envelope = {0.0005f, 0.012f, 0.0f, 0.005f, 3.0f};
  p.noiseLevel = 0.3f;
  p.filterFromHz = 6000.0f;
  return p;
}

Patch whoosh() {
  Patch p;
  p.wave = Wave::PinkNoise;
  p.gain = 1.0f;
  p.envelope = {0.12f, 0.15f, 0.6f, 0.25f, 2.0f};
  p.filterMode = FilterMode::BandPass;
  p.filterFromHz = 400.0f;
  p.filterToHz = 2400.0f;
  p.filterQ = 1.2f;
  return p;
}

}  // namespace presets

}  // namespace platform::synth
