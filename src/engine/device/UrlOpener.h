#pragma once
#include <string>

namespace engine {

// Opens a web address in the user's browser, without a shell: xdg-open gets the address as its
// one argument. Only http and https addresses are opened. False (after a log line) otherwise or
// when the opener cannot be started.
class UrlOpener {
 public:
  static bool Open(const std::string& url);
  static bool IsOpenableUrl(const std::string& url);
};

}  // namespace engine
