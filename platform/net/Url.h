#pragma once
// Small address helpers shared by the HTTP client, the settings and the URL opener.
#include <string>
#include <string_view>

namespace platform {

// True for an absolute http:// or https:// address with a host and no spaces or control characters.
[[nodiscard]] bool isHttpUrl(std::string_view url) noexcept;
// `ref` read against `base` (RFC 3986): absolute addresses stay as they are, "pics/a.png" and
// "/a.png" take the base's scheme and host. Empty when either cannot be parsed.
[[nodiscard]] std::string resolveUrl(std::string_view base, std::string_view ref);
// Percent-encodes everything but unreserved characters (for query values).
[[nodiscard]] std::string urlEncode(std::string_view text);
// `base` without trailing slashes followed by `path` (which starts with '/').
[[nodiscard]] std::string joinUrl(std::string_view base, std::string_view path);

}  // namespace platform
