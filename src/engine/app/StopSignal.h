#pragma once

namespace engine {

// SIGINT and SIGTERM ask a run to stop: the frame loop ends after the frame it is in and the run
// ends as one that reached its end (the scene finishes, stored settings are written), then exits
// with the shell's convention for a signal, 128 + its number. A second signal of the same kind
// while stopping ends the process at once.
class StopSignal {
 public:
  // Installs the handlers. Call it before anything (SDL) installs its own: SDL leaves handlers
  // that are already there alone.
  static void Install();
  // The signal that asked to stop, 0 while none did.
  static int Received();
  // 130 after SIGINT, 143 after SIGTERM, 0 while no signal came.
  static int ExitCode();
};

}  // namespace engine
