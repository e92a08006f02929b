#include "engine/app/StopSignal.h"

#include <csignal>

namespace engine {

namespace {

volatile std::sig_atomic_t received = 0;

void OnStopSignal(int signal) { received = signal; }

}  // namespace

void StopSignal::Install() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next one of the same kind takes the default action
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal::Received() { return received; }

int StopSignal::ExitCode() { return received ? 128 + received : 0; }

}  // namespace engine
