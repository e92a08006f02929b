#pragma once

namespace engine {

// Whether the device can reach a network, asked of the operating system's interfaces: any
// interface that is up, is not loopback and has an address. `--offline` forces unreachable.
class NetworkReachability {
 public:
  static bool IsReachable();
  static void SetForcedOffline(bool offline);
  static bool ForcedOffline();
};

}  // namespace engine
