// Any bytes as a recording handed over to be replayed: reading and checking, then walking every
// frame's operations; a recording that reads writes back to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/app/ReplayFormat.h"

using namespace platform::replay;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Recording r;
  std::string error;
  if (!parseRecording(std::span<const unsigned char>(data, size), r, error)) {
    if (error.empty()) __builtin_trap();  // a refusal says why
    return 0;
  }
  // What parsed is whole: its frames walk to the end and count as parsing counted them.
  FrameCursor frames(r.operations);
  FrameView frame;
  std::int64_t ran = 0;
  while (frames.next(frame)) {
    OperationReader ops(frame.operations);
    FrameOperation o;
    while (ops.next(o)) {
    }
    if (ops.failed()) __builtin_trap();
    if (frame.ran) ++ran;
  }
  if (frames.failed() || ran != r.frames) __builtin_trap();
  Recording again;
  if (!parseRecording(encodeRecording(r), again, error)) __builtin_trap();
  if (again.frames != r.frames || again.operations != r.operations || again.clockReadings != r.clockReadings ||
      again.checkpoints.size() != r.checkpoints.size() || again.preferences.size() != r.preferences.size() ||
      again.header.arguments != r.header.arguments || again.header.seed != r.header.seed ||
      again.end.has_value() != r.end.has_value())
    __builtin_trap();
  return 0;
}
