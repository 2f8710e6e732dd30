/*
 * Keeps one process-wide library state and hands out fonts from a cache keyed by clamped size and
 * outline. init() must succeed before font() returns anything but null, and a new path closes the
 * old fonts first. Returned pointers are owned by the cache and die with shutdown() or a later
 * init() with another path.
 */
#include "platform/ui/FontLibrary.h"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_ttf.h>

#include <vector>

#include "platform/assets/SdlHandles.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace platform {
namespace {

struct Entry {
  int size;
  int outline;
  FontPtr font;
};

struct Library {
  std::string path;
  std::vector<Entry> fonts;
  bool started = false;  // TTF_Init done
  bool ready = false;    // the file opened
  int opened = 0;
  bool failedLogged = false;
  ~Library() { close(); }
  void close() {
    fonts.clear();  // before TTF_Quit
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

}  // namespace

bool FontLibrary::init(const std::string& path) {
  Library& l = lib();
  if (l.ready && l.path == path) return true;
  l.close();
  l.path = path;
  if (TTF_Init() != 0) {
    logError("font: SDL_ttf did not start: %s", TTF_GetError());
    return false;
  }
  l.started = true;
  // A probe: the temporary handle closes at once, and fonts open the file again later.
  if (!RWopsPtr(SDL_RWFromFile(path.c_str(), "rb"))) {
    logError("font: cannot open %s (install the Debian package %s)", path.c_str(), kPackage);
    // Balances the TTF_Init() above and leaves ready false.
    l.close();
    return false;
  }
  l.ready = true;
  l.failedLogged = false;
  return true;
}

void FontLibrary::shutdown() { lib().close(); }

bool FontLibrary::ready() noexcept { return lib().ready; }

const std::string& FontLibrary::path() noexcept { return lib().path; }

int FontLibrary::openCount() noexcept { return lib().opened; }

TTF_Font* FontLibrary::font(int pixelSize, int outline) {
  Library& l = lib();
  if (!l.ready) return nullptr;
  // Clamped before the lookup, so 600 and 512 share one entry.
  pixelSize = clamp(pixelSize, 1, 512);
  outline = clamp(outline, 0, 64);
  for (const Entry& e : l.fonts)
    if (e.size == pixelSize && e.outline == outline) return e.font.get();
  FontPtr owned = openFont(l.path, pixelSize);
  TTF_Font* f = owned.get();
  if (!f) {
    // Logged once until an init() opens a file again, since a label may ask on every draw.
    if (!l.failedLogged) logError("font: cannot load %s at %d px: %s", l.path.c_str(), pixelSize, TTF_GetError());
    l.failedLogged = true;
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(f, outline);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // Not reset by close(), so it keeps counting across a change of path.
  ++l.opened;
  l.fonts.push_back({pixelSize, outline, std::move(owned)});
  return f;
}

}  // namespace platform
