#pragma once
// Files shipped with the game (name lists, pictures), read by asset name through SDL's file
// functions: on a desktop they lie in a folder, on a phone inside the package. The folder is a
// runtime setting (the command line's --assets; by default "assets/" beside the executable, where
// the build copies the source tree's assets/; on Android the package itself), never a path fixed
// into the program.
//
// A read that fails says which asset and why, in the result's error and in the log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/SdlHandles.h"

namespace platform {

// Largest text asset read; anything bigger is not one of ours.
inline constexpr std::size_t kMaxTextAssetBytes = std::size_t{1} << 20;

// The asset folder, with a trailing separator added when missing; "" reads names as they stand
// (relative to the working directory, or the package root on Android).
void setAssetBase(std::string folder);
[[nodiscard]] const std::string& assetBase() noexcept;
// Where `name` is read from.
[[nodiscard]] std::string assetPath(std::string_view name);

// Null (logged, *error set when given) when the asset cannot be opened: missing, a directory
// ("is a directory") or without read permission ("cannot be read").
RWopsPtr openAsset(std::string_view name, std::string* error = nullptr);

struct TextAsset {
  std::string name;
  std::string text;
  std::string error;  // empty when the read succeeded
  [[nodiscard]] explicit operator bool() const noexcept { return error.empty(); }
};
// The whole asset as text. Missing, unreadable, empty or larger than `maxBytes`: an error.
[[nodiscard]] TextAsset readAssetText(std::string_view name, std::size_t maxBytes = kMaxTextAssetBytes);
// The same for binary content.
[[nodiscard]] bool readAssetBytes(std::string_view name, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                                  std::size_t maxBytes = kMaxTextAssetBytes);
// A picture (PNG, ...) as an RGBA32 surface; null (logged) when missing or undecodable.
SurfacePtr loadAssetImage(std::string_view name, std::string* error = nullptr);

// The lines of a text, one entry each: line ends may be "\n" or "\r\n"; empty lines are dropped.
[[nodiscard]] std::vector<std::string> splitLines(std::string_view text);

}  // namespace platform
