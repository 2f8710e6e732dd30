/*
 * Builds the game's sounds as sample buffers. Most pieces fill a Score: instruments are added
 * first, notes refer to them by the number add() returned, and a mix call renders the whole
 * sequence into a buffer. Loops size their buffer before mixing, because its length is the loop's
 * length, and sound past the end folds back to the start. One-shots let the buffer grow, and some
 * then cut and fade it. The click and the eating blip layer single notes without a Score, and the
 * hums come straight from humLoop. The finishing call comes last, when every layer is in.
 */
#include "scenes/SoundCompositions.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/audio/Instruments.h"

namespace sounds {

namespace synth = platform::synth;
namespace presets = platform::synth::presets;
using synth::Bell;
using synth::Brass;
using synth::Patch;
using synth::Pluck;
using synth::Wave;
using synth::padChord;

namespace {

// Notes placed in beats at a tempo on the synthesiser's sequencer.
class Score {
 public:
  // One beat lasts 60 / bpm seconds: 0.625 s at 96, 0.5 s at 120. The effects use 60, where a beat
  // is a second, and place their notes in seconds with noteAt().
  explicit Score(float bpm, std::uint64_t seed = 7) : beat_(60.0f / bpm) { seq_.seed = seed; }

  // The returned number is what note(), noteAt() and pattern() take as their instrument, so an
  // instrument has to be added before its notes.
  int add(synth::Instrument instrument) { return seq_.addPatch(std::move(instrument)); }
  [[nodiscard]] float seconds(float beats) const noexcept { return beats * beat_; }
  void note(int instrument, float beat, float beatsHeld, float pitch, float velocity = 1.0f) {
    // Start and held time are turned from beats into seconds here; pitch is a MIDI note number,
    // with 69 the A above middle C.
    seq_.add({beat * beat_, beatsHeld * beat_, pitch, velocity, instrument});
  }
  void noteAt(int instrument, float start, float held, float pitch, float velocity = 1.0f) {
    // Takes seconds as they are, so the tempo has no effect on these notes.
    seq_.add({start, held, pitch, velocity, instrument});
  }
  // 'X' at `velocity`, 'x' at half of it.
  void pattern(int instrument, std::string_view steps, float beat, float stepBeats, float pitch, float beatsHeld,
               float velocity = 1.0f) {
    // Each character is one step of stepBeats. With 0.5 at 96 beats a minute a step lasts 0.3125
    // s, so "X...x..." hits at 0 and 1.25 s after `beat`.
    seq_.addPattern(instrument, steps, beat * beat_, stepBeats * beat_, pitch, beatsHeld * beat_, velocity, 0.5f);
  }
  // Keeps out's length; what rings past the end wraps onto the start.
  void mixLoop(Buffer& out) const {
    // The loop's length in seconds is taken from out, so out must have its final size before this
    // call. The notes are added to what out already holds, such as the pads.
    synth::mixIntoLoop(out, synth::renderLoop(seq_, static_cast<float>(out.size()) / synth::kSampleRate));
  }
  // Grows out to the end of the last note.
  void mix(Buffer& out) const { synth::mixInto(out, synth::render(seq_)); }

