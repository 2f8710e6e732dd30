#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "scenes/SoundBank.h"
#include "scenes/SoundSlots.h"
#include "services/AudioClipManager.h"
#include "support/TempDir.h"

using platform::AudioClip;
using platform::AudioClipPtr;

namespace {

namespace fs = std::filesystem;

// 32-bit float WAV: lossless, so what is measured after reading it back is the clip itself.
void writeWav(const fs::path& path, const AudioClip& clip) {
  std::ofstream f(path, std::ios::binary);
  const auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(clip.samples().size() * sizeof(float));
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.frequency());
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(3);  // IEEE float
  u16(channels);
  u32(rate);
  u32(rate * channels * 4);
  u16(static_cast<std::uint16_t>(channels * 4));
  u16(32);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(clip.samples().data()), bytes);
}

struct Wav {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;
};

Wav readWav(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<char> data{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  Wav w;
  if (data.size() < 44 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 36, "data", 4) != 0)
    return w;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0, bytes = 0;
  std::memcpy(&channels, data.data() + 22, 2);
  std::memcpy(&rate, data.data() + 24, 4);
  std::memcpy(&bytes, data.data() + 40, 4);
  w.channels = channels;
  w.rate = static_cast<int>(rate);
  w.samples.resize(std::min<std::size_t>(bytes, data.size() - 44) / sizeof(float));
  std::memcpy(w.samples.data(), data.data() + 44, w.samples.size() * sizeof(float));
  return w;
}

struct Measures {
  float peak = 0.0f;
  double mean = 0.0;
  double rms = 0.0;
  float first = 0.0f;
  float last = 0.0f;
  float seamStep = 0.0f;       // last sample to first, as when played in a loop
  float stepsNearSeam = 0.0f;  // largest neighbour step within 2 ms either side of the seam
};

Measures measure(const std::vector<float>& s) {
  Measures m;
  if (s.empty()) return m;
  double sum = 0.0, squares = 0.0;
  for (float x : s) {
    m.peak = std::max(m.peak, std::fabs(x));
    sum += x;
    squares += static_cast<double>(x) * x;
  }
  m.mean = sum / static_cast<double>(s.size());
  m.rms = std::sqrt(squares / static_cast<double>(s.size()));
  m.first = s.front();
  m.last = s.back();
  m.seamStep = std::fabs(s.front() - s.back());
  const std::size_t near = std::min<std::size_t>(88, s.size() / 2);
  for (std::size_t i = 1; i < near; ++i) {
    m.stepsNearSeam = std::max(m.stepsNearSeam, std::fabs(s[i] - s[i - 1]));
    m.stepsNearSeam = std::max(m.stepsNearSeam, std::fabs(s[s.size() - i] - s[s.size() - i - 1]));
  }
  return m;
}

struct Slot {
  std::string name;  // "menu MenuBG": the scene and the clip's name
  AudioClipPtr clip;
  bool loop;
};

// A scene's slots as the table lists them, with the clip the cache holds for each.
template <class SlotEnum>
void addSlots(std::vector<Slot>& out, const char* scene, std::span<const SoundSlot<SlotEnum>> rows,
              const std::vector<AudioClipPtr>& clips, std::initializer_list<SlotEnum> loops) {
  for (const SoundSlot<SlotEnum>& row : rows) {
    const auto i = static_cast<std::size_t>(row.slot);
    const bool loop = std::find(loops.begin(), loops.end(), row.slot) != loops.end();
    out.push_back({std::string(scene) + " " + row.name, i < clips.size() ? clips[i] : nullptr, loop});
  }
}

std::vector<Slot> everySlot() {
  std::vector<Slot> slots;
  addSlots(slots, "menu", menuSoundSlots(), menuSoundClips(), {MenuSounds::BG});
  addSlots(slots, "game", gameSoundSlots(), gameSoundClips(),
           {InGameSounds::BG, InGameSounds::playerBooster, InGameSounds::AIBooster});
  return slots;
}

// The cache holds, in every slot, the clip its row names, with the samples its composition makes
// on this thread too: the set made on the worker thread shares nothing that could change them.
template <class SlotEnum>
void expectRowsMade(std::span<const SoundSlot<SlotEnum>> rows, const std::vector<AudioClipPtr>& clips) {
  ASSERT_EQ(clips.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(clips[i]) << rows[i].name;
    EXPECT_EQ(clips[i]->name(), rows[i].name);
    EXPECT_EQ(clips[i]->contentHash(), platform::synth::toClip(rows[i].name, rows[i].compose())->contentHash())
        << rows[i].name;
  }
}

