#pragma once
#include <optional>

namespace engine {

// Whether the device can reach a network, asked of the operating system's interfaces: any
// interface that is up, is not loopback and has an address. `--offline` forces unreachable;
// tests may force either answer.
class NetworkReachability {
 public:
  static bool IsReachable();
  static void SetForcedOffline(bool offline) { Force(offline ? std::optional<bool>(false) : std::nullopt); }
  // A fixed answer, or nothing to ask the interfaces again.
  static void Force(std::optional<bool> reachable);
  static std::optional<bool> Forced();
  // The interfaces' own answer, whatever is forced.
  static bool InterfacesReachable();
};

}  // namespace engine
