/*
 * Validates and builds clips, and hashes their content for comparison.
 */
#include "platform/audio/AudioClip.h"

#include <bit>

#include "platform/core/Log.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  if (channels != 1 && channels != 2) {
    logError("audio: clip '%s' has %d channels (1 or 2 supported)", name.c_str(), channels);
    return nullptr;
  }
  if (frequency <= 0) {
    logError("audio: clip '%s' has frequency %d", name.c_str(), frequency);
    return nullptr;
  }
  // Seven stereo samples become six, so the frame count times the channels equals the sample
  // count. No samples at all still makes a valid clip of zero frames.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::uint64_t AudioClip::contentHash() const noexcept {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Feeds the low byte first by shifting, so the hash does not depend on the machine's byte order.
  // The name is left out.
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 0x100000001b3ull;
    }
  };
  mix(static_cast<std::uint32_t>(channels_));
  mix(static_cast<std::uint32_t>(frequency_));
  for (float s : samples_) mix(std::bit_cast<std::uint32_t>(s));
  return h;
}

}  // namespace platform
