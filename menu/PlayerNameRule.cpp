/*
 * Turns typed text into a storable player name, or nothing when too little stays visible.
 */
#include "menu/PlayerNameRule.h"

#include "platform/ui/Unicode.h"
#include "platform/ui/Utf8.h"

std::optional<std::string> PlayerNameRule::accept(std::string_view typed) {
  const std::string valid = platform::utf8::dropInvalid(typed);
  const std::string_view name = platform::unicode::trimBlank(valid);
  if (platform::unicode::visibleLength(name) < static_cast<std::size_t>(kMinLength)) return std::nullopt;
  // Copied because name only views valid, which ends with this call.
  return std::string(name);
}
