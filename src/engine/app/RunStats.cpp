#include "engine/app/RunStats.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sequence/SequenceRunner.h"

namespace engine {

long long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    long long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kb) == 1) return kb;
  }
  return 0;
}

std::string RunStatsLine(const Scene& scene, double seconds) {
  const PhysicsWorld* physics = scene.GetSystem<PhysicsWorld>();
  const SequenceRunner* sequences = scene.GetSystem<SequenceRunner>();
  char line[256];
  std::snprintf(line, sizeof line, "[RunStats] t=%.1f rss_kb=%lld objects=%zu components=%zu bodies=%d sequences=%zu", seconds,
                ResidentKilobytes(), scene.objectCount(), scene.FindObjectsOfType<Component>(true).size(),
                physics ? physics->bodyCount() : 0, sequences ? sequences->runningCount() : std::size_t{0});
  return line;
}

}  // namespace engine
