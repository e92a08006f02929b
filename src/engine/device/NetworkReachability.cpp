/*
 * Answers from a forced value if one is set, otherwise from a fresh scan of the system's
 * interfaces.
 */
#include "engine/device/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {
namespace {
// Empty means nothing is forced; a held false is still an answer.
std::optional<bool> forced;
}

void NetworkReachability::Force(std::optional<bool> reachable) { forced = reachable; }
std::optional<bool> NetworkReachability::Forced() { return forced; }

bool NetworkReachability::IsReachable() { return forced ? *forced : InterfacesReachable(); }

bool NetworkReachability::InterfacesReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next)
    reachable = a->ifa_addr && (a->ifa_flags & IFF_UP) && !(a->ifa_flags & IFF_LOOPBACK);
  // getifaddrs allocates the list, so it is released once the scan ends.
  freeifaddrs(list);
  return reachable;
}

}  // namespace engine
