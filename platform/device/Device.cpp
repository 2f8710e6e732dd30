/*
 * Makes, checks and stores the installation's identifier, and holds the values in use. Those live
 * in a service of the current engine and are filled on first read. Loading from disk does not set
 * them: whoever loads an identifier has to pass it to setDeviceInfo().
 */
#include "platform/device/Device.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// The engine's, made with a random identifier on first use.
struct Identity {
  // App keeps the values across scene loads; as a Scene entry they would be dropped and a new
  // identifier drawn.
  static constexpr Lifetime kLifetime = Lifetime::App;
  std::optional<DeviceInfo> info;
};
std::optional<DeviceInfo>& current() { return Engine::current().services().obtain<Identity>().info; }

}  // namespace

bool isValidDeviceId(std::string_view id) noexcept {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string makeDeviceId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string id;
  id.reserve(32);
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t word = rd();
    // Takes the lowest four bits first: the word 0x1234abcd appends "dcba4321".
    for (int n = 0; n < 8; ++n) id.push_back(kHex[(word >> (n * 4)) & 15u]);
  }
  return id;
}

std::string loadOrCreateDeviceId(const std::string& dataDir) {
  if (dataDir.empty()) return makeDeviceId();
  const std::filesystem::path path = std::filesystem::path(dataDir) / kDeviceIdFile;
  {
    std::ifstream in(path);
    std::string kept;
    if (in && std::getline(in, kept)) {
      if (isValidDeviceId(kept)) return kept;
      logError("device: %s does not hold an identifier; making a new one", path.string().c_str());
    }
  }
  std::string id = makeDeviceId();
  // Written beside and renamed over, so a crash never leaves half an identifier.
  const std::filesystem::path temp = path.string() + ".tmp";
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::trunc);
    out << id << '\n';
    // Closing flushes the buffer, so a write that fails only then is still caught by the check
    // below.
    out.close();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    logError("device: could not keep the identifier in %s; it lasts for this run only", path.string().c_str());
  }
  return id;
}

const DeviceInfo& deviceInfo() {
  auto& info = current();
  if (!info) info = DeviceInfo{makeDeviceId()};
  return *info;
}

DeviceInfo setDeviceInfo(DeviceInfo info) {
  // Copied before the overwrite, because deviceInfo() returns a reference to the very values being
  // replaced.
  DeviceInfo previous = deviceInfo();
  current() = std::move(info);
  return previous;
}

}  // namespace platform