 private:
  // Seconds per beat.
  float beat_;
  synth::Sequence seq_;
};

// ---- instruments ------------------------------------------------------------------------

Patch kickPatch(float gain) {
  // Works on a copy, so the shared preset stays as it is for the other pieces; the other patch
  // functions do the same.
  Patch p = presets::kKick;
  p.gain = gain;
  p.envelope = {0.001f, 0.22f, 0.0f, 0.04f, 3.0f};
  return p;
}

// The decay sets how tight the hat sounds: 0.07 in the menu, 0.04 in the faster match track.
Patch hatPatch(float gain, float decay) {
  Patch p = presets::kHat;
  p.gain = gain;
  p.envelope.decay = decay;
  return p;
}

// A clap made from the snare preset by setting its noise level, its filter start and a short
// envelope.
Patch clapPatch(float gain) {
  Patch p = presets::kSnare;
  p.gain = gain;
  p.noiseLevel = 0.9f;
  p.filterFromHz = 1500.0f;
  p.envelope = {0.001f, 0.12f, 0.0f, 0.05f, 3.0f};
  return p;
}

// The filter moves from fromHz to toHz, so a higher toHz makes the swish rise and a lower one
// makes it fall. Half of `held` goes to each of the envelope's first two stages: 0.08 s each for a
// swish of 0.16 s.
Patch swishPatch(float fromHz, float toHz, float held) {
  Patch p = presets::kWhoosh;
  p.gain = 1.0f;
  p.envelope = {held * 0.5f, held * 0.5f, 0.7f, 0.12f, 2.0f};
  p.filterFromHz = fromHz;
  p.filterToHz = toHz;
  p.filterQ = 1.4f;
  return p;
}

// A bar of the background tracks: the pad chord, the bass note and the arpeggio's notes.
struct Chord {
  // All pitches are MIDI notes. The arpeggio's four are listed from low to high, and the arpOrder
  // tables index into them, so their entries must stay within 0 to 3.
  float pad[4];
  float bass;
  float arp[4];
};

// ---- pieces of effects --------------------------------------------------------------------

const Bell kChime{.gain = 0.5f, .ratio = 2.0f, .index = 1.4f, .indexDecay = 0.15f, .decay = 0.35f, .length = 1.2f};

// An airy swoosh with a two-note chime at its crest: pages and popups opening.
Buffer swooshChime(float chimeA, float chimeB, std::uint64_t seed) {
  // The seed fixes the noise of the swish, so each caller gets its own but repeatable air.
  Score a(60.0f, seed);
  const int air = a.add(swishPatch(450.0f, 2600.0f, 0.16f));
  const int bell = a.add(kChime);
  a.noteAt(air, 0.0f, 0.16f, 60.0f, 0.55f);
  a.noteAt(bell, 0.12f, 0.0f, chimeA, 0.8f);
  a.noteAt(bell, 0.2f, 0.0f, chimeB, 0.55f);
  Buffer b;
  a.mix(b);
  // min() keeps a shorter result at its own length; a plain resize would pad it with silence and
  // the fade would be spent on that. Cutting comes before fading, so that the fade ends at the new
  // last sample.
  b.resize(std::min(b.size(), synth::frames(0.9f)));
  synth::fadeOut(b, 0.35f);
  synth::finishShot(b, 0.7f);
  return b;
}

// A short swish with a plucked note: paging through skins, loading in and out.
Buffer swish(float fromHz, float toHz, float pluckPitch, std::uint64_t seed) {
  // The pluck enters at 0.05 s, while the air is still held, and is doubled an octave higher (+12)
  // at low velocity for some shimmer.
  Score a(60.0f, seed);
  const int air = a.add(swishPatch(fromHz, toHz, 0.08f));
  const int pluck = a.add(Pluck{.gain = 0.6f, .ring = 0.35f, .brightness = 0.6f});
  a.noteAt(air, 0.0f, 0.08f, 60.0f, 0.6f);
  a.noteAt(pluck, 0.05f, 0.0f, pluckPitch, 0.7f);
  a.noteAt(pluck, 0.05f, 0.0f, pluckPitch + 12.0f, 0.25f);
  Buffer b;
  a.mix(b);
  synth::finishShot(b, 0.65f);
  return b;
}

}  // namespace

// ---- background tracks ------------------------------------------------------------------

// The menu: a calm, warm loop in F major at 96 beats a minute, four bars (10 s):
// Fmaj7 - Dm7 - Bbmaj7 - C6 under a plucked arpeggio, a bell tune and light drums.
Buffer menuBackground() {
  Score a(96.0f, 11);
  const Chord chords[4] = {
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}},
      {{53, 57, 60, 62}, 38, {62, 65, 69, 72}},
      {{53, 58, 62, 69}, 46, {62, 65, 70, 74}},
      {{55, 60, 64, 69}, 48, {64, 67, 72, 76}},
  };
  // 16 beats of 0.625 s give 10 s. The size must be set before any mixing, because both the pads
  // and mixLoop() wrap at it.
  Buffer out(synth::frames(a.seconds(16.0f)), 0.0f);
  // The bars start at 0, 2.5, 5 and 7.5 s. Each pad is asked for 3.6 of the bar's 4 beats, 2.25 s.
  for (int bar = 0; bar < 4; ++bar)
    synth::mixIntoLoop(out, padChord(chords[bar].pad, a.seconds(3.6f), 0.45f, 0.9f, 1500.0f, 0.34f),
                       a.seconds(static_cast<float>(bar) * 4.0f));

  const int bass = a.add(synth::withGain(presets::kSoftBass, 0.3f));
  const int pluck = a.add(Pluck{.gain = 0.13f, .ring = 0.9f, .brightness = 0.45f});
  const int bell = a.add(
      Bell{.gain = 0.1f, .ratio = 2.0f, .index = 1.6f, .indexDecay = 0.2f, .decay = 0.45f, .length = 1.4f});
  const int kick = a.add(kickPatch(0.32f));
  const int hat = a.add(hatPatch(0.05f, 0.07f));
  // Climbs the chord, then turns back inside it: the first bar plays 65, 69, 72, 76, 69, 72, 76,
  // 72 in half-beat steps.
  const int arpOrder[8] = {0, 1, 2, 3, 1, 2, 3, 2};
  const float arpVelocity[8] = {0.9f, 0.5f, 0.7f, 0.5f, 0.8f, 0.5f, 0.7f, 0.55f};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = chords[bar];
    const float b0 = static_cast<float>(bar) * 4.0f;
    // The bass plays the root on the first and third beats and the fifth above it (+7) on the
    // fourth: 41, 41, 48 in the first bar.
    a.note(bass, b0, 1.4f, c.bass, 1.0f);
    a.note(bass, b0 + 2.0f, 0.9f, c.bass, 0.8f);
    a.note(bass, b0 + 3.0f, 0.7f, c.bass + 7.0f, 0.65f);
    for (int s = 0; s < 8; ++s)
      a.note(pluck, b0 + 0.5f * static_cast<float>(s), 0.3f, c.arp[arpOrder[s]], arpVelocity[s]);
    // The last bar has one more kick, on its fourth beat, which leads back into the start of the
    // loop.
    a.pattern(kick, bar == 3 ? "X...x.x." : "X...x...", b0, 0.5f, 36.0f, 0.3f, 0.8f);
    // The hat falls only on the off-beats, the half steps between the beats, with every second one
    // louder.
    a.pattern(hat, ".x.X.x.X", b0, 0.5f, 60.0f, 0.05f, 0.8f);
  }
  // Pairs of beat and pitch, with beats counted from the start of the loop. The held time is 0
  // because the bell rings for its own length: the last one starts at beat 15, 9.375 s, and its
  // 1.4 s run past 10 s onto the loop's start.
  const float tune[][2] = {{0, 81},    {1.5f, 79}, {2, 77},  {4, 74},  {5, 77},  {6, 81}, {8, 86},
                           {9.5f, 84}, {10, 81},   {12, 79}, {13, 76}, {14, 79}, {15, 84}};
  for (const auto& t : tune) a.note(bell, t[0], 0.0f, t[1], 0.8f);
  a.mixLoop(out);
  synth::finishLoop(out, 0.5f);
  return out;
}

