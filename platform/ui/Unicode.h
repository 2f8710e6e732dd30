#pragma once
// Character properties for text layout and for rules on typed text, from the Unicode tables of
// the shaping engine (HarfBuzz) that draws the text, so that what counts as a mark, a format
// character or a right-to-left script is what the drawing does with it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::unicode {

// ISO 15924 script tags as HarfBuzz spells them (hb_script_t).
[[nodiscard]] constexpr std::uint32_t tag(const char (&s)[5]) noexcept {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8) | static_cast<unsigned char>(s[3]);
}
inline constexpr std::uint32_t kCommon = tag("Zyyy");     // spaces, digits, punctuation, emoji
inline constexpr std::uint32_t kInherited = tag("Zinh");  // combining marks: the script before them
inline constexpr std::uint32_t kUnknown = tag("Zzzz");

// Draws nothing a reader sees on its own: white space, controls, format characters (category Cf:
// U+200B..U+200F, U+2060..U+2064, U+FEFF, ...) and the blank fillers (Hangul fillers, the empty
// braille pattern) that pass for letters.
[[nodiscard]] bool isBlank(char32_t cp) noexcept;
// A combining mark (Mn, Mc, Me): part of the character before it.
[[nodiscard]] bool isMark(char32_t cp) noexcept;
// A decimal digit of any script (Nd).
[[nodiscard]] bool isDigit(char32_t cp) noexcept;
// The script of cp (kCommon or kInherited for characters shared by scripts).
[[nodiscard]] std::uint32_t script(char32_t cp) noexcept;
// Written right to left (Arabic, Hebrew, Syriac, Thaana, N'Ko, ...).
[[nodiscard]] bool isRightToLeft(std::uint32_t script) noexcept;

// Characters a reader sees in utf8: a base character with the marks, variation selectors, skin
// tones and zero-width-joined parts that go with it counts once; blanks, a mark with no base and
// bytes that are not UTF-8 count nothing.
[[nodiscard]] std::size_t visibleLength(std::string_view utf8) noexcept;
// utf8 without the blank characters (see isBlank) at either end.
[[nodiscard]] std::string_view trimBlank(std::string_view utf8) noexcept;

}  // namespace platform::unicode
