#pragma once
// Counts calls of the global operator new (every form) in the twistrel executable and the benchmarks, which replace
// it. Read the count before and after the code under test.
#include <cstdint>

namespace app {

// Allocations so far, all threads. Relaxed counting: exact for code running on one thread.
[[nodiscard]] std::uint64_t allocCount() noexcept;

}  // namespace app
