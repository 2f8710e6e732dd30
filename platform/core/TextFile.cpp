/*
 * Reads a small file whole into memory and tells whether a line is plain UTF-8 text. Failures to
 * open or read come back in the result's error string, with any partial text cleared. Reading does
 * not judge the content: stripping a byte-order mark and checking lines are separate calls left to
 * the caller.
 */
#include "platform/core/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform {
namespace {

// The system's words for an error number, starting lower case to sit inside a sentence.
std::string reasonOf(int error) {
  std::string why = std::generic_category().message(error);
  if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return why;
}

// Bytes of the UTF-8 sequence starting `s[at]`, or 0 when it is not a valid one (overlong forms,
// surrogates and code points past U+10FFFF included).
std::size_t sequenceLength(std::string_view s, std::size_t at) noexcept {
  // Past the end reads as 0, which is no continuation byte, so a sequence cut off by the end of
  // the string is invalid.
  const auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const auto tail = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
  const unsigned lead = byte(0);
  if (lead < 0x80u) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
  if (lead >= 0xC2u && lead <= 0xDFu) return tail(1) ? 2 : 0;
  if (lead >= 0xE0u && lead <= 0xEFu) {
    const unsigned second = byte(1);
    // After 0xE0 a second byte below 0xA0 is overlong; after 0xED one above 0x9F gives a surrogate
    // (ED A0 80 would be U+D800).
    const bool ok = lead == 0xE0u   ? second >= 0xA0u && second <= 0xBFu
                    : lead == 0xEDu ? second >= 0x80u && second <= 0x9Fu
                                    : tail(1);
    return ok && tail(2) ? 3 : 0;
  }
  if (lead >= 0xF0u && lead <= 0xF4u) {
    const unsigned second = byte(1);
    const bool ok = lead == 0xF0u   ? second >= 0x90u && second <= 0xBFu
                    : lead == 0xF4u ? second >= 0x80u && second <= 0x8Fu
                                    : tail(1);
    return ok && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

TextFileRead readTextFile(const std::string& path, std::size_t maxBytes) {
  TextFileRead out;
  const auto fail = [&](const std::string& why) {
    out.text.clear();
    out.error = "cannot read '" + path + "' (" + why + ")";
    return out;
  };
  std::error_code ec;
  // On some systems fopen opens a directory and only the read fails, so directories are turned
  // away first.
  if (std::filesystem::is_directory(path, ec)) return fail(reasonOf(EISDIR));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    const int error = errno;
    out.missing = error == ENOENT;
    return fail(reasonOf(error));
  }
  char buffer[4096];
  while (true) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    out.text.append(buffer, got);
    // Checked after each block, so an oversized file is abandoned early; one of exactly maxBytes
    // passes.
    if (out.text.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    // A short block means end of file or an error; ferror below tells which.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return fail(reasonOf(errno));
  return out;
}

std::string_view withoutByteOrderMark(std::string_view text) noexcept {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

std::string whyNotText(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const auto c = static_cast<unsigned char>(line[at]);
    const auto where = [at] { return " at column " + std::to_string(at + 1) + ")"; };
    if (c == 0) return "not text (NUL byte" + where();
    const std::size_t n = sequenceLength(line, at);
    // Past this check a 0xC2 lead is known to have its second byte, so line[at + 1] stays in
    // range.
    if (n == 0) return "not text (invalid UTF-8" + where();
    // C0 controls but tab and carriage return, DEL, and the C1 controls (U+0080..U+009F).
    const bool control = (c < 0x20u && c != '\t' && c != '\r') || c == 0x7Fu ||
                         (c == 0xC2u && static_cast<unsigned char>(line[at + 1]) < 0xA0u);
    if (control) {
      static constexpr char kHex[] = "0123456789abcdef";
      // For U+0080..U+009F the second byte equals the code point: C2 85 is reported as 0x85.
      const unsigned code = c == 0xC2u ? static_cast<unsigned char>(line[at + 1]) : c;
      return std::string("not text (control character 0x") + kHex[code >> 4] + kHex[code & 15u] + where();
    }
    at += n;
  }
  return {};
}

}  // namespace platform
