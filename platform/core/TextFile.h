#pragma once
// Small text files a person writes and hands to the program (a script, a settings file): read
// whole, with the reason when they cannot be, and checked line by line for being text at all, so
// a wrong file given by mistake is reported by its line number instead of echoed to a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Largest text file read; anything bigger is not one a person wrote for us.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{1} << 20;

struct TextFileRead {
  std::string text;      // the file's bytes as they are; empty on failure
  std::string error;     // "cannot read 'PATH' (is a directory)"; empty when read
  bool missing = false;  // the failure is that nothing is at that path
  [[nodiscard]] explicit operator bool() const noexcept { return error.empty(); }
};
// The whole file at `path`. A directory, a file without read permission, one that fails while
// being read or holds more than `maxBytes` is an error naming the path and why.
[[nodiscard]] TextFileRead readTextFile(const std::string& path, std::size_t maxBytes = kMaxTextFileBytes);

// `text` without a leading UTF-8 byte-order mark (some editors save one).
[[nodiscard]] std::string_view withoutByteOrderMark(std::string_view text) noexcept;

// Empty when `line` (without its '\n') is text: valid UTF-8 with no control character but tab and
// carriage return. Otherwise why not, without the offending bytes: "not text (NUL byte at column
// 4)", "not text (invalid UTF-8 at column 9)", "not text (control character 0x1b at column 1)".
// Columns count bytes from 1.
[[nodiscard]] std::string whyNotText(std::string_view line);

}  // namespace platform
