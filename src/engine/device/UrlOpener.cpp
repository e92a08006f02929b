/*
 * Checks an address, then hands it to a spawned xdg-open without waiting for the result. True
 * means the process started, not that a page opened.
 */
#include "engine/device/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {
// Children not yet reaped; each Open() drops those that have ended, so they do not pile up as
// zombies.
std::vector<pid_t> running;
}

bool UrlOpener::IsOpenableUrl(const std::string& url) {
  // rfind from position 0 tests just the prefix, and case matters.
  bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme) return false;
  // Unsigned, so bytes of non-ASCII characters compare above 0x7f and pass.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
  return true;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("[UrlOpener] not an http(s) address: " + url);
    return false;
  }
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  // Openers started earlier have handed their address on by now; reap them without waiting.
  for (auto it = running.begin(); it != running.end();)
    it = waitpid(*it, nullptr, WNOHANG) != 0 ? running.erase(it) : it + 1;
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("[UrlOpener] cannot start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  running.push_back(pid);
  return true;
}

}  // namespace engine
