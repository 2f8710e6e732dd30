#pragma once
// The benchmarks count allocations with the executable's counter (app/AllocCounter.cpp is linked
// into the benchmark binary too).
#include "app/AllocCounter.h"

namespace bench {
using app::allocCount;
}  // namespace bench
