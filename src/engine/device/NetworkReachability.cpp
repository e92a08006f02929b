#include "engine/device/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {
namespace {
bool forcedOffline = false;
}

void NetworkReachability::SetForcedOffline(bool offline) { forcedOffline = offline; }
bool NetworkReachability::ForcedOffline() { return forcedOffline; }

bool NetworkReachability::IsReachable() {
  if (forcedOffline) return false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next)
    reachable = a->ifa_addr && (a->ifa_flags & IFF_UP) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return reachable;
}

}  // namespace engine