// The match: a driving loop in A minor at 120 beats a minute, eight bars (16 s): Am - F - C - G
// twice, with a pulsing bass, drums and a plucked arpeggio; a lead tune joins the second time.
Buffer gameBackground() {
  Score a(120.0f, 23);
  const Chord chords[4] = {
      {{57, 60, 64, 69}, 45, {69, 72, 76, 81}},
      {{57, 60, 65, 69}, 41, {69, 72, 77, 81}},
      {{55, 60, 64, 67}, 48, {67, 72, 76, 79}},
      {{55, 59, 62, 67}, 43, {67, 71, 74, 79}},
  };
  // 32 beats of 0.5 s give 16 s.
  Buffer out(synth::frames(a.seconds(32.0f)), 0.0f);
  Buffer pads[4];
  // The progression is played twice, so each of the four pads is rendered once and mixed in at two
  // places, eight beats and more apart, instead of being rendered eight times.
  for (int c = 0; c < 4; ++c) pads[c] = padChord(chords[c].pad, a.seconds(3.7f), 0.12f, 0.5f, 1700.0f, 0.24f);
  for (int bar = 0; bar < 8; ++bar) synth::mixIntoLoop(out, pads[bar % 4], a.seconds(static_cast<float>(bar) * 4.0f));

  const int bass = a.add(synth::withGain(presets::kSoftBass, 0.28f));
  const int pluck = a.add(Pluck{.gain = 0.1f, .ring = 0.6f, .brightness = 0.5f});
  const int lead = a.add(synth::withGain(presets::kSoftLead, 0.11f));
  const int kick = a.add(kickPatch(0.4f));
  const int clap = a.add(clapPatch(0.16f));
  const int hat = a.add(hatPatch(0.05f, 0.04f));
  // Semitones added to the bar's root on each half beat. The first bar plays 45, 45, 57, 45, 45,
  // 57, 45, 57.
  const float bassOctave[8] = {0, 0, 12, 0, 0, 12, 0, 12};
  const float bassVelocity[8] = {1.0f, 0.6f, 0.75f, 0.6f, 0.9f, 0.7f, 0.6f, 0.75f};
  const int arpOrder[8] = {0, 1, 2, 1, 3, 1, 2, 1};
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = chords[bar % 4];
    const float b0 = static_cast<float>(bar) * 4.0f;
    for (int s = 0; s < 8; ++s) {
      const float at = b0 + 0.5f * static_cast<float>(s);
      a.note(bass, at, 0.38f, c.bass + bassOctave[s], bassVelocity[s]);
      // The pluck comes a quarter beat (0.125 s) after each bass note, so the two interlock
      // instead of striking together.
      a.note(pluck, at + 0.25f, 0.2f, c.arp[arpOrder[s]], s % 2 == 0 ? 0.7f : 0.45f);
    }
    // The kick hits all four beats, the first and third at full velocity; the clap below takes the
    // second and fourth.
    a.pattern(kick, "X.x.X.x.", b0, 0.5f, 36.0f, 0.3f, 0.85f);
    a.pattern(clap, "..X...X.", b0, 0.5f, 50.0f, 0.1f, 0.8f);
    // From the fifth bar on the hat gets extra steps, so the second half, where the lead plays, is
    // busier.
    a.pattern(hat, bar < 4 ? ".x.x.x.x" : ".xxx.xxX", b0, 0.5f, 60.0f, 0.03f, 0.8f);
  }
  // Beat, pitch and held beats, passed to note() in the order 0, 2, 1. The first entry is at beat
  // 16, the fifth bar (8 s); the last is released at 31.9, just before the loop ends.
  const float tune[][3] = {{16, 76, 0.9f},    {17, 79, 0.4f}, {17.5f, 81, 1.4f}, {19, 79, 0.9f}, {20, 77, 1.4f},
                           {21.5f, 76, 0.4f}, {22, 72, 1.8f}, {24, 76, 0.9f},    {25, 79, 0.9f}, {26, 84, 1.4f},
                           {27.5f, 81, 0.4f}, {28, 79, 1.4f}, {29.5f, 74, 0.4f}, {30, 79, 0.9f}, {31, 71, 0.9f}};
  for (const auto& t : tune) a.note(lead, t[0], t[2], t[1], 0.9f);
  a.mixLoop(out);
  synth::finishLoop(out, 0.5f);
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
  // The modulation gives the attack its knock and is gone after a few milliseconds, leaving a
  // plain sine.
  tick.fmRatio = 3.0f;
  tick.fmIndex = 1.0f;
  tick.fmDecay = 0.008f;
  Buffer b = synth::renderNote(tick, 84.0f, 0.01f);
  // Copied after tick is fully set, so the body shares its envelope. It drops the modulation,
  // glides less and sounds an octave lower (72 under 84), mixed in at 0.45.
  Patch body = tick;
  body.fmRatio = 0.0f;
  body.glideSemitones = 3.0f;
  synth::mixInto(b, synth::renderNote(body, 72.0f, 0.012f), 0.0f, 0.45f);
  synth::finishShot(b, 0.6f);
  return b;
}

