/*
 * Builds a one-line report of memory use and scene counts. Memory figures that cannot be read, and
 * systems the scene does not have, are reported as 0, so the line keeps the same fields
 * everywhere.
 */
#include "engine/app/RunStats.h"

#include <cstdio>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    // The blank in the format matches any run of spaces or tabs, so "VmRSS:    5120 kB" gives
    // 5120.
    if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kb) == 1) return kb;
  }
  return 0;
}

long long HeapInUseKilobytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  // Adds blocks mapped directly from the system to those in use in the arenas, since large
  // allocations appear only in the former.
  return static_cast<long long>((info.uordblks + info.hblkhd) / 1024);
#else
  return 0;
#endif
}

std::string RunStatsLine(const Scene& scene, double seconds, double wallSeconds) {
  const PhysicsWorld* physics = scene.GetSystem<PhysicsWorld>();
  const SequenceRunner* sequences = scene.GetSystem<SequenceRunner>();
  char line[256];
  std::snprintf(line, sizeof line, "[RunStats] t=%.1f wall=%.1f rss_kb=%lld heap_kb=%lld objects=%zu components=%zu bodies=%d sequences=%zu",
                seconds, wallSeconds, ResidentKilobytes(), HeapInUseKilobytes(), scene.objectCount(), scene.FindObjectsOfType<Component>(true).size(),
                physics ? physics->bodyCount() : 0, sequences ? sequences->runningCount() : std::size_t{0});
  return line;
}

}  // namespace engine
