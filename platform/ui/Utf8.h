#pragma once
// Small UTF-8 helpers for text input: decoding, validation, counts and cuts at code-point
// boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFFu;

[[nodiscard]] constexpr bool isContinuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point starting at s[i], moving i past it. A byte that starts no well-formed sequence
// (a stray continuation, a cut, overlong or surrogate sequence, past U+10FFFF) gives kInvalid and
// moves i past that one byte only, so the bytes after it are read afresh.
[[nodiscard]] constexpr char32_t decode(std::string_view s, std::size_t& i) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t n = 0;
  char32_t cp = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 1, cp = b0 & 0x1Fu, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 2, cp = b0 & 0x0Fu, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 3, cp = b0 & 0x07u, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  if (s.size() - i <= n) {
    ++i;
    return kInvalid;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const char c = s[i + k];
    if (!isContinuation(c)) {
      ++i;
      return kInvalid;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(c) & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += n + 1;
  return cp;
}

[[nodiscard]] constexpr bool isValid(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size();)
    if (decode(s, i) == kInvalid) return false;
  return true;
}

// Appends cp (a valid scalar value) as UTF-8.
inline void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// s with every byte that is not part of a well-formed sequence dropped.
[[nodiscard]] inline std::string dropInvalid(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (decode(s, i) != kInvalid) out.append(s.substr(at, i - at));
  }
  return out;
}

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
