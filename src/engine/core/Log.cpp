/*
 * Sends a message that reaches the minimum level to standard error, then to the log file if one is
 * open, and last to the OnMessage handlers. The setters change the one shared state that Write
 * reads, so a new setting holds from the next message on.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
struct LogState {
  LogLevel minimum = LogLevel::Info;
  std::FILE* file = nullptr;
  bool echo = true;
  bool writing = false;
  Event<LogLevel, const std::string&> onMessage;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& State() {
  // Built on the first call, so logging already works while other static objects are being
  // constructed.
  static LogState state;
  return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.minimum) return;
  // The view need not end in a null character, which %s requires; the copy does, and the handlers
  // receive it too.
  std::string line(message);
  const char* prefix = level >= LogLevel::Error ? "E " : (level == LogLevel::Warning ? "W " : (level == LogLevel::Debug ? "D " : ""));
  if (s.echo) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
  if (s.file) {
    std::fprintf(s.file, "%s%s\n", prefix, line.c_str());
    // Flushed per line, so a later crash of the process does not lose it.
    std::fflush(s.file);
  }
  // A handler that logs must not recurse into itself forever.
  if (s.writing) return;
  s.writing = true;
  s.onMessage.Invoke(level, line);
  s.writing = false;
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

bool Log::SetLogFile(const std::string& path) {
  LogState& s = State();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

Event<LogLevel, const std::string&>& Log::OnMessage() { return State().onMessage; }

}  // namespace engine
