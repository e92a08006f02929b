/*
 * Parses a text script into time-ordered steps and replays them against the frame clock. Load()
 * reads the file and passes its text to Parse(), which stops at the first bad line and returns
 * null with a message. Poll() then moves a cursor forward through the steps, so each event is
 * handed out once.
 */
#include "engine/input/ScriptedInputSource.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// Frame times are floats summed into a double; an event is due when the clock is this close.
constexpr double kTimeEpsilon = 1e-6;

// The words are views into the caller's text and must not outlive it. Treating '\r' as blank lets
// files with Windows line endings parse.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> Number(std::string_view word) {
  double v = 0.0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be a finite number: "1.5s" stops before its end and is refused, as are
  // "inf" and "nan".
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

}  // namespace

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // The error_code overload does not throw; a path that does not exist gives false here and is
  // reported by the open below.
  if (std::filesystem::is_directory(path, ec)) {  // a folder opens as a stream that reads nothing
    error = "input script " + path + ": is a folder, not a file";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "input script " + path + ": cannot open (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "input script " + path + ": cannot read (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return Parse(text.str(), path, error);
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::Parse(std::string_view text, const std::string& name,
                                                                std::string& error) {
  std::vector<Step> steps;
  bool down = false;
  int downLine = 0;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <=, a last line without a newline is still read, and empty text passes once as a blank
  // line. Setting pos to eol + 1 moves it past size() after the last line, which ends the loop.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // Counted before blank and comment lines are skipped, so error messages give the line's real
    // place in the file.
    ++lineNo;
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;

    // Returns nullptr, so a check can set the message and leave Parse() in one statement.
    auto fail = [&](const std::string& what) {
      error = "input script " + name + ":" + std::to_string(lineNo) + ": " + what;
      return nullptr;
    };
    std::optional<double> time = Number(w[0]);
    if (!time) return fail("expected a time in seconds, found " + Quoted(w[0]));
    if (*time < 0.0) return fail("the time must not be negative");
    // Poll() stops at the first step that is not yet due, so times must not go backwards. Equal
    // times are allowed and keep their file order.
    if (!steps.empty() && *time < steps.back().time)
      return fail("the time " + std::string(w[0]) + " is earlier than the line before it");

    Step step;
    step.time = *time;
    step.line = lineNo;
    if (w.size() < 2) return fail("expected 'down', 'move' or 'up' after the time");
    if (w[1] == "down")
      step.event.kind = PointerEvent::Kind::Down;
    else if (w[1] == "move")
      step.event.kind = PointerEvent::Kind::Move;
    else if (w[1] == "up")
      step.event.kind = PointerEvent::Kind::Up;
    else
      return fail("expected 'down', 'move' or 'up', found " + Quoted(w[1]));

    // A missing coordinate and an unreadable one both end up empty and share one message.
    std::optional<double> x = w.size() > 2 ? Number(w[2]) : std::nullopt;
    std::optional<double> y = w.size() > 3 ? Number(w[3]) : std::nullopt;
    if (!x || !y) return fail("expected x and y in pixels after " + Quoted(w[1]));
    if (w.size() > 4) return fail("unexpected " + Quoted(w[4]) + " after the position");
    step.event.position = Vector2(static_cast<float>(*x), static_cast<float>(*y));

    // A second press without a release, or a release without a press, is a slip in the script
    // and would make a run test something other than what its author meant. A press still
    // held when the script ends is fine.
    if (step.event.kind == PointerEvent::Kind::Down) {
      if (down) return fail("'down' while the pointer is already down since line " + std::to_string(downLine));
      down = true;
      downLine = lineNo;
    } else if (step.event.kind == PointerEvent::Kind::Up) {
      if (!down) return fail("'up' without a 'down' before it");
      down = false;
    }
    steps.push_back(step);
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<ScriptedInputSource>(new ScriptedInputSource(std::move(steps)));
}

void ScriptedInputSource::Poll(double unscaledTime, std::vector<PointerEvent>& out) {
  while (next_ < steps_.size() && steps_[next_].time <= unscaledTime + kTimeEpsilon) out.push_back(steps_[next_++].event);
}

}  // namespace engine
