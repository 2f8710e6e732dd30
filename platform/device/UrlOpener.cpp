/*
 * An address passes the scheme check first, which touches no engine, and only then reaches the
 * current engine's opener. There the mode decides whether it is stored in the list or handed to
 * SDL. Every outcome is logged and has its own result, so callers can tell a refused address from
 * one SDL failed to open.
 */
#include "platform/device/UrlOpener.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Url.h"

namespace platform {

namespace {

bool isMarketUrl(std::string_view url) noexcept {
  constexpr std::string_view prefix = "market://";
  if (url.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

bool UrlOpener::allowed(std::string_view url) noexcept { return isHttpUrl(url) || isMarketUrl(url); }

UrlOpener::Result UrlOpener::open(std::string_view url) {
  const std::string text(url);
  if (!allowed(url)) {
    logError("url: refused to open '%s' (only http, https and market addresses)", text.c_str());
    return Result::Refused;
  }
  UrlOpener& opener = current();
  if (opener.mode_ == Mode::Record) {
    logInfo("url: would open %s", text.c_str());
    opener.recorded_.push_back(text);
    return Result::Recorded;
  }
  if (SDL_OpenURL(text.c_str()) != 0) {
    logError("url: could not open %s: %s", text.c_str(), SDL_GetError());
    return Result::Failed;
  }
  logInfo("url: opened %s", text.c_str());
  return Result::Opened;
}

UrlOpener& UrlOpener::current() { return Engine::current().services().obtain<UrlOpener>(); }
void UrlOpener::setMode(Mode mode) { current().mode_ = mode; }
UrlOpener::Mode UrlOpener::mode() { return current().mode_; }
const std::vector<std::string>& UrlOpener::recorded() { return current().recorded_; }

}  // namespace platform
