#pragma once
// Splits a line of text into runs that one font draws in one script and one direction, and puts
// them in the order they appear from left to right.
//
// Each character goes to the first font face that has a glyph for it; marks, variation selectors,
// skin tones and the parts of zero-width-joined emoji stay with the character before them so that
// they shape together. Directions follow a reduced form of the Unicode bidirectional algorithm,
// enough for one line of a name or a caption: right-to-left letters form odd levels, digits keep
// left-to-right order inside them, and spaces and punctuation take the direction around them (the
// paragraph's where the two sides differ). No embeddings, isolates or mirrored brackets.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct TextRun {
  std::uint32_t start = 0;   // bytes into the itemised line
  std::uint32_t length = 0;  // bytes
  std::uint32_t script = 0;  // ISO 15924 tag (unicode::tag)
  std::uint8_t face = 0;     // font face index (FontLibrary)
  std::uint8_t level = 0;    // bidirectional embedding level: odd runs go right to left
  [[nodiscard]] bool rightToLeft() const noexcept { return (level & 1u) != 0; }
};

// The face that draws a code point (0, the main font, when none has it).
using FaceForCodePoint = int (*)(char32_t);

// True when the first letter with a direction is written right to left.
[[nodiscard]] bool paragraphIsRightToLeft(std::string_view text) noexcept;

// Appends the runs of `line` to `runs` in visual order, left to right. The paragraph direction
// decides the order of runs whose own direction is open. Allocates only when `runs` must grow
// (at most one run per code point).
void itemizeLine(std::string_view line, bool paragraphRtl, FaceForCodePoint faceFor, std::vector<TextRun>& runs);

}  // namespace platform
