/*
 * Reports whether a non-loopback interface is up and running with an IPv4 or IPv6 address, without
 * contacting any host.
 */
#include "platform/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool networkReachable() noexcept {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
    // An entry may carry no address, so this test must come before sa_family is read.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const bool up = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_RUNNING) != 0;
    const int family = i->ifa_addr->sa_family;
    reachable = up && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace platform
