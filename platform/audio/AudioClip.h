#pragma once
// A sound held in memory: interleaved float PCM in [-1, 1], mono or stereo. Immutable once made,
// so back ends may convert it once and cache the result for the clip's lifetime.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 44100;

  // Takes the samples (interleaved when stereo). nullptr and a logged error for a channel count
  // other than 1 or 2 or a frequency <= 0; a trailing partial frame is dropped.
  [[nodiscard]] static std::shared_ptr<AudioClip> create(std::string name, std::vector<float> samples, int channels = 1,
                                                         int frequency = kDefaultFrequency);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  // Seconds.
  [[nodiscard]] float length() const noexcept {
    return static_cast<float>(static_cast<double>(frameCount()) / frequency_);
  }
  // Interleaved samples; frameCount() * channels() values.
  [[nodiscard]] std::span<const float> samples() const noexcept { return samples_; }
  // Sample frames per second.
  [[nodiscard]] int frequency() const noexcept { return frequency_; }
  [[nodiscard]] int channels() const noexcept { return channels_; }
  [[nodiscard]] std::size_t frameCount() const noexcept {
    return samples_.size() / static_cast<std::size_t>(channels_);
  }
  // FNV-1a over the sample bits, channel count and frequency: equal for identical clips.
  [[nodiscard]] std::uint64_t contentHash() const noexcept;

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
      : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

  std::string name_;
  std::vector<float> samples_;
  int channels_;
  int frequency_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace platform
