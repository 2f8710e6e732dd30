#pragma once
// Small UTF-8 helpers for text input: counts and cuts at code-point boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

[[nodiscard]] constexpr bool isContinuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Code points in s (a stray continuation byte counts as part of the character before it).
[[nodiscard]] constexpr std::size_t length(std::string_view s) noexcept {
  std::size_t n = 0;
  for (char c : s) n += !isContinuation(c);
  return n;
}

// Byte length of the first `count` code points of s (all of s when it has fewer).
[[nodiscard]] constexpr std::size_t prefixBytes(std::string_view s, std::size_t count) noexcept {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    if (!isContinuation(s[i])) {
      if (seen == count) break;
      ++seen;
    }
  }
  return i;
}

// Removes the last code point; false when s is empty.
inline bool popBack(std::string& s) {
  if (s.empty()) return false;
  std::size_t i = s.size();
  while (i > 0 && isContinuation(s[i - 1])) --i;
  s.resize(i > 0 ? i - 1 : 0);
  return true;
}

}  // namespace platform::utf8
