/*
 * Turns asset names into paths under one base folder and reads the files as bytes, text or RGBA
 * images. The readers all go through openAsset, and failures end in fail, which logs one line and
 * hands the same text to the caller. The base folder is shared state, so setAssetBase affects the
 * names opened after it.
 */
#include "platform/assets/Assets.h"

#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Beside the executable on a desktop (the build copies assets/ there); on Android SDL has no
// base path and names are read inside the package.
std::string defaultBase() {
  std::string folder;
  if (char* beside = SDL_GetBasePath()) {
    folder = std::string(beside) + "assets/";
    SDL_free(beside);
  }
  return folder;
}

// Worked out on first use rather than before main; setAssetBase then overwrites the same string.
std::string& base() {
  static std::string folder = defaultBase();
  return folder;
}

std::string fail(std::string_view name, const std::string& why, std::string* error) {
  std::string message = "asset \"" + std::string(name) + "\" " + why;
  logError("%s", message.c_str());
  if (error) *error = message;
  return message;
}

}  // namespace

// assetPath only joins strings, so "data" is stored as "data/". An empty folder stays empty and
// leaves names relative.
void setAssetBase(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder.push_back('/');
  base() = std::move(folder);
}

const std::string& assetBase() noexcept { return base(); }

std::string assetPath(std::string_view name) { return base() + std::string(name); }

RWopsPtr openAsset(std::string_view name, std::string* error) {
  const std::string path = assetPath(name);
  // SDL opens a directory as a file of no real size; on a phone the path is inside the package
  // and not on the file system, so nothing is found here.
  std::error_code ec;
  // With ec given, a failed lookup returns false instead of throwing, and SDL gets its try.
  if (std::filesystem::is_directory(path, ec)) {
    fail(name, "is a directory (" + path + ")", error);
    return nullptr;
  }
  RWopsPtr rw(SDL_RWFromFile(path.c_str(), "rb"));
  if (rw) return rw;
  // SDL says only that it could not open the file; when there is one, the system says why.
  if (std::filesystem::exists(path, ec)) {
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
      std::fclose(probe);
    } else {
      // Copied at once, because building the message may change errno.
      const int why = errno;
      fail(name, "cannot be read (" + path + ": " + std::generic_category().message(why) + ")", error);
      return nullptr;
    }
  }
  fail(name, "cannot be opened (" + path + ": " + SDL_GetError() + ")", error);
  return nullptr;
}

bool readAssetBytes(std::string_view name, std::vector<std::uint8_t>& out, std::string* error, std::size_t maxBytes) {
  // Cleared first, so every failure leaves out empty, whatever it held before.
  out.clear();
  RWopsPtr rw = openAsset(name, error);
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw.get());
  if (size < 0) {
    fail(name, std::string("has no readable size (") + SDL_GetError() + ")", error);
    return false;
  }
  if (size == 0) {
    fail(name, "is empty (" + assetPath(name) + ")", error);
    return false;
  }
  // Checked before the resize, so an oversized file costs no memory; a size of exactly maxBytes
  // passes. Negative sizes are gone by now, which makes the cast sound.
  if (static_cast<std::uint64_t>(size) > maxBytes) {
    fail(name, "is too large: " + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes), error);
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  // With an element size of 1 the result is a count of bytes.
  const std::size_t got = SDL_RWread(rw.get(), out.data(), 1, out.size());
  if (got != out.size()) {
    fail(name, "was cut short: " + std::to_string(got) + " of " + std::to_string(size) + " bytes read", error);
    out.clear();
    return false;
  }
  return true;
}

TextAsset readAssetText(std::string_view name, std::size_t maxBytes) {
  TextAsset asset{std::string(name), {}, {}};
  std::vector<std::uint8_t> bytes;
  // On failure the text stays empty and asset.error says why.
  if (!readAssetBytes(name, bytes, &asset.error, maxBytes)) return asset;
  asset.text.assign(bytes.begin(), bytes.end());
  return asset;
}

SurfacePtr loadAssetImage(std::string_view name, std::string* error) {
  RWopsPtr rw = openAsset(name, error);
  if (!rw) return nullptr;
  // The 0 tells SDL_image not to close the source; rw does that when it goes out of scope.
  SurfacePtr loaded(IMG_Load_RW(rw.get(), 0));
  if (!loaded) {
    fail(name, std::string("cannot be decoded (") + IMG_GetError() + ")", error);
    return nullptr;
  }
  // Gives callers one layout, bytes in the order R, G, B, A on any machine, whatever the file
  // held.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) fail(name, std::string("cannot be converted (") + SDL_GetError() + ")", error);
  return rgba;
}

// Empty lines are dropped and a trailing carriage return is cut: "a\r\n\nb" gives "a" and "b", so
// an index in the result is not a line number.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    if (!entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
    if (!entry.empty()) out.emplace_back(entry);
    // At the last line end is text.size(), so start passes it and the loop stops.
    start = end + 1;
  }
  return out;
}

}  // namespace platform
