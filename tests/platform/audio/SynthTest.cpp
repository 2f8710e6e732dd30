/*
 * Exercises the synthesiser from note names up to finished loops, judging buffers by measured
 * levels, steps and lengths instead of stored audio. Small helpers reduce a buffer to one figure
 * or a view of its end, and the tests compare those figures with values worked out by hand. Where
 * whole tunes are needed, a Sequence is given its patches first, because addPatch returns the
 * index that its notes refer to; render then yields the full ring-out, while renderLoop folds it
 * into a fixed length. The tests share no fixture, and each builds its own buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Instruments.h"
#include "platform/audio/Synth.h"
#include "platform/math/Random.h"

using namespace platform;
using namespace platform::synth;

namespace {

// Squares are summed in double so that many small terms are not lost. An empty span gives 0
// instead of dividing by zero. A full-scale sine comes out near 0.707.
float rms(std::span<const float> b) {
  double sum = 0.0;
  for (float s : b) sum += static_cast<double>(s) * s;
  return b.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
}

// Largest step between neighbouring samples inside the buffer (the seam excluded).
float largestStep(const Buffer& b) {
  // Buffers of no or one sample give 0. For smooth material the result is the steepest normal
  // slope, which the loop tests use as the yardstick for the seam.
  float m = 0.0f;
  for (std::size_t i = 1; i < b.size(); ++i) m = std::max(m, std::fabs(b[i] - b[i - 1]));
  return m;
}

// The jump heard when playback wraps from the last sample to the first. The buffer must not be
// empty, since front and back are undefined then.
float seam(const Buffer& b) { return std::fabs(b.front() - b.back()); }

// Asking for more than the buffer holds returns all of it, so the subtraction cannot wrap below
// zero. The span only borrows, so the buffer must outlive it.
std::span<const float> tail(const Buffer& b, float seconds) {
  const std::size_t n = std::min(b.size(), frames(seconds));
  return std::span<const float>(b).subspan(b.size() - n);
}

// ---- Pitch -----------------------------------------------------------------------------

TEST(AudioSynthTest, NoteNamesScalesAndFrequencies) {
  struct Case {
    const char* name;
    int note;
  };
  // The number is 12 * (octave + 1) plus the semitone: F#3 is 48 + 6 = 54 and Bb2 is 36 + 10 = 46.
  // G9 reaches 127, the top of the MIDI range, so G#9 is refused with -1, as are unknown letters,
  // a missing octave, trailing characters and the empty name.
  for (const Case& c :
       {Case{"C4", 60}, Case{"A4", 69}, Case{"a4", 69}, Case{"F#3", 54}, Case{"Bb2", 46}, Case{"C-1", 0},
        Case{"G9", 127}, Case{"G#9", -1}, Case{"H4", -1}, Case{"C", -1}, Case{"C4x", -1}, Case{"", -1}})
    EXPECT_EQ(noteNumber(c.name), c.note) << c.name;

  struct Step {
    Scale scale;
    int degree;
    int note;
  };
  // Degrees past either end move by octaves. Major pentatonic has the offsets 0, 2, 4, 7, 9, so
  // degree 5 is 60 + 12 = 72. Degree -6 goes down two octaves and up to the last offset: 60 - 24 +
  // 9 = 45. Rounding the octave towards zero would get negative degrees wrong.
  for (const Step& s :
       {Step{Scale::MajorPentatonic, 0, 60}, Step{Scale::MajorPentatonic, 4, 69}, Step{Scale::MajorPentatonic, 5, 72},
        Step{Scale::MajorPentatonic, -1, 57}, Step{Scale::MajorPentatonic, -6, 45}, Step{Scale::Major, 7, 72},
        Step{Scale::Minor, 2, 63}, Step{Scale::MinorPentatonic, 1, 63}})
    EXPECT_EQ(scaleNote(60, s.scale, s.degree), s.note) << s.degree;

  EXPECT_FLOAT_EQ(midiToFrequency(69.0f), 440.0f);
  EXPECT_FLOAT_EQ(midiToFrequency(81.0f), 880.0f);
  EXPECT_NEAR(midiToFrequency(60.0f), 261.6256f, 1e-3f);
  // A pitch halfway between two keys must survive the round trip, so neither conversion may round
  // to whole notes.
  EXPECT_NEAR(frequencyToMidi(midiToFrequency(61.5f)), 61.5f, 1e-4f);
  EXPECT_FLOAT_EQ(beats(2.0f, 120.0f), 1.0f);
}

// ---- Lengths ---------------------------------------------------------------------------

TEST(AudioSynthTest, ClipLengthsOfSynthesisedSounds) {
  const Patch shortAttack{.envelope = {0.01f, 0.1f, 0.5f, 0.2f, 3.0f}};
  const Patch longAttack{.envelope = {0.3f, 0.1f, 0.5f, 0.2f, 3.0f}};
  Sequence seq;
  const int pad = seq.addPatch(shortAttack);
  // With the 0.2 s release the first note ends at 0.95 s and the second at 0.1 + 1.0 + 0.2 = 1.3
  // s. The later end sets the sequence length, although that note was added last and starts first.
  seq.add({.start = 0.5f, .duration = 0.25f, .pitch = 60.0f, .patch = pad});
  seq.add({.start = 0.1f, .duration = 1.0f, .pitch = 64.0f, .patch = pad});
  seq.add({.start = 9.0f, .duration = 1.0f, .pitch = 64.0f, .patch = 7});  // missing patch: ignored

  struct Case {
    const char* what;
    Buffer samples;
    float seconds;
  };
  // The crossfade uses up the material it blends, so 1 s with a 0.25 s fade leaves 0.75 s.
  Buffer faded = tone(Wave::Sine, 220.0f, 1.0f);
  crossfadeLoop(faded, 0.25f);
  // A note lasts for its held time plus release, 0.3 + 0.2 = 0.5 s. Held for 0.05 s with a 0.3 s
  // attack, it still finishes the attack, so 0.3 + 0.2 gives 0.5 s again. Rendered notes and
  // sequences carry one frame more, but a loop must have exactly the length asked for.
  const std::vector<Case> cases = {
      {"tone", tone(Wave::Sine, 440.0f, 0.25f), 0.25f},
      {"sweep", sweep(Wave::Saw, 200.0f, 800.0f, 0.5f), 0.5f},
      {"noise", noise(0.25f, true, 3), 0.25f},
      {"note", renderNote(shortAttack, 60.0f, 0.3f), 0.5f + 1.0f / kSampleRate},
      {"note held shorter than its attack", renderNote(longAttack, 60.0f, 0.05f), 0.5f + 1.0f / kSampleRate},
      {"sequence", render(seq), 1.3f + 1.0f / kSampleRate},
      {"loop", renderLoop(seq, 2.0f), 2.0f},
      {"crossfaded loop", std::move(faded), 0.75f},
  };
  for (const Case& c : cases) {
    AudioClipPtr clip = toClip(c.what, c.samples);
    ASSERT_TRUE(clip);
    // Half a frame of tolerance absorbs float rounding yet still fails a clip that is one frame
    // too long or too short.
    EXPECT_NEAR(clip->length(), c.seconds, 0.5f / kSampleRate) << c.what;
  }
  EXPECT_FLOAT_EQ(seq.endTime(), 1.3f);
}

// ---- Determinism -----------------------------------------------------------------------

Sequence busyLoop(std::uint64_t seed) {
  Sequence s;
  s.seed = seed;
  const int kick = s.addPatch(presets::kKick);
  const int hat = s.addPatch(presets::kHat);
  const int snare = s.addPatch(presets::kSnare);
  const int bell = s.addPatch(presets::kBell);
  const int whoosh = s.addPatch(presets::kWhoosh);
  // A quarter beat at 120 beats per minute is 0.125 s, so the 16 steps of each pattern fill
  // exactly the 2 s that the determinism test renders.
  const float step = beats(0.25f, 120.0f);
  s.addPattern(kick, "X...X...X...X...", 0.0f, step, 36.0f, 0.1f);
  s.addPattern(hat, "x.x.x.x.x.x.x.xX", 0.0f, step, 90.0f, 0.02f);
  s.addPattern(snare, "....X.......X...", 0.0f, step, 50.0f, 0.1f);
  const float tune[] = {72, 76, kRest, 79, 84};
  s.addMelody(bell, tune, 0.0f, step * 2.0f, step);
  s.add({.start = 1.0f, .duration = 0.4f, .pitch = 60.0f, .patch = whoosh});
  return s;
}

TEST(AudioSynthTest, SynthesisIsDeterministicAndLeavesTheGameRandomAlone) {
  // If synthesis drew from the game's generator, making a sound would change later game results.
  // Comparing the state hash before and after three renders shows that it does not.
  Random::seed(99);
  const std::uint64_t before = Random::stateHash();
  const std::uint64_t first = toClip("a", renderLoop(busyLoop(5), 2.0f))->contentHash();
  // The clip names differ while the hashes must match, so the content hash may not depend on the
  // name.
  const std::uint64_t second = toClip("b", renderLoop(busyLoop(5), 2.0f))->contentHash();
  const std::uint64_t reseeded = toClip("c", renderLoop(busyLoop(6), 2.0f))->contentHash();
  EXPECT_EQ(first, second);
  EXPECT_NE(first, reseeded);  // the seed reaches the noise
  EXPECT_EQ(Random::stateHash(), before);
}

// ---- Loops -----------------------------------------------------------------------------

TEST(AudioSynthTest, RenderedLoopJoinsItsStartWhereAPlainRenderWouldClick) {
  Sequence s;
  const int voice = s.addPatch({.wave = Wave::Sine, .gain = 0.3f, .envelope = {0.05f, 0.1f, 0.8f, 0.5f, 3.0f}});
  const int pluck = s.addPatch(presets::kSoftPluck);
  // Held until 2.4 s and released until 2.9 s, so 0.9 s of sound has to be carried over to the
  // start of the 2 s loop.
  s.add({.start = 1.5f, .duration = 0.9f, .pitch = 60.0f, .patch = voice});  // rings across the loop end
  s.add({.start = 0.0f, .duration = 0.2f, .pitch = 69.0f, .patch = pluck});
  s.add({.start = 0.75f, .duration = 0.2f, .pitch = 72.0f, .patch = pluck});
  const float loopSeconds = 2.0f;

  Buffer loop = renderLoop(s, loopSeconds);
  Buffer plain = render(s);
  // Cuts the ring-out off at the loop length, which is what playing a plain render as a loop would
  // do.
  plain.resize(loop.size());
  ASSERT_GT(seam(plain), 0.05f);  // the sequence really does ring over the end
  EXPECT_LT(largestStep(loop), 0.05f);
  // A seam no larger than about one ordinary step between samples cannot be told from the rest of
  // the wave. The loop's own largest step sets the limit, so the check follows the material.
  EXPECT_LE(seam(loop), 1.5f * largestStep(loop));

  // A master low pass over the loop keeps the seam when run round the loop.
  Buffer filtered = loop;
  lowPassLoop(filtered, 800.0f);
  EXPECT_LE(seam(filtered), 1.5f * largestStep(filtered));
  Buffer once = loop;
  lowPass(once, 800.0f);  // starts from rest: the start no longer continues the end
  EXPECT_GT(seam(once), 3.0f * largestStep(filtered));
}

TEST(AudioSynthTest, CrossfadedLoopJoinsMaterialThatRanPastTheLoopPoint) {
  // 1 s of a tone whose cycles do not fit the buffer: wrapping it plainly clicks.
  Buffer b = tone(Wave::Sine, 220.7f, 1.0f, 0.5f);
  // The tone runs 220.7 cycles, so its two ends lie at different points of the wave. Without this
  // guard the check after the crossfade could pass on a buffer that had joined anyway.
  ASSERT_GT(seam(b), 0.05f);
  crossfadeLoop(b, 0.1f);
  EXPECT_LE(seam(b), 1.5f * largestStep(b));
}

// ---- Envelopes -------------------------------------------------------------------------

TEST(AudioSynthTest, AdsrLevelsAlongTheNote) {
  // Curve 1 makes the segments straight, so the levels below can be worked out by hand.
  const Adsr e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f, .curve = 1.0f};
  struct Case {
    float t;
    float held;
    float level;
  };
  // At 0.2 s the decay is half done, from 1 towards 0.5, giving 0.75. At 1.2 s half of the release
  // has passed, giving 0.25. Released at 0.2 s, the note falls from 0.75, and half a release later
  // stands at 0.375. Times before the start and after the end read 0.
  for (const Case& c :
       {Case{0.0f, 1.0f, 0.0f}, Case{0.05f, 1.0f, 0.5f}, Case{0.1f, 1.0f, 1.0f}, Case{0.2f, 1.0f, 0.75f},
        Case{0.3f, 1.0f, 0.5f}, Case{0.9f, 1.0f, 0.5f}, Case{1.2f, 1.0f, 0.25f}, Case{1.4f, 1.0f, 0.0f},
        Case{5.0f, 1.0f, 0.0f}, Case{-0.1f, 1.0f, 0.0f},
        // released during decay: from the level it reached
        Case{0.4f, 0.2f, 0.375f},
        // held shorter than the attack: the attack completes, then releases from 1
        Case{0.1f, 0.02f, 1.0f}, Case{0.3f, 0.02f, 0.5f}, Case{0.5f, 0.02f, 0.0f}})
    EXPECT_NEAR(adsrLevel(e, c.t, c.held), c.level, 1e-5f) << "t " << c.t << " held " << c.held;
  // The hold of 1 s plus the release of 0.4 s. The short hold counts as the full 0.1 s attack, so
  // the next line expects 0.5.
  EXPECT_FLOAT_EQ(adsrLength(e, 1.0f), 1.4f);
  EXPECT_FLOAT_EQ(adsrLength(e, 0.02f), 0.5f);
}

TEST(AudioSynthTest, EveryPresetSoundsAndEndsInSilence) {
  struct Case {
    const char* name;
    Patch patch;
    float pitch;
  };
  const Case cases[] = {{"softPluck", presets::kSoftPluck, 69}, {"warmPad", presets::kWarmPad, 57},
                        {"roundBass", presets::kRoundBass, 40}, {"bell", presets::kBell, 76},
                        {"kick", presets::kKick, 36},           {"hat", presets::kHat, 90},
                        {"snare", presets::kSnare, 50},         {"blip", presets::kBlip, 81},
                        {"click", presets::kClick, 96},         {"whoosh", presets::kWhoosh, 60}};
  for (const Case& c : cases) {
    const Buffer b = renderNote(c.patch, c.pitch, 0.2f, 1.0f, 11);
    const float p = peak(b);
    EXPECT_GT(p, 0.02f) << c.name;
    EXPECT_LE(p, 1.0f) << c.name;
    EXPECT_EQ(b.back(), 0.0f) << c.name;
    // A final zero alone could hide a sound cut off abruptly. The last half millisecond must
    // already be under 2% of the peak.
    EXPECT_LT(peak(tail(b, 0.0005f)), 0.02f * p) << c.name;
  }
}

TEST(AudioSynthTest, EveryVoiceSoundsForItsLengthAndEndsInSilence) {
  struct Case {
    const char* name;
    Instrument voice;
    float pitch;
  };
  // Patches and the other voice types all convert to Instrument, so one loop can render and
  // measure them through the same calls.
  const Case cases[] = {{"soft bass", presets::kSoftBass, 40},
                        {"soft lead", presets::kSoftLead, 76},
                        {"pluck", Pluck{}, 69},
                        {"bell", Bell{}, 81},
                        {"brass", Brass{}, 60},
                        {"noise hit", NoiseHit{}, 60}};
  for (const Case& c : cases) {
    const float held = 0.3f;
    const Buffer b = c.voice.render(c.pitch, held, 5);
    const float p = peak(b);
    EXPECT_GT(p, 0.02f) << c.name;
    EXPECT_LE(p, 1.0f) << c.name;
    // One frame of slack is left between the rendered size and the seconds the voice reports.
    EXPECT_NEAR(static_cast<double>(b.size()), static_cast<double>(frames(c.voice.seconds(held))), 1.0) << c.name;
    EXPECT_EQ(b.back(), 0.0f) << c.name;
  }
}

TEST(AudioSynthTest, AnEnvelopeReadFrameByFrameIsTheEnvelope) {
  const Adsr e{.attack = 0.02f, .decay = 0.1f, .sustain = 0.4f, .release = 0.2f, .curve = 3.0f};
  const AdsrFrames frames(e, 0.15f);
  // The extra frame holds the closing zero checked at the end. The qualifier is needed because the
  // local variable hides the function frames.
  EXPECT_EQ(frames.length(), synth::frames(adsrLength(e, 0.15f)) + 1);
  // Equality is exact: the frame reader must give the very value of adsrLevel, not an
  // approximation. A stride of 97 samples the whole length cheaply, and the last frame is left out
  // because it is checked apart.
  for (std::size_t i = 0; i + 1 < frames.length(); i += 97)
    ASSERT_EQ(frames.at(i), adsrLevel(e, static_cast<float>(static_cast<double>(i) / kSampleRate), 0.15f)) << i;
  EXPECT_EQ(frames.at(frames.length() - 1), 0.0f);
}

TEST(AudioSynthTest, ARepeatedNoteIsRenderedOnceAndSoundsTheSameWhereverItPlays) {
  Sequence s;
  const int hat = s.addPatch(presets::kHat);
  s.addPattern(hat, "X.X", 0.0f, 0.25f, 90.0f, 0.02f);
  const Buffer b = render(s);
  // Steps of 0.25 s put the two hits of "X.X" at 0 and 0.5 s. They must match sample for sample,
  // so a hit may not depend on where it starts.
  const std::size_t second = nearestFrame(0.5f);
  const std::size_t n = frames(0.04f);
  ASSERT_GT(b.size(), second + n);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(b[i], b[second + i]) << i;
  // Guards against comparing silence with silence.
  EXPECT_GT(peak(std::span<const float>(b).subspan(0, n)), 0.01f);
}

TEST(AudioSynthTest, DecayAndFadesEndExactlySilent) {
  Buffer decayed = tone(Wave::Saw, 300.0f, 0.3f);
  applyDecay(decayed, 0.05f);
  EXPECT_EQ(decayed.back(), 0.0f);
  // After 0.2 s with a time constant of 0.05 s the level is exp(-4), about 0.018. The 10 ms window
  // spans three cycles of the 300 Hz saw, so its peak reaches the envelope.
  EXPECT_NEAR(peak(std::span<const float>(decayed).subspan(frames(0.2f), frames(0.01f))), std::exp(-4.0f), 0.01f);

  Buffer faded = tone(Wave::Square, 300.0f, 0.3f);
  fadeIn(faded, 0.05f);
  fadeOut(faded, 0.05f);
  EXPECT_EQ(faded.front(), 0.0f);
  EXPECT_EQ(faded.back(), 0.0f);
  // Two fades of 0.05 s leave the middle 0.2 s untouched, so the full level must still be there.
  EXPECT_GT(peak(faded), 0.9f);

  Buffer shaped = tone(Wave::Sine, 300.0f, 1.0f);
  // Held for 0.3 s and released for 0.2 s, the envelope is over at 0.5 s. The rest of the 1 s
  // buffer must be silenced, not left as raw tone.
  applyAdsr(shaped, {.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f}, 0.3f);
  EXPECT_EQ(peak(std::span<const float>(shaped).subspan(frames(0.5f))), 0.0f);
}

// ---- Sources and filters ---------------------------------------------------------------

TEST(AudioSynthTest, OscillatorsAreCentredAndBounded) {
  for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
    const Buffer b = tone(w, 441.0f, 1.0f);  // a whole number of cycles
    double mean = 0.0;
    for (float s : b) mean += s;
    mean /= static_cast<double>(b.size());
    EXPECT_NEAR(mean, 0.0, 0.01) << static_cast<int>(w);
    EXPECT_GT(peak(b), 0.95f) << static_cast<int>(w);
    EXPECT_LT(peak(b), 1.15f) << static_cast<int>(w);
  }
}

TEST(AudioSynthTest, FiltersPassAndStopTheRightBands) {
  // Equal start and end cutoffs turn the sweep into a fixed filter. Only the second half is
  // measured, after the filter has settled, and dividing by the RMS of a full sine makes 1 mean
  // unchanged.
  auto gainThrough = [](FilterMode mode, float cutoff, float hz) {
    Buffer b = tone(Wave::Sine, hz, 0.5f);
    filterSweep(b, mode, cutoff, cutoff);
    const auto settled = std::span<const float>(b).subspan(b.size() / 2);
    return rms(settled) / (1.0f / std::sqrt(2.0f));
  };
  EXPECT_GT(gainThrough(FilterMode::LowPass, 500.0f, 100.0f), 0.9f);
  EXPECT_LT(gainThrough(FilterMode::LowPass, 500.0f, 8000.0f), 0.1f);
  EXPECT_LT(gainThrough(FilterMode::HighPass, 5000.0f, 200.0f), 0.1f);
  EXPECT_GT(gainThrough(FilterMode::HighPass, 500.0f, 8000.0f), 0.9f);
  EXPECT_NEAR(gainThrough(FilterMode::BandPass, 1000.0f, 1000.0f), 1.0f, 0.05f);
  EXPECT_LT(gainThrough(FilterMode::BandPass, 1000.0f, 10000.0f), 0.2f);
}

TEST(AudioSynthTest, PinkNoiseLeansTowardsLowFrequencies) {
  const Buffer white = noise(1.0f, false, 4);
  const Buffer pink = noise(1.0f, true, 4);
  EXPECT_LE(peak(white), 1.0f);
  EXPECT_LE(peak(pink), 1.0f);
  Buffer whiteLow = white;
  Buffer pinkLow = pink;
  lowPass(whiteLow, 500.0f);
  lowPass(pinkLow, 500.0f);
  // Each side is the share of its own noise that survives the same low pass, so a difference in
  // overall loudness cannot decide the result.
  EXPECT_GT(rms(pinkLow) / rms(pink), 3.0f * rms(whiteLow) / rms(white));
}

TEST(AudioSynthTest, FmAddsOvertonesThatFadeWithTheIndex) {
  const Buffer plain = fm(440.0f, 2.0f, 0.0f, 0.5f);
  const Buffer bright = fm(440.0f, 2.0f, 3.0f, 0.5f, 0.05f);
  // Works on a copy because the filter changes its buffer in place. from + count must stay within
  // the buffer: the latest window ends at 0.45 s of 0.5 s.
  auto highShare = [](const Buffer& b, std::size_t from, std::size_t count) {
    Buffer part(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + count));
    const float all = rms(part);
    filterSweep(part, FilterMode::HighPass, 2000.0f, 2000.0f);
    return rms(part) / all;
  };
  const std::size_t window = frames(0.05f);
  // With index 0 the result is a bare 440 Hz tone, far below the 2000 Hz high pass, so hardly
  // anything gets through.
  EXPECT_LT(highShare(plain, 0, window), 0.1f);
  EXPECT_GT(highShare(bright, 0, window), 0.3f);
  EXPECT_LT(highShare(bright, frames(0.4f), window), 0.1f);
}

// ---- Mixing ----------------------------------------------------------------------------

TEST(AudioSynthTest, MixingGrowsOrWrapsAndLevelsStayInRange) {
  // Starting one frame in with gain 2, the source adds 2, 4 and 6. The first lands on an existing
  // 0.5, and the buffer grows from two samples to four. In the loop of four, an offset of 3 puts 1
  // in the last place, and 2 and 3 wrap to the front.
  const float oneFrame = 1.0f / kSampleRate;
  const float src[] = {1.0f, 2.0f, 3.0f};
  Buffer grown(2, 0.5f);
  mixInto(grown, src, oneFrame, 2.0f);
  EXPECT_EQ(grown, (Buffer{0.5f, 2.5f, 4.0f, 6.0f}));
  Buffer wrapped(4, 0.0f);
  mixIntoLoop(wrapped, src, 3.0f * oneFrame);
  EXPECT_EQ(wrapped, (Buffer{2.0f, 3.0f, 0.0f, 1.0f}));

  // Three times full scale must be squeezed to just under 1, while a level of 0.05 passes almost
  // unchanged.
  Buffer loud = tone(Wave::Sine, 200.0f, 0.1f, 3.0f);
  Buffer quiet = tone(Wave::Sine, 200.0f, 0.1f, 0.05f);
  const Buffer quietBefore = quiet;
  softClip(loud);
  softClip(quiet);
  EXPECT_LT(peak(loud), 1.0f);
  EXPECT_GT(peak(loud), 0.99f);
  for (std::size_t i = 0; i < quiet.size(); ++i) ASSERT_NEAR(quiet[i], quietBefore[i], 1e-4f);
  normalize(quiet, 0.8f);
  EXPECT_NEAR(peak(quiet), 0.8f, 1e-6f);
  // With a peak of 0 there is no gain that reaches the target, so silence has to stay silence
  // without dividing by zero.
  Buffer silent(10, 0.0f);
  normalize(silent);
  EXPECT_EQ(peak(silent), 0.0f);
}

TEST(AudioSynthTest, PatternsAndMelodiesPlaceNotesOnTheirSteps) {
  Sequence s;
  const int p = s.addPatch({});
  // X plays at velocity 1 and x at 0.6, while the dot and the dash place no note but still take a
  // step. The x is step 2, so it starts at 1.0 + 2 * 0.25 = 1.5 s.
  s.addPattern(p, "X.x-", 1.0f, 0.25f, 40.0f, 0.1f);
  const float tune[] = {60.0f, kRest, 64.0f};
  s.addMelody(p, tune, 0.0f, 0.5f, 0.4f, 0.7f);
  // Two notes come from the pattern and two from the melody, whose rest adds none but keeps its
  // time: 64 starts at 2 * 0.5 = 1 s. Notes stay in the order added, not sorted by start.
  ASSERT_EQ(s.notes.size(), 4u);
  EXPECT_FLOAT_EQ(s.notes[0].start, 1.0f);
  EXPECT_FLOAT_EQ(s.notes[0].velocity, 1.0f);
  EXPECT_FLOAT_EQ(s.notes[1].start, 1.5f);
  EXPECT_FLOAT_EQ(s.notes[1].velocity, 0.6f);
  EXPECT_FLOAT_EQ(s.notes[3].start, 1.0f);
  EXPECT_FLOAT_EQ(s.notes[3].pitch, 64.0f);
  EXPECT_FLOAT_EQ(s.notes[3].velocity, 0.7f);
}

}  // namespace
