#pragma once
// The one place the game's own code opens an address (store listing, share link, promoted app).
// Only http and https addresses with a host and the store's market: scheme are accepted; anything
// else is logged and refused. Nothing is handed to a browser from here: an accepted address is
// logged and recorded, in order, for tests to read. Main thread.
#include <string>
#include <string_view>
#include <vector>

// True when the address was accepted.
bool openAddress(std::string_view url);
[[nodiscard]] bool isOpenableAddress(std::string_view url) noexcept;
// Accepted addresses, oldest first.
[[nodiscard]] const std::vector<std::string>& openedAddresses() noexcept;
void resetOpenedAddresses();
