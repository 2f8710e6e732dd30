/*
 * Turns `key = value` text into a ServerSettings and keeps the one in force among the engine's
 * services. loadServerSettings reads the file and hands its text to parseServerSettings, which
 * asks field() where a value goes and checkServerSetting whether it may go there. A bad line
 * becomes a problem entry and parsing carries on. Loading only returns the result; readers of
 * serverSettings() see it once it is passed to setServerSettings.
 */
#include "platform/net/ServerSettings.h"

#include "platform/core/Engine.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/net/Url.h"

namespace platform {

namespace {

// Returns a view into the caller's text. '\r' is cut only at the back, where a CRLF line leaves it
// once '\n' is gone.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A new key has to be added here and in checkServerSetting: known to only one of them, it is still
// reported as unknown.
std::string* field(ServerSettings& s, std::string_view key) {
  if (key == "promo-url") return &s.promoUrl;
  if (key == "image-server") return &s.imageServer;
  if (key == "share-server") return &s.shareServer;
  if (key == "ca-bundle") return &s.caBundle;
  return nullptr;
}

}  // namespace

const char* checkServerSetting(std::string_view key, std::string_view value) noexcept {
  // The reasons are string literals, so the returned pointer stays valid. A ca-bundle path only
  // has to be non-empty; the file is not looked for.
  if (value.empty()) return "needs a value";
  if (key == "ca-bundle") return nullptr;
  if (key == "promo-url" || key == "image-server" || key == "share-server")
    return isHttpUrl(value) ? nullptr : "needs an http:// or https:// address";
  return "is not a known setting";
}

ServerSettingsParse parseServerSettings(std::string_view text) {
  ServerSettingsParse out;
  text = withoutByteOrderMark(text);
  int lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // On a last line without '\n', the substr above took all the rest, and emptying the text ends
    // the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    // Checked before anything of the line goes into a message.
    if (const std::string why = whyNotText(line); !why.empty()) {
      out.problems.push_back("line " + std::to_string(lineNo) + ": " + why);
      continue;
    }
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    // Only the first '=' splits, so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      out.problems.push_back("line " + std::to_string(lineNo) + ": no '=' in '" + std::string(line) + "'");
      continue;
    }
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Nothing records which keys were seen: when a key appears twice with good values, the later
    // line wins.
    std::string* target = field(out.settings, key);
    const char* why = target ? checkServerSetting(key, value) : "is not a known setting";
    if (why) {
      out.problems.push_back("line " + std::to_string(lineNo) + ": " + std::string(key) + " " + why);
      continue;
    }
    *target = std::string(value);
  }
  return out;
}

ServerSettings loadServerSettings(const std::string& dataDir) {
  if (dataDir.empty()) return {};
  const std::string path = dataDir + kServerSettingsFile;
  const TextFileRead file = readTextFile(path);
  if (file.missing) return {};  // the file is optional
  if (!file) {
    logError("settings: %s; going on without it (every setting unset)", file.error.c_str());
    return {};
  }
  ServerSettingsParse parsed = parseServerSettings(file.text);
  for (const std::string& p : parsed.problems) logError("settings: %s: %s (skipped)", path.c_str(), p.c_str());
  // A member of a local is not moved implicitly on return, hence the std::move.
  return std::move(parsed.settings);
}

const ServerSettings& serverSettings() { return Engine::current().services().obtain<ServerSettings>(); }

ServerSettings setServerSettings(ServerSettings settings) {
  return std::exchange(Engine::current().services().obtain<ServerSettings>(), std::move(settings));
}

}  // namespace platform
