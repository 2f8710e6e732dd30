/*
 * Checks, resolves, encodes and joins web addresses. resolveUrl leaves the parsing to libcurl's
 * URL API, with two small owner types that free the handle and the result string on every return
 * path. The other functions work directly on the characters and do not parse the address.
 */
#include "platform/net/Url.h"

#include <curl/curl.h>

#include <memory>

namespace platform {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;

// Owns a string allocated by libcurl, which must go back through curl_free. Copying is deleted
// because two owners would free it twice.
struct CurlString {
  char* text = nullptr;
  CurlString() = default;
  CurlString(const CurlString&) = delete;
  CurlString& operator=(const CurlString&) = delete;
  ~CurlString() { curl_free(text); }
};

}  // namespace

bool isHttpUrl(std::string_view url) noexcept {
  auto startsNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  std::size_t hostAt = 0;
  if (startsNoCase("http://")) hostAt = 7;
  else if (startsNoCase("https://")) hostAt = 8;
  else return false;
  if (hostAt >= url.size() || url[hostAt] == '/' || url[hostAt] == '?' || url[hostAt] == '#') return false;
  // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and be
  // refused as controls.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or controls
  return true;
}

std::string resolveUrl(std::string_view base, std::string_view ref) {
  UrlPtr u(curl_url());
  if (!u) return {};
  // libcurl needs null-terminated text, which a string_view does not promise.
  const std::string b(base), r(ref);
  if (curl_url_set(u.get(), CURLUPART_URL, b.c_str(), 0) != CURLUE_OK) return {};
  // Setting a URL on a handle that already holds one resolves it against the first. The flag lets
  // `ref` have a scheme libcurl itself cannot transfer.
  if (curl_url_set(u.get(), CURLUPART_URL, r.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
  CurlString out;
  if (curl_url_get(u.get(), CURLUPART_URL, &out.text, 0) != CURLUE_OK || !out.text) return {};
  return out.text;
}

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High four bits first, then the low four: a space, 0x20, gives digits 2 and 0, so "%20".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string joinUrl(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string out(base);
  out += path;
  return out;
}

}  // namespace platform
