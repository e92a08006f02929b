// The --input-script format: a script either parses or names its line; one that parses plays
// back to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ScriptedInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = engine::ScriptedInputSource::Parse(text, "fuzzed.txt", error);
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::vector<engine::PointerEvent> events;
  for (double t = 0; t < 2.0; t += 1.0 / 60.0) script->Poll(t, events);
  script->Poll(1e30, events);
  return 0;
}
