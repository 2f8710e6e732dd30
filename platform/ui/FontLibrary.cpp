/*
 * Keeps one process-wide store of opened fonts, keyed by face, pixel size and outline. init()
 * opens and test-draws the main font, then each fallback, and records which faces are usable;
 * faceFor() picks a face for a character from those records, and font() returns the cached font or
 * opens it on first use. The returned pointers belong to the store and die when it closes, which
 * happens at shutdown, at process exit, or when init() is called with other files.
 */
#include "platform/ui/FontLibrary.h"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>

#include "platform/assets/SdlHandles.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace platform {
namespace {

constexpr int kCheckSize = 32;  // pixels: the size the start-up check draws at (a common one)
constexpr const char* kCheckText = "Twistrel 0123";

struct Entry {
  int face;
  int size;
  int outline;
  FontPtr font;
};

struct Face {
  FontLibrary::FontFile file;
  bool usable = false;
  bool failedLogged = false;
  // Borrowed from the entry in Library::fonts that owns it. Growing that vector moves the owning
  // handles, not the fonts, so the pointer stays valid until close().
  TTF_Font* coverage = nullptr;  // any size: the character map is the same at every size
};

struct Library {
  std::string path;
  std::vector<FontLibrary::FontFile> fallbacks;
  std::vector<Face> faces;
  std::vector<Entry> fonts;
  bool started = false;  // TTF_Init done
  bool ready = false;    // the main font draws
  // close() leaves this count alone, so it runs on across restarts.
  int opened = 0;
  ~Library() { close(); }
  void close() {
    // Faces go first because their coverage pointers refer to fonts freed on the next line.
    faces.clear();
    fonts.clear();  // before TTF_Quit
    // Pairs TTF_Quit with a successful TTF_Init, which also makes a second close() harmless.
    if (started) TTF_Quit();
    started = false;
    ready = false;
  }
};

Library& lib() {
  static Library l;
  return l;
}

FontPtr openFont(const std::string& path, int size) {
  RWopsPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (!rw) return nullptr;
  return FontPtr(TTF_OpenFontRW(rw.release(), 1, size));  // closes the stream, also on failure
}

void style(TTF_Font* font, const FontLibrary::FontFile& file) {
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (file.embolden) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
}

// Whether `text` drawn with `font` leaves any ink.
bool draws(TTF_Font* font, const char* text) {
  SurfacePtr s(TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
  if (!s) return false;
  SurfacePtr converted;
  SDL_Surface* src = s.get();
  // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which the scan below relies on.
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0));
    src = converted.get();
    if (!src) return false;
  }
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  bool ink = false;
  for (int y = 0; y < src->h && !ink; ++y) {
    // The pitch counts bytes and may include padding, so the row start is found with byte
    // arithmetic before the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                             y * src->pitch);
    for (int x = 0; x < src->w && !ink; ++x) ink = (row[x] >> 24) != 0;
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  return ink;
}

// Whether the font's character map has every character of an ASCII string.
bool hasEvery(TTF_Font* font, const char* ascii) {
  for (const char* c = ascii; *c; ++c)
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(static_cast<unsigned char>(*c)))) return false;
  return true;
}

// A sample a fallback should draw: the first of a few characters its map has.
const char* sampleFor(TTF_Font* font) {
  struct Sample {
    char32_t cp;
    const char* text;
  };
  static constexpr Sample samples[] = {{0x540D, "\xE5\x90\x8D"},
                                       {0xD55C, "\xED\x95\x9C"},
                                       {0x1F40D, "\xF0\x9F\x90\x8D"},
                                       {0x263A, "\xE2\x98\xBA"},
                                       {'A', "A"}};
  for (const Sample& s : samples)
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(s.cp))) return s.text;
  // With no sample, openChecked skips the drawing test and still accepts the fallback.
  return nullptr;
}

// Opens a face at the check size and keeps it as the first cached size. Logs and returns null
// when the file is missing or does not draw.
TTF_Font* openChecked(Library& l, int face, const FontLibrary::FontFile& file, bool main) {
  // This stream is opened only to tell a missing file from one that exists but does not load, and
  // closes again at once.
  if (!RWopsPtr(SDL_RWFromFile(file.path.c_str(), "rb"))) {
    if (main) logError("font: cannot open %s (install the Debian package %s)", file.path.c_str(), file.package.c_str());
    else
      logError("font: no fallback font %s (install the Debian package %s); characters only it has show as boxes",
               file.path.c_str(), file.package.c_str());
    return nullptr;
  }
  FontPtr owned = openFont(file.path, kCheckSize);
  const char* sample = owned ? (main ? kCheckText : sampleFor(owned.get())) : nullptr;
  // A box drawn for a missing glyph leaves ink too, so the main font must also prove that its
  // character map has the letters.
  const bool mapped = !main || (owned && hasEvery(owned.get(), kCheckText));
  if (!owned || !mapped || (sample && !draws(owned.get(), sample))) {
    const char* why = !owned ? TTF_GetError() : !mapped ? "no glyphs for plain letters" : "draws nothing";
    if (main)
      logError("font: %s opens but cannot draw text (%s): the file is damaged (reinstall the Debian package %s)",
               file.path.c_str(), why, file.package.c_str());
    else
      logError(
          "font: fallback font %s opens but cannot draw text (%s): the file is damaged (reinstall the Debian package "
          "%s)",
          file.path.c_str(), why, file.package.c_str());
    return nullptr;
  }
  // Taken before the move below empties the owning handle.
  TTF_Font* f = owned.get();
  style(f, file);
  ++l.opened;
  // Stored as size 32 with outline 0, so a later font() call for that size finds it without
  // opening the file again.
  l.fonts.push_back({face, kCheckSize, 0, std::move(owned)});
  return f;
}

}  // namespace

