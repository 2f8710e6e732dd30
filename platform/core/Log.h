#pragma once
// Developer log at info and error level. Goes to stderr until a front end installs a sink.
#include <cstdarg>

namespace platform {

enum class LogLevel { Info, Error };
using LogSink = void (*)(LogLevel level, const char* message);

void setLogSink(LogSink sink);  // nullptr restores stderr
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