TEST(SoundBankTest, EverySlotHoldsTheClipItsRowComposes) {
  expectRowsMade(menuSoundSlots(), menuSoundClips());
  expectRowsMade(gameSoundSlots(), gameSoundClips());
}

// Every clip is written to a WAV file and read back; the measures are taken on what was read.
// TWISTREL_KEEP_SOUNDS=1 keeps the files for listening (their folder is printed).
TEST(SoundBankTest, EveryClipIsCleanLevelledAndLoopsJoinWithoutAClick) {
  const std::vector<Slot> slots = everySlot();
  ASSERT_EQ(menuSoundClips().size(), 8u);
  ASSERT_EQ(gameSoundClips().size(), 8u);
  TempDir dir("sounds");

  for (const Slot& slot : slots) {
    ASSERT_TRUE(slot.clip) << slot.name;
    std::string file = slot.name;
    std::replace(file.begin(), file.end(), ' ', '_');
    const fs::path path = dir / (file + ".wav");
    writeWav(path, *slot.clip);
    const Wav wav = readWav(path);
    ASSERT_EQ(wav.channels, 1) << slot.name;
    ASSERT_EQ(wav.rate, AudioClip::kDefaultFrequency) << slot.name;
    ASSERT_EQ(wav.samples.size(), slot.clip->samples().size()) << slot.name;

    const Measures m = measure(wav.samples);
    EXPECT_LE(m.peak, 1.0f) << slot.name;
    EXPECT_GE(m.peak, 0.25f) << slot.name << " is too quiet to hear";
    EXPECT_LT(std::fabs(m.mean), 0.002) << slot.name << " has an offset";
    if (slot.loop) {
      EXPECT_LE(m.seamStep, 2.0f * m.stepsNearSeam + 1e-4f) << slot.name << " clicks at its seam";
      EXPECT_LT(m.seamStep, 0.05f) << slot.name << " clicks at its seam";
    } else {
      EXPECT_LT(std::fabs(m.first), 0.02f) << slot.name << " starts with a click";
      EXPECT_EQ(m.last, 0.0f) << slot.name << " ends with a click";
    }
  }

  const auto clipOf = [&slots](const char* name) {
    for (const Slot& s : slots)
      if (s.name == name) return s.clip;
    return AudioClipPtr{};
  };
  struct Length {
    const char* name;
    float min;
    float max;
  };
  for (const Length& l : {Length{"menu MenuBG", 8.0f, 16.0f}, Length{"game GameBG", 8.0f, 16.0f},
                          Length{"game playerBooster", 1.0f, 4.0f}, Length{"game AIBooster", 1.0f, 4.0f},
                          Length{"game EatFood", 0.02f, 0.079f}, Length{"menu Button", 0.01f, 0.1f},
                          Length{"game ChallengeComplete", 1.0f, 3.0f}, Length{"game ResultPage", 0.8f, 3.0f}}) {
    const AudioClipPtr c = clipOf(l.name);
    ASSERT_TRUE(c) << l.name;
    EXPECT_GE(c->length(), l.min) << l.name;
    EXPECT_LE(c->length(), l.max) << l.name;
  }
  // The blip plays with almost every pellet: quieter than the fanfare in peak and in loudness.
  const Measures blip = measure(
      std::vector<float>(clipOf("game EatFood")->samples().begin(), clipOf("game EatFood")->samples().end()));
  const Measures fanfare = measure(std::vector<float>(clipOf("game ChallengeComplete")->samples().begin(),
                                                      clipOf("game ChallengeComplete")->samples().end()));
  EXPECT_LT(blip.peak, 0.6f * fanfare.peak);
  EXPECT_LT(blip.rms, fanfare.rms);

  // Distinct sounds in distinct slots; the one shared sound is the button click.
  std::set<std::uint64_t> hashes;
  for (const Slot& s : slots) hashes.insert(s.clip->contentHash());
  EXPECT_EQ(hashes.size(), slots.size() - 1);
  EXPECT_EQ(clipOf("menu Button")->contentHash(), clipOf("game Button")->contentHash());

  if (const char* keep = std::getenv("TWISTREL_KEEP_SOUNDS"); keep && *keep) {
    dir.keep();
    std::printf("sound clips written to %s\n", dir.string().c_str());
  }
  std::printf("sound clips made in %.1f ms (both sets)\n", soundBankMilliseconds());
}

}  // namespace
