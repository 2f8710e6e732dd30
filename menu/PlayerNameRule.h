#pragma once
// Which typed names a match starts with, and how they are stored.
#include <optional>
#include <string>
#include <string_view>

struct PlayerNameRule {
  static constexpr int kMinLength = 3;  // visible characters

  // The name to store for what was typed: bytes that are not UTF-8 dropped, blank characters
  // (white space, format and zero-width characters) at either end trimmed. Nothing when fewer than
  // kMinLength visible characters remain: blanks, and combining marks on their own, count for
  // none; a letter with its marks, or an emoji with its skin tone or joined parts, counts once.
  [[nodiscard]] static std::optional<std::string> accept(std::string_view typed);
};
