#pragma once
// Process-wide registry of live engine objects. Every GameObject and Component owns a slot;
// a slot's generation changes when its owner dies, so weak handles can tell.
#include <cstdint>
#include <vector>

namespace platform {

struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectHandle&) const noexcept = default;
  [[nodiscard]] constexpr bool isNone() const noexcept { return generation == 0; }
  [[nodiscard]] constexpr std::uint64_t packed() const noexcept {
    return (static_cast<std::uint64_t>(generation) << 32) | index;
  }
  [[nodiscard]] static constexpr ObjectHandle unpack(std::uint64_t v) noexcept {
    return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  }
};

class ObjectRegistry {
 public:
  // Main thread only.
  static ObjectHandle acquire(void* object);
  static void release(ObjectHandle h);
  [[nodiscard]] static void* resolve(ObjectHandle h) noexcept {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  [[nodiscard]] static std::size_t liveCount() noexcept;

 private:
  struct Slot {
    void* object = nullptr;
    std::uint32_t generation = 1;
  };
  // Constant-initialised (no start-up order issue); read inline on every handle check.
  static inline std::vector<Slot> slots_;
  static inline std::vector<std::uint32_t> freeList_;
};

}  // namespace platform
