#pragma once
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Format.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Exception = 4 };
const char* LogLevelName(LogLevel level);

// Process-wide log. Lines go to standard error (and to a log file when one is set); every line
// is also raised through OnMessage, which the service hub listens to.
class Log {
 public:
  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
  static void Info(std::string_view m) { Write(LogLevel::Info, m); }
  static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
  static void Error(std::string_view m) { Write(LogLevel::Error, m); }
  static void Exception(std::string_view m) { Write(LogLevel::Exception, m); }

  // Lines below this level are neither printed nor raised. Default: Info.
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  // Also append every printed line to this file; an empty path closes it. Returns false when the
  // file cannot be opened.
  static bool SetLogFile(const std::string& path);
  // Silences standard error (tests that check messages through OnMessage use this).
  static void SetEchoToStderr(bool echo);

  // (level, message) for every line written.
  static Event<LogLevel, const std::string&>& OnMessage();
};

}  // namespace engine
