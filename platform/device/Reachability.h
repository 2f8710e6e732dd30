#pragma once
// Whether the device can reach a network: some interface other than loopback is up, running and
// has an address (a carrier data link, Wi-Fi or a wired LAN). Says nothing about the internet
// beyond it. Cheap enough to ask on a button press; main thread or any.
namespace platform {

[[nodiscard]] bool networkReachable() noexcept;

}  // namespace platform
