#pragma once
// The game's font (DejaVu Sans Bold from the system package fonts-dejavu-core) and the fallback
// faces that draw what it lacks (Han, kana and Hangul from fonts-droid-fallback, emoji from
// fonts-symbola), each opened through SDL's file functions once per pixel size and outline
// thickness, and kept until shutdown.
//
// SDL_ttf has no fallback chain of its own: a label asks faceFor() which face draws each character
// and draws runs of one face side by side (TextRuns). A missing or unreadable fallback is logged
// once and left out; its characters then show as the main font's boxes.
#include <string>
#include <vector>

struct _TTF_Font;

namespace platform {

class FontLibrary {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kPackage = "fonts-dejavu-core";

  struct FontFile {
    std::string path;
    std::string package;    // the Debian package that installs it, for the log
    bool embolden = false;  // a regular cut drawn bold, to stand beside the main font
  };
  // In the order they are tried: the full Droid fallback (Han, kana, fullwidth forms), the smaller
  // one for the Hangul syllables the full one lacks, both emboldened, then Symbola (emoji and
  // symbols as line drawings in the text's colour, kept regular: bold clogs their lines).
  // Not Noto Color Emoji: SDL_ttf 2.20 opens its colour bitmaps only at their one strike (109 ppem,
  // glyphs 136 x 128 px) whatever size is asked, and a label keeps coverage, not colour.
  [[nodiscard]] static std::vector<FontFile> defaultFallbacks();

  // Starts SDL_ttf and checks the main font opens and draws a test string. On failure logs one
  // error naming the path and the package, and returns false (the app exits with code 1).
  // Fallbacks that are missing or cannot draw are logged once each and skipped. Calling again
  // with the same files is cheap.
  static bool init(const std::string& path = kDefaultPath);
  static bool init(const std::string& path, const std::vector<FontFile>& fallbacks);
  // Closes every font and stops SDL_ttf.
  static void shutdown();
  [[nodiscard]] static bool ready() noexcept;
  [[nodiscard]] static const std::string& path() noexcept;

  // Faces: 0 is the main font, 1.. the fallbacks in order (usable or not).
  [[nodiscard]] static int faceCount() noexcept;
  [[nodiscard]] static bool faceUsable(int face) noexcept;
  [[nodiscard]] static const std::string& facePath(int face) noexcept;
  // The first usable face with a glyph for cp; 0 when none has one (the main font's box shows).
  // A character-map lookup per face tried, no allocation.
  [[nodiscard]] static int faceFor(char32_t cp) noexcept;

  // The face at `pixelSize` (clamped to 1..512) with an outline of `outline` pixels; null when not
  // ready, the face is not usable or the file cannot be read. Cached: the first call per size
  // opens the file.
  [[nodiscard]] static _TTF_Font* font(int pixelSize, int outline = 0, int face = 0);
  // Fonts opened since start-up.
  [[nodiscard]] static int openCount() noexcept;
};

}  // namespace platform
