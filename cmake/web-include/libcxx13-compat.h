#pragma once
// What the web build's libc++ 13 (Emscripten 3.1.6) lacks of C++20 and the code uses: std::bit_cast
// and the floating-point overloads of std::from_chars / std::to_chars. Included before every
// source file of the web build (cmake/web-libraries.cmake); a newer libc++ has them itself.
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace twistrel_compat {
// The C library's reading of a decimal or hexadecimal floating-point number, in the C locale
// (the only one a browser build has), held to from_chars' grammar: no leading space or '+'.
template <class T>
from_chars_result parseFloat(const char* first, const char* last, T& value) noexcept {
  char buffer[128];
  const size_t n = static_cast<size_t>(last - first);
  if (n == 0 || n >= sizeof buffer || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
    return {first, errc::invalid_argument};
  memcpy(buffer, first, n);
  buffer[n] = '\0';
  // from_chars reads no "0x" prefix: "0x1p3" is the number 0 followed by other text.
  const size_t sign = buffer[0] == '-' ? 1 : 0;
  if (buffer[sign] == '0' && (buffer[sign + 1] == 'x' || buffer[sign + 1] == 'X')) buffer[sign + 1] = '\0';
  char* end = nullptr;
  errno = 0;
  const T parsed = std::is_same_v<T, float> ? static_cast<T>(strtof(buffer, &end))
                                            : static_cast<T>(strtod(buffer, &end));
  if (end == buffer) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {first + (end - buffer), errc::result_out_of_range};
  value = parsed;
  return {first + (end - buffer), errc()};
}
// The shortest text that reads back as `value`.
template <class T>
to_chars_result shortestFloat(char* first, char* last, T value) noexcept {
  char buffer[64];
  int written = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    written = snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::is_same_v<T, float> ? strtof(buffer, nullptr) == value : strtod(buffer, nullptr) == value) break;
  }
  if (written < 0 || written > last - first) return {last, errc::value_too_large};
  memcpy(first, buffer, static_cast<size_t>(written));
  return {first + written, errc()};
}
}  // namespace twistrel_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) noexcept {
  return twistrel_compat::parseFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) noexcept {
  return twistrel_compat::parseFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) noexcept {
  return twistrel_compat::shortestFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) noexcept {
  return twistrel_compat::shortestFloat(first, last, value);
}

}  // namespace std
#endif
