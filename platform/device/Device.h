#pragma once
// What the game knows about the installation: its own identifier and the application's. The
// identifier is random (the OS's random source, never a hardware id), made on the first run and
// kept in the data directory, so uploads and links name the same picture across launches.
// The screen size is the UI's (the canvas) and not kept here.
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kDeviceIdFile = "device-id";
inline constexpr const char* kDefaultApplicationId = "com.twistrel.game";

struct DeviceInfo {
  std::string uniqueIdentifier;                               // 32 lowercase hex digits
  std::string applicationIdentifier = kDefaultApplicationId;  // the store package name
};

// 32 lowercase hex digits.
[[nodiscard]] bool isValidDeviceId(std::string_view id) noexcept;
// A fresh identifier from std::random_device (not the game's seeded random source).
[[nodiscard]] std::string makeDeviceId();
// The identifier kept in `dataDir` (with a trailing separator); made and written there when the
// file is absent or damaged. An empty or unwritable directory gives an identifier for this run only.
[[nodiscard]] std::string loadOrCreateDeviceId(const std::string& dataDir);

// The process-wide values. Until set, a random identifier for this process and the default
// application identifier. Main thread.
[[nodiscard]] const DeviceInfo& deviceInfo();
// Replaces them and returns the previous ones (tests restore them).
DeviceInfo setDeviceInfo(DeviceInfo info);

}  // namespace platform