// The eating blip: a quiet rising droplet of about 40 ms, soft enough to play constantly.
Buffer eatBlip() {
  Patch p = presets::kBlip;
  p.gain = 1.0f;
  p.envelope = {0.002f, 0.035f, 0.0f, 0.02f, 2.5f};
  // The glide is the offset at the start of the note, so a negative one rises: from 74 up to 81
  // within 10 ms.
  p.glideSemitones = -7.0f;
  p.glideTime = 0.01f;
  p.fmRatio = 2.0f;
  p.fmIndex = 0.5f;
  p.fmDecay = 0.01f;
  Buffer b = synth::renderNote(p, 81.0f, 0.02f);
  // A faint copy an octave up, 4 ms later, brightens the droplet.
  synth::mixInto(b, synth::renderNote(p, 93.0f, 0.012f), 0.004f, 0.18f);
  synth::finishShot(b, 0.35f);
  return b;
}

// The menu's welcome: a rising bell arpeggio over a soft F major chord, 1.6 s.
Buffer menuIntro() {
  Score a(60.0f, 31);
  const int bell = a.add(
      Bell{.gain = 0.5f, .ratio = 2.0f, .index = 1.8f, .indexDecay = 0.2f, .decay = 0.45f, .length = 1.5f});
  const float notes[] = {77, 81, 84, 89};
  // The bells start 0.1 s apart, at 0 to 0.3 s, while their velocity falls from 0.9 to 0.6.
  for (int i = 0; i < 4; ++i)
    a.noteAt(bell, 0.1f * static_cast<float>(i), 0.0f, notes[i], 0.9f - 0.1f * static_cast<float>(i));
  const float chord[] = {53, 57, 60, 65};
  // The chord is the base buffer; a.mix() adds the bells to it and lengthens it where they ring
  // longer.
  Buffer b = padChord(chord, 0.4f, 0.05f, 1.1f, 1800.0f, 0.9f);
  a.mix(b);
  b.resize(std::min(b.size(), synth::frames(1.6f)));
  synth::fadeOut(b, 0.5f);
  synth::finishShot(b, 0.8f);
  return b;
}

