/*
 * Tests an address by its characters and prefix, then logs it and appends it to a list that lives
 * as long as the process.
 */
#include "services/OpenAddress.h"

#include "platform/core/Log.h"

namespace {

std::vector<std::string>& opened() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

bool isOpenableAddress(std::string_view url) noexcept {
  // Spaces and control characters are refused; the unsigned cast keeps bytes above 0x7F from
  // counting as negative and failing too.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  for (const std::string_view web : {std::string_view("http://"), std::string_view("https://")})
    if (url.starts_with(web)) {
      const std::string_view rest = url.substr(web.size());
      return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
  return url.starts_with("market://") && url.size() > 9;
}

bool openAddress(std::string_view url) {
  if (!isOpenableAddress(url)) {
    platform::logError("open address: refused '%.*s' (only http, https and market)", static_cast<int>(url.size()), url.data());
    return false;
  }
  platform::logInfo("open address: %.*s", static_cast<int>(url.size()), url.data());
  opened().emplace_back(url);
  return true;
}

const std::vector<std::string>& openedAddresses() noexcept { return opened(); }

void resetOpenedAddresses() { opened().clear(); }
