/*
 * Generates and shapes sounds as float sample buffers at kSampleRate. Oscillators, noise and fm()
 * make the material, envelopes and filters change it in place, and mixInto() or mixIntoLoop()
 * places it in another buffer. finishShot() and finishLoop() set the final level, and toClip()
 * wraps a buffer as a one-channel clip. Lengths in seconds go through frames(), which rounds up,
 * while mix positions go through nearestFrame(). Oscillators, noise and filters carry state from
 * sample to sample, so samples have to be produced in order.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = static_cast<double>(kSampleRate);

// Sine by table lookup with linear interpolation, built before main.
class SineTable {
 public:
  static constexpr std::size_t kSize = 4096;
  SineTable() {
    // Runs to kSize inclusive: the extra entry lets at() read i + 1 at the last index.
    for (std::size_t i = 0; i <= kSize; ++i)
      table_[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(kSize)));
  }
  // No library floor (a call on baseline x86-64) on this hot path.
  [[nodiscard]] float at(double phase) const noexcept {
    const double x = phase * static_cast<double>(kSize);
    auto whole = static_cast<std::int64_t>(x);
    // The cast truncates toward zero, so a negative phase with a fraction steps down once more to
    // make a floor. The mask then wraps the index, which needs kSize to be a power of two: phase
    // -0.25 gives -1024, masked to 3072, the entry for 0.75.
    if (x < static_cast<double>(whole)) --whole;
    const float f = static_cast<float>(x - static_cast<double>(whole));
    const auto i = static_cast<std::size_t>(whole & static_cast<std::int64_t>(kSize - 1));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  float table_[kSize + 1];
};

const SineTable kSines;

// (1 - x)^curve for x in 0..1; the usual curve 3 without pow.
float fall(float x, float curve) noexcept {
  const float y = 1.0f - x;
  // The floor of 0.1 keeps the result at 0 when x is 1; with a curve of 0, pow(0, 0) would give 1.
  return curve == 3.0f ? y * y * y : std::pow(y, std::max(curve, 0.1f));
}

}  // namespace

// x holds only the running counter; the mixing is done on the copy z. The sequence therefore
// depends on nothing but the starting value.
std::uint64_t splitmix64(std::uint64_t& x) noexcept {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t deriveSeed(std::uint64_t seed, std::size_t index) noexcept {
  // index + 1, so that index 0 alters the seed as well.
  std::uint64_t x = seed ^ (0xD1B54A32D192ED03ull * (index + 1));
  return splitmix64(x);
}

std::size_t nearestFrame(float seconds) noexcept {
  return seconds <= 0.0f ? 0 : static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * kRate));
}

float sineAt(double cycles) noexcept { return kSines.at(cycles); }

float triangleAt(double cycles) noexcept {
  double p = cycles - std::floor(cycles);
  // Starts at 0 and rises like a sine: 1 at a quarter cycle, -1 at three quarters.
  return static_cast<float>(p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0));
}

// Correction around a unit step at phase 0 for an oscillator advancing dt cycles per sample.
float polyBlep(double t, double dt) noexcept {
  // The correction runs from -1 to 0 in the sample after the step, and from 0 to 1 in the sample
  // before it. For a saw, the raw -1 at phase 0 minus -1 gives 0, so the jump passes through the
  // middle.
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
  // Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
  return static_cast<float>(440.0 * std::exp2((static_cast<double>(note) - 69.0) / 12.0));
}

float frequencyToMidi(float hz) noexcept {
  if (hz <= 0.0f) return 0.0f;
  return static_cast<float>(69.0 + 12.0 * std::log2(static_cast<double>(hz) / 440.0));
}

// Reads a letter, any run of # and b, an optional minus and the octave digits; malformed names and
// results outside 0..127 give -1. "C4" is (4 + 1) * 12 + 0 = 60, and "Bb3" is 4 * 12 + 11 - 1 =
// 58. Only the first character is a letter name, so "bb3" is B flat too.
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
    // The limit on octave stops a long run of digits before the int can overflow.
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
  // Division rounded down, so negative degrees go below the root. In a major scale degree -1 gives
  // octave -1 and index 6, which is root - 12 + 11, one semitone under the root.
  int octave = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
  int index = degree - octave * count;
  return root + 12 * octave + steps[index];
}

std::size_t frames(float seconds) noexcept {
  if (seconds <= 0.0f) return 0;
  // 0.3f is a hair above 0.3: without the allowance (float precision and then some) it would
  // round up to one frame too many.
  const double x = static_cast<double>(seconds) * kRate;
  // The relative part grows with the length as float error does; the fixed part covers short
  // lengths.
  return static_cast<std::size_t>(std::ceil(x - (x * 1e-6 + 1e-3)));
}

float beats(float count, float bpm) noexcept { return bpm > 0.0f ? count * 60.0f / bpm : 0.0f; }

// ---- Sources --------------------------------------------------------------------------

float Noise::white() noexcept {
  // The top 24 bits give 0..16777215, mapped to -1..1 with both ends included.
  return static_cast<float>(static_cast<double>(splitmix64(state_) >> 40) / 16777215.0 * 2.0 - 1.0);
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
  // A zero or negative hz almost stands still. The cap of 0.49 keeps the two polyBlep windows,
  // each dt wide, from overlapping.
  const double dt = std::clamp(static_cast<double>(hz) / kRate, 1e-9, 0.49);
  // The offset shifts only where the wave is read; phase_ advances without it, so fm() can
  // modulate without drifting off pitch.
  double p = phase_ + static_cast<double>(phaseOffset);
  p -= std::floor(p);
  float v = 0.0f;
  switch (wave_) {
    case Wave::Sine: v = sineAt(p); break;
    case Wave::Triangle: v = triangleAt(p); break;
    case Wave::Square: {
      // q is the phase measured from the falling edge at half a cycle. The square rises at p = 0
      // and falls at q = 0, hence one correction added and one subtracted.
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
  // Wrapping each time keeps phase_ small, so long sounds lose no precision.
  phase_ -= std::floor(phase_);
  return v;
}

Buffer tone(Wave wave, float hz, float seconds, float amplitude) { return sweep(wave, hz, hz, seconds, amplitude); }

Buffer sweep(Wave wave, float fromHz, float toHz, float seconds, float amplitude) {
  Buffer b(frames(seconds));
  Oscillator osc(wave);
  // The lower bounds keep the ratio finite and positive for zero or negative input. The pitch
  // moves by equal ratios in equal times: from 200 to 800 Hz it passes 400 Hz halfway, and the
  // last frame lands on toHz.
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
    // An indexDecay of 0 or less keeps the depth constant.
    const double depth = indexDecay > 0.0f ? index * std::exp(-t / indexDecay) : index;
    const float m = modulator.next(hz * ratio);
    // depth is in radians and next() takes cycles, hence the division by kTwoPi.
    b[i] = carrier.next(hz, static_cast<float>(depth * m / kTwoPi)) * amplitude;
  }
  return b;
}

// ---- Envelopes ------------------------------------------------------------------------

namespace {
// Level while the note is held: a straight rise to 1, a curved fall to the sustain level, then
// flat. With sustain 0.5 and curve 3, halfway through the decay gives 0.5 + 0.5 * 0.125 = 0.5625.
float heldLevel(const Adsr& e, float t) noexcept {
  if (t < e.attack) return e.attack > 0.0f ? t / e.attack : 1.0f;
  t -= e.attack;
  const float s = std::clamp(e.sustain, 0.0f, 1.0f);
  if (t < e.decay) return s + (1.0f - s) * fall(t / e.decay, e.curve);
  return s;
}
}  // namespace

// The release starts at the later of held and the end of the attack, so a short note still reaches
// its peak. Held 0.05, attack 0.1 and release 0.2 last 0.3 s.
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
  // Falls from the level reached at h, not from the sustain level, so a release in mid-decay does
  // not jump.
  return heldLevel(e, h) * fall(x, e.curve);
}

AdsrFrames::AdsrFrames(const Adsr& e, float held) noexcept
    : e_(e), held_(std::max(held, 0.0f)), length_(frames(adsrLength(e, std::max(held, 0.0f))) + 1) {}

float AdsrFrames::at(std::size_t i) const noexcept {
  if (i + 1 >= length_) return 0.0f;  // the frame at (or a rounding hair before) the end
  return adsrLevel(e_, static_cast<float>(static_cast<double>(i) / kRate), held_);
}

// The buffer keeps its size; frames past the end of the envelope become 0.
void applyAdsr(Buffer& b, const Adsr& e, float held) {
  const AdsrFrames env(e, held);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= env.at(i);
}

void applyDecay(Buffer& b, float timeConstant) {
  const std::size_t n = b.size();
  if (n == 0) return;
  const double tc = std::max(1e-4, static_cast<double>(timeConstant));
  const std::size_t tail = std::min(n, std::max<std::size_t>(2, frames(0.005f)));
  for (std::size_t i = 0; i < n; ++i) {
    // The gain is about 0.37 after one time constant and 0.14 after two.
    double g = std::exp(-static_cast<double>(i) / kRate / tc);
    // The exponential alone does not reach 0, hence the second, linear ramp over the tail.
    if (i >= n - tail) g *= static_cast<double>(n - 1 - i) / static_cast<double>(tail - 1);
    b[i] = static_cast<float>(b[i] * g);
  }
}

void fadeIn(Buffer& b, float seconds) {
  const std::size_t m = std::min(frames(seconds), b.size());
  // The ramp stops one step short of 1, which the next untouched frame supplies: four frames get
  // 0, 0.25, 0.5, 0.75.
  for (std::size_t i = 0; i < m; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(m);
}

void fadeOut(Buffer& b, float seconds) {
  const std::size_t n = b.size();
  // At least one frame is taken if there is one, so the buffer ends on 0 even for a fade of 0
  // seconds. Three frames get 1, 0.5, 0.
  const std::size_t m = std::min(std::max<std::size_t>(frames(seconds), n > 0 ? 1 : 0), n);
  for (std::size_t j = 0; j < m; ++j)
    b[n - m + j] *= m > 1 ? static_cast<float>(m - 1 - j) / static_cast<float>(m - 1) : 0.0f;
}

// ---- Filters --------------------------------------------------------------------------

void Filter::setCutoff(double hz) noexcept {
  // tan() grows without bound toward half the sample rate, so the cutoff stays just below it.
  const double fc = std::clamp(hz, 10.0, 0.49 * kRate);
  const double g = std::tan(kTwoPi / 2.0 * fc / kRate);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// One step of a state-variable filter; ic1_ and ic2_ are its memory between samples. The modes
// read the same v1 and v2, and low, band and high outputs add up to x.
float Filter::process(float x) noexcept {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  switch (mode_) {
    case FilterMode::LowPass: return static_cast<float>(v2);
    case FilterMode::BandPass: return static_cast<float>(k_ * v1);
    case FilterMode::HighPass: return static_cast<float>(x - k_ * v1 - v2);
  }
  return static_cast<float>(v2);
}

void lowPass(Buffer& b, float cutoffHz, float q) { filterSweep(b, FilterMode::LowPass, cutoffHz, cutoffHz, q); }

void filterSweep(Buffer& b, FilterMode mode, float fromHz, float toHz, float q) {
  Filter f(mode, q);
  const double from = std::max(1.0, static_cast<double>(fromHz));
  const double ratio = std::max(1.0, static_cast<double>(toHz)) / from;
  const double last = b.size() > 1 ? static_cast<double>(b.size() - 1) : 1.0;
  // The cutoff moves by equal ratios, as the pitch does in sweep(); with equal ends, as from
  // lowPass(), it stays put.
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = f.process(b[i], static_cast<float>(from * std::pow(ratio, static_cast<double>(i) / last)));
}

void lowPassLoop(Buffer& b, float cutoffHz, float q) {
  Filter f(FilterMode::LowPass, q);
  // The first pass only brings the filter to the state it has at the loop's end. The second then
  // starts as if the loop had already been playing, so no jump appears at the seam.
  for (float s : b) (void)f.process(s, cutoffHz);
  for (float& s : b) s = f.process(s, cutoffHz);
}

// ---- Mixing ---------------------------------------------------------------------------

void mixInto(Buffer& dest, std::span<const float> src, float atSeconds, float gain) {
  const std::size_t start = nearestFrame(atSeconds);
  // Growing dest may move its samples, so src must not point into dest.
  if (dest.size() < start + src.size()) dest.resize(start + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dest[start + i] += src[i] * gain;
}

// What runs past the end wraps to the start and dest keeps its size: four frames placed at frame 8
// of 10 land on 8, 9, 0 and 1.
void mixIntoLoop(Buffer& dest, std::span<const float> src, float atSeconds, float gain) {
  const std::size_t n = dest.size();
  if (n == 0) return;
  std::size_t at = nearestFrame(atSeconds) % n;
  for (float s : src) {
    dest[at] += s * gain;
    if (++at == n) at = 0;
  }
}

// b must not view a's own samples, since vector insert does not accept a range from itself.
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
  // Silence is left as it is, which avoids dividing by 0.
  if (p > 0.0f) scale(b, target / p);
}

void softClip(Buffer& b, float drive) {
  for (float& s : b) s = std::tanh(drive * s);
}

// The clipping can shift the average, so the mean is removed after it, and the level is set last
// so that the peak ends at target. There is no fade, as that would put a dip at the seam.
void finishLoop(Buffer& b, float target) {
  softClip(b, 1.2f);
  double sum = 0.0;
  for (float s : b) sum += s;
  const float mean = static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(1, b.size())));
  for (float& s : b) s -= mean;
  normalize(b, target);
}

void finishShot(Buffer& b, float target) {
  softClip(b, 1.1f);
  // Fading before normalize() means the peak is measured on the samples that remain.
  fadeOut(b, 0.004f);
  normalize(b, target);
}

// Blends the last m frames into the first m, then cuts them off, so 1000 frames with an overlap of
// 100 become 900. Frame 0 becomes the old frame n - m, which follows the new last frame, so the
// seam runs on. The n / 2 limit keeps the two regions apart.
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

AudioClipPtr toClip(std::string name, Buffer samples) {
  return AudioClip::create(std::move(name), std::move(samples), 1, kSampleRate);
}

}  // namespace platform::synth
