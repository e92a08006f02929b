// Leaks a block of its own while Mesa runs as in the game, with the game's Mesa suppressions
// linked in: the sanitizer build's leak check must still report the leak, naming this function.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/OffscreenContext.h"

namespace {

[[gnu::noinline]] void* LeakOfOurs() { return std::malloc(4096); }

}  // namespace

int main() {
  std::string error;
  auto context = engine::OffscreenContext::Create(error);
  static void* volatile kept = nullptr;
  kept = LeakOfOurs();
  kept = nullptr;  // the only pointer is gone: a leak
  std::printf("gl=%d %s\n", context ? 1 : 0, error.c_str());
  std::fflush(stdout);  // before the leak report, which comes at exit
  return 0;
}
