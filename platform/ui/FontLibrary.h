#pragma once
// The one font of the game (DejaVu Sans Bold from the system package fonts-dejavu-core), opened
// through SDL's file functions once per pixel size and outline thickness, and kept until shutdown.
#include <string>

struct _TTF_Font;

namespace platform {

class FontLibrary {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kPackage = "fonts-dejavu-core";

  // Starts SDL_ttf and checks the font file opens. On failure logs one error naming the path and
  // the package, and returns false (the app exits with code 1). Calling again is cheap.
  static bool init(const std::string& path = kDefaultPath);
  // Closes every font and stops SDL_ttf.
  static void shutdown();
  [[nodiscard]] static bool ready() noexcept;
  [[nodiscard]] static const std::string& path() noexcept;
  // The font at `pixelSize` (clamped to 1..512) with an outline of `outline` pixels; null when not
  // ready or the file cannot be read. Cached: the first call per size opens the file.
  [[nodiscard]] static _TTF_Font* font(int pixelSize, int outline = 0);
  // Fonts opened since start-up.
  [[nodiscard]] static int openCount() noexcept;
};

}  // namespace platform
