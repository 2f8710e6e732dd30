/*
 * Formats each printf-style message into a stack buffer and passes the text to one process-wide
 * sink, or to stderr while none is set.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
LogSink g_sink = nullptr;

void emit(LogLevel level, const char* fmt, va_list args) {
  char buffer[1024];
  // Longer text is cut to 1023 characters plus the terminator.
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  if (g_sink) {
    g_sink(level, buffer);
  } else {
    std::fprintf(stderr, "%s: %s\n", level == LogLevel::Error ? "ERROR" : "INFO", buffer);
  }
}
}  // namespace

void setLogSink(LogSink sink) { g_sink = sink; }

void logInfo(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Info, fmt, args);
  va_end(args);
}

void logError(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Error, fmt, args);
  va_end(args);
}

}  // namespace platform
