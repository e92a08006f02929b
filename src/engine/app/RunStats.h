#pragma once
#include <string>

namespace engine {

class Scene;

// The figures a long run is watched by (--stats-every): one log line with the game time, the wall
// time since the run started, the process's resident memory, the bytes malloc has handed out and
// not taken back, and the counts that must not keep growing,
//   "[RunStats] t=60.0 wall=6.2 rss_kb=181234 heap_kb=40211 objects=812 components=4410 bodies=243 sequences=3".
// Resident memory also holds pages malloc keeps for reuse and pages the system has not taken back;
// heap_kb is what the game itself still holds, so a leak shows there first.
std::string RunStatsLine(const Scene& scene, double seconds, double wallSeconds);

// The process's resident memory in kilobytes (VmRSS), 0 where the system does not say.
long long ResidentKilobytes();

// Kilobytes malloc has handed out and not had back, 0 where the C library does not say.
long long HeapInUseKilobytes();

}  // namespace engine