// A skin chosen: a bubbly upward bloop and a sparkle of two plucks, 0.5 s.
Buffer characterSound() {
  Buffer b = synth::sweep(Wave::Sine, 380.0f, 1150.0f, 0.13f, 1.0f);
  synth::applyAdsr(b, {0.005f, 0.1f, 0.0f, 0.02f, 2.0f}, 0.1f);
  // Scaled before the plucks are mixed in, so only the bloop gets quieter. The first pluck starts
  // at 0.1 s, inside the 0.13 s sweep, and joins the two.
  synth::scale(b, 0.45f);
  Score a(60.0f, 37);
  const int pluck = a.add(Pluck{.gain = 1.0f, .ring = 0.4f, .brightness = 0.7f});
  a.noteAt(pluck, 0.1f, 0.0f, 84.0f, 0.7f);
  a.noteAt(pluck, 0.18f, 0.0f, 91.0f, 0.6f);
  a.mix(b);
  synth::finishShot(b, 0.75f);
  return b;
}

// Versus: a deep boom, a bright crash and a short power chord falling dark, 1.2 s.
Buffer versusSound() {
  Score a(60.0f, 41);
  Patch boom = kickPatch(1.0f);
  // Replaces the kick's short envelope with a longer one. The pitch starts 24 semitones up and
  // drops within 0.05 s, here from 57 to 33.
  boom.envelope = {0.001f, 0.6f, 0.0f, 0.1f, 2.5f};
  boom.glideSemitones = 24.0f;
  boom.glideTime = 0.05f;
  const int kick = a.add(boom);
  const int noise = a.add(synth::NoiseHit{.gain = 0.18f, .decay = 0.22f, .length = 1.0f, .highPassHz = 4000.0f});
  const int power = a.add(Brass{.gain = 0.3f,
                                .shape = {0.005f, 0.3f, 0.3f, 0.5f},
                                .detuneCents = 10.0f,
                                .cutoffFromHz = 3000.0f,
                                .cutoffToHz = 350.0f,
                                .vibratoHz = 5.0f,
                                .vibratoCents = 0.0f});
  a.noteAt(kick, 0.0f, 0.6f, 33.0f, 1.0f);
  a.noteAt(noise, 0.0f, 0.9f, 60.0f, 1.0f);
  // Root, fifth and octave on A, with no third, so the chord is neither major nor minor.
  for (float p : {45.0f, 52.0f, 57.0f}) a.noteAt(power, 0.0f, 0.25f, p, 0.8f);
  Buffer b;
  a.mix(b);
  b.resize(std::min(b.size(), synth::frames(1.2f)));
  synth::fadeOut(b, 0.3f);
  synth::finishShot(b, 0.9f);
  return b;
}

