/*
 * Runs the programs a windowed test needs: a virtual X server, child processes with their own
 * environment, and shell commands on that display. The server comes first, since its display
 * number goes into the others' environment. Both process owners end their child with SIGTERM, then
 * SIGKILL, and share one polling wait.
 */
#include "XServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace windowtest {

namespace {

bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Gives the exit code, or 128 plus the signal number (SIGTERM, 15, gives 143), or -1 on timeout.
// Success reaps the child, so its pid must not be used again.
int WaitFor(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outputFile) {
  pid_ = fork();
  if (pid_ != 0) return;
  // `putenv` keeps the pointer, not a copy; the strings live in this process until `execvp`
  // replaces it.
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // `_exit` skips the exit handlers and stdio buffers inherited from the parent.
  _exit(127);
}

Child::~Child() {
  if (pid_ > 0) Stop(2.0);
}

int Child::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  const int status = WaitFor(pid_, seconds);
  // Forgetting a reaped pid keeps the destructor from signalling an unrelated process that reuses
  // it.
  if (status >= 0) pid_ = -1;
  return status;
}

int Child::Stop(double seconds) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = WaitFor(pid_, seconds);
  if (status < 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, 2.0);
  }
  pid_ = -1;
  return status;
}

bool XServer::Available() { return OnPath("Xvfb"); }

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file if Xvfb died
  // without writing.
  close(fds[1]);
  // Xvfb writes the display number it took once it is ready for clients.
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = std::atoi(number.c_str());
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (WaitFor(pid_, 3.0) < 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, 2.0);
  }
}

// The `DISPLAY` prefix reaches only the first command of a pipeline, while `status` comes from the
// last.
std::string RunOn(const XServer& x, const std::string& command, int* status) {
  const std::string full = "DISPLAY=" + x.display() + " " + command;
  std::string out;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    const int s = pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  } else if (status) {
    *status = -1;
  }
  return out;
}

}  // namespace windowtest