std::vector<FontLibrary::FontFile> FontLibrary::defaultFallbacks() {
  return {
      {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "fonts-droid-fallback", true},
      {"/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf", "fonts-droid-fallback", true},
      {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", "fonts-symbola", false},
  };
}

bool FontLibrary::init(const std::string& path) { return init(path, defaultFallbacks()); }

bool FontLibrary::init(const std::string& path, const std::vector<FontFile>& fallbacks) {
  Library& l = lib();
  // Compares only the paths and their order.
  auto same = [&] {
    if (l.fallbacks.size() != fallbacks.size()) return false;
    for (std::size_t i = 0; i < fallbacks.size(); ++i)
      if (l.fallbacks[i].path != fallbacks[i].path) return false;
    return true;
  };
  // This early return keeps the cached fonts, and the pointers callers hold to them, alive.
  if (l.ready && l.path == path && same()) return true;
  // Closing comes before the new start, so if that fails the library is left not ready rather than
  // on its former fonts.
  l.close();
  l.path = path;
  l.fallbacks = fallbacks;
  if (TTF_Init() != 0) {
    logError("font: SDL_ttf did not start: %s", TTF_GetError());
    return false;
  }
  l.started = true;
  l.faces.reserve(fallbacks.size() + 1);
  l.faces.push_back({{path, kPackage}});
  TTF_Font* main = openChecked(l, 0, l.faces[0].file, true);
  if (!main) {
    l.close();
    return false;
  }
  l.faces[0].usable = true;
  l.faces[0].coverage = main;
  for (const FontFile& file : fallbacks) {
    const int face = static_cast<int>(l.faces.size());
    // Added even if the check then fails, so that face numbers follow the list: fallback 0 is face
    // 1, fallback 1 is face 2.
    l.faces.push_back({file});
    TTF_Font* f = openChecked(l, face, file, false);
    l.faces.back().usable = f != nullptr;
    l.faces.back().coverage = f;
  }
  l.ready = true;
  return true;
}

void FontLibrary::shutdown() { lib().close(); }

bool FontLibrary::ready() noexcept { return lib().ready; }

const std::string& FontLibrary::path() noexcept { return lib().path; }

int FontLibrary::openCount() noexcept { return lib().opened; }

int FontLibrary::faceCount() noexcept { return static_cast<int>(lib().faces.size()); }

bool FontLibrary::faceUsable(int face) noexcept {
  const Library& l = lib();
  return face >= 0 && face < static_cast<int>(l.faces.size()) && l.faces[static_cast<std::size_t>(face)].usable;
}

const std::string& FontLibrary::facePath(int face) noexcept {
  static const std::string none;
  const Library& l = lib();
  return face >= 0 && face < static_cast<int>(l.faces.size()) ? l.faces[static_cast<std::size_t>(face)].file.path
                                                              : none;
}

int FontLibrary::faceFor(char32_t cp) noexcept {
  const Library& l = lib();
  // Searching in index order gives the main font first claim on a character, then the fallbacks as
  // listed.
  for (std::size_t i = 0; i < l.faces.size(); ++i) {
    const Face& f = l.faces[i];
    if (f.usable && f.coverage && TTF_GlyphIsProvided32(f.coverage, static_cast<Uint32>(cp)))
      return static_cast<int>(i);
  }
  return 0;
}

TTF_Font* FontLibrary::font(int pixelSize, int outline, int face) {
  Library& l = lib();
  if (!l.ready || !faceUsable(face)) return nullptr;
  // Clamping before the search makes requests for 600 and 512 pixels share one entry.
  pixelSize = clamp(pixelSize, 1, 512);
  outline = clamp(outline, 0, 64);
  for (const Entry& e : l.fonts)
    if (e.face == face && e.size == pixelSize && e.outline == outline) return e.font.get();
  Face& f = l.faces[static_cast<std::size_t>(face)];
  FontPtr owned = openFont(f.file.path, pixelSize);
  TTF_Font* font = owned.get();
  if (!font) {
    if (!f.failedLogged) logError("font: cannot load %s at %d px: %s", f.file.path.c_str(), pixelSize, TTF_GetError());
    // One flag per face: a face that fails at several sizes is logged once, though each call tries
    // the file again.
    f.failedLogged = true;
    return nullptr;
  }
  // The outline is a setting of the TTF_Font itself, so each thickness needs a font of its own and
  // is part of the cache key.
  if (outline > 0) TTF_SetFontOutline(font, outline);
  style(font, f.file);
  ++l.opened;
  l.fonts.push_back({face, pixelSize, outline, std::move(owned)});
  return font;
}

}  // namespace platform
