#pragma once
// The one way the game opens an address in the browser or the store app. Only http and https
// addresses with a host and the store's market: scheme are opened; anything else is logged and
// refused. In record mode (the default; tests, headless runs and CI=true stay in it) nothing is
// opened and accepted addresses are kept in order for tests to read. Each engine has its own
// opener, which the static calls reach. Main thread.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Services.h"

namespace platform {

class UrlOpener {
 public:
  static constexpr Lifetime kLifetime = Lifetime::App;
  enum class Mode { Record, Open };
  enum class Result { Opened, Recorded, Refused, Failed };

  static Result open(std::string_view url);
  // http://host..., https://host... or market://... with no spaces or control characters.
  [[nodiscard]] static bool allowed(std::string_view url) noexcept;

  static void setMode(Mode mode);
  [[nodiscard]] static Mode mode();
  // Addresses accepted in record mode, oldest first.
  [[nodiscard]] static const std::vector<std::string>& recorded();

 private:
  static UrlOpener& current();
  Mode mode_ = Mode::Record;
  std::vector<std::string> recorded_;
};

}  // namespace platform
