#pragma once
#include <string>

namespace engine {

class Scene;

// The figures a long run is watched by (--stats-every): one log line with the process's resident
// memory and the counts that must not keep growing,
//   "[RunStats] t=60.0 rss_kb=181234 objects=812 components=4410 bodies=243 sequences=3".
std::string RunStatsLine(const Scene& scene, double seconds);

// The process's resident memory in kilobytes (VmRSS), 0 where the system does not say.
long long ResidentKilobytes();

}  // namespace engine