// The result sting: bells falling E - C - A onto a soft A minor chord, gentle rather than grim.
Buffer resultSting() {
  Score a(60.0f, 43);
  const int bell = a.add(
      Bell{.gain = 0.5f, .ratio = 2.0f, .index = 1.5f, .indexDecay = 0.2f, .decay = 0.5f, .length = 1.5f});
  const int bass = a.add(synth::withGain(presets::kSoftBass, 0.5f));
  a.noteAt(bell, 0.0f, 0.0f, 76.0f, 0.9f);
  a.noteAt(bell, 0.2f, 0.0f, 72.0f, 0.8f);
  a.noteAt(bell, 0.4f, 0.0f, 69.0f, 0.85f);
  a.noteAt(bass, 0.4f, 0.6f, 45.0f, 0.8f);
  // 0.4 s of silence first, so the appended chord starts together with the third bell and the bass
  // note, both placed at 0.4 s. Change these times together.
  Buffer b(synth::frames(0.4f), 0.0f);
  const float chord[] = {57, 60, 64};
  synth::append(b, padChord(chord, 0.5f, 0.08f, 1.0f, 1500.0f, 0.8f));
  a.mix(b);
  b.resize(std::min(b.size(), synth::frames(1.9f)));
  synth::fadeOut(b, 0.5f);
  synth::finishShot(b, 0.8f);
  return b;
}

// The challenge fanfare: three brass pick-ups into a held C major chord with a bell sparkle and
// a soft crash, 2.1 s.
Buffer challengeFanfare() {
  Score a(60.0f, 47);
  const int brass = a.add(Brass{});
  const int bell = a.add(
      Bell{.gain = 0.3f, .ratio = 2.0f, .index = 2.0f, .indexDecay = 0.2f, .decay = 0.4f, .length = 1.4f});
  const int kick = a.add(kickPatch(0.7f));
  const int cymbal = a.add(synth::NoiseHit{.gain = 0.07f, .decay = 0.3f, .length = 1.1f, .highPassHz = 6000.0f});
  for (int i = 0; i < 3; ++i) a.noteAt(brass, 0.12f * static_cast<float>(i), 0.08f, 67.0f, 0.9f);
  // The pick-ups start at 0, 0.12 and 0.24 s, and the chord lands on the next step of the same
  // pulse.
  const float hit = 0.36f;
  // The top note is played at full velocity and the others at 0.7, so the melody stands out of the
  // chord.
  for (float p : {72.0f, 67.0f, 64.0f, 48.0f}) a.noteAt(brass, hit, 0.95f, p, p == 72.0f ? 1.0f : 0.7f);
  const float sparkle[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) a.noteAt(bell, hit + 0.08f * static_cast<float>(i), 0.0f, sparkle[i], 0.8f);
  a.noteAt(kick, hit, 0.2f, 36.0f, 1.0f);
  a.noteAt(cymbal, hit, 1.0f, 60.0f, 1.0f);
  Buffer b;
  a.mix(b);
  b.resize(std::min(b.size(), synth::frames(2.1f)));
  synth::fadeOut(b, 0.4f);
  synth::finishShot(b, 0.9f);
  return b;
}

// Both chimes rise by a fifth (7 semitones). The page's one is three semitones lower, so the two
// are related but can be told apart.
Buffer loadingChime() { return swooshChime(84.0f, 91.0f, 3); }
Buffer pageChime() { return swooshChime(81.0f, 88.0f, 13); }
// The pair mirror each other: in sweeps up with a higher note, out sweeps down with a lower one.
Buffer swishIn() { return swish(700.0f, 3200.0f, 79.0f, 5); }
Buffer swishOut() { return swish(3000.0f, 650.0f, 72.0f, 7); }

// The flutter of 6 Hz passes 12 whole times in the 2 s.
Buffer playerBoosterHum() {
  return synth::humLoop({.seconds = 2.0f,
                         .bandLowHz = 700.0f,
                         .bandHighHz = 1900.0f,
                         .bandQ = 1.3f,
                         .humHz = 110.0f,
                         .humLevel = 0.35f,
                         .flutterHz = 6.0f,
                         .flutterDepth = 0.18f,
                         .peak = 0.5f,
                         .seed = 17});
}

// Lower band, lower hum and slower flutter than the player's, with a lower peak too (0.38 against
// 0.5), so it stays behind it.
Buffer aiBoosterHum() {
  return synth::humLoop({.seconds = 1.5f,
                         .bandLowHz = 350.0f,
                         .bandHighHz = 900.0f,
                         .bandQ = 1.1f,
                         .humHz = 73.0f,
                         .humLevel = 0.45f,
                         .flutterHz = 4.0f,
                         .flutterDepth = 0.12f,
                         .peak = 0.38f,
                         .seed = 19});
}

}  // namespace sounds
