#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace windowtest {

// A child process started with extra environment variables; stopped (SIGTERM, then SIGKILL)
// when it goes out of scope.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outputFile);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // Asks it to end and waits up to `seconds`; returns its exit status, or -1 when it had to be killed.
  int Stop(double seconds = 5.0);
  // Waits up to `seconds` for it to end by itself; -1 when it is still running.
  int Wait(double seconds);

 private:
  pid_t pid_ = -1;
};

// A virtual X display of its own (Xvfb picks a free display number).
class XServer {
 public:
  static bool Available();
  XServer();
  ~XServer();
  bool running() const { return display_ >= 0; }
  // ":N"
  std::string display() const { return ":" + std::to_string(display_); }

 private:
  pid_t pid_ = -1;
  int display_ = -1;
};

// Runs a shell command with DISPLAY set; returns its standard output.
std::string RunOn(const XServer& x, const std::string& command, int* status = nullptr);

}  // namespace windowtest
