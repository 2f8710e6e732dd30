#pragma once
// The server addresses the game talks to, and the trusted roots for TLS. None set is the default
// and means offline. Filled once at start-up from the settings file in the data directory, then
// from the command line (which wins); game code reads them through serverSettings().
//
// The settings file (`settings.conf` in the data directory, optional) holds `key = value` lines:
//
//   # lines starting with '#' and blank lines are ignored; spaces around key and value too
//   promo-url    = https://storage.example/bucket/Apps.xml
//   image-server = https://img.example          # scheme, host, optional port and path prefix
//   share-server = https://share.example
//   ca-bundle    = /path/to/cacert.pem
//
// A line with an unknown key, a bad value or bytes that are not text is reported (by its number,
// never its bytes) and skipped; the rest still apply. A leading UTF-8 byte-order mark is skipped.
// A settings file that cannot be read (a directory, no permission) is reported and treated as
// absent.
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/Services.h"

namespace platform {

struct ServerSettings {
  static constexpr Lifetime kLifetime = Lifetime::App;
  std::string promoUrl;     // the promotion document
  std::string imageServer;  // the screenshot server (upload and delete)
  std::string shareServer;  // the server of share links
  std::string caBundle;     // PEM file of trusted roots; empty: the system's

  [[nodiscard]] bool offline() const noexcept { return promoUrl.empty() && imageServer.empty() && shareServer.empty(); }
};

inline constexpr const char* kServerSettingsFile = "settings.conf";

struct ServerSettingsParse {
  ServerSettings settings;
  std::vector<std::string> problems;  // "line 3: ..." for each skipped line
};

// Reads the text of a settings file.
[[nodiscard]] ServerSettingsParse parseServerSettings(std::string_view text);
// Reads `dataDir` + kServerSettingsFile; a missing or unreadable file gives the defaults; problems
// (and why the file cannot be read) are logged.
[[nodiscard]] ServerSettings loadServerSettings(const std::string& dataDir);
// Null when `value` is fine for `key`, else why not ("needs an http:// or https:// address").
[[nodiscard]] const char* checkServerSetting(std::string_view key, std::string_view value) noexcept;

// The process-wide settings (offline until set). Main thread.
[[nodiscard]] const ServerSettings& serverSettings();
// Replaces them and returns the previous ones, so tests can restore them.
ServerSettings setServerSettings(ServerSettings settings);

}  // namespace platform
