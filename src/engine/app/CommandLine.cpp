/*
 * Turns an argument list into a filled CommandLine or a one-line error. Parse looks each argument
 * up among the plain switches, then handles the one flag with an optional value, then the flags
 * whose setter converts the argument that follows. Ranges and combinations are checked only after
 * the whole list is read, so flags may come in any order. The first problem found ends the parse,
 * even when --help was given.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace engine {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Conversion stops at the first character that does not fit, so success alone is not enough:
  // "12x" yields 12 with `ptr` at the x and is refused. Empty text fails through `ec`.
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string CommandLine::Usage() {
  return "usage: crumbleduel [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--level N]\n"
         "                   [--seconds S | --frames N] [--autoplay] [--input-script FILE]\n"
         "                   [--screenshot FILE --at S] [--record DIR --fps F] [--sandbox NAME]\n"
         "                   [--opponents N] [--opponent TEMPLATE] [--gimmick NAME] [--break-force F]\n"
         "                   [--log-file FILE] [--levels N] [--failures N] [--stats-every S]\n"
         "                   [--sdk-settings FILE] [--offline] [--verbose] [--help]\n"
         "       crumbleduel --check-content [DIR]\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  bool hasAt = false;
  using Setter = std::function<bool(const std::string&)>;
  // The setters keep references to fields of `cl`, so they are usable only while this local
  // exists. An empty string counts as a bad value.
  auto text = [](std::string& field) { return Setter([&field](const std::string& v) { field = v; return !v.empty(); }); };
  auto number = [](auto& field) {
    return Setter([&field](const std::string& v) {
      // The field's own type picks the conversion: "2.5" fails for an int field because ".5" is
      // left over, and "-1" fails for the unsigned seed. Parsing into a local leaves the field
      // unchanged on failure.
      std::remove_reference_t<decltype(field)> n{};
      if (!ParseNumber(v, n)) return false;
      field = n;
      return true;
    });
  };
  auto optionalNumber = [](auto& field) {
    return Setter([&field](const std::string& v) {
      typename std::remove_reference_t<decltype(field)>::value_type n{};
      if (!ParseNumber(v, n)) return false;
      field = n;
      return true;
    });
  };
  std::map<std::string, bool*> switches{{"--headless", &cl.headless}, {"--autoplay", &cl.autoplay},
                                         {"--offline", &cl.offline},   {"--verbose", &cl.verbose},
                                         {"--help", &cl.help},         {"-h", &cl.help}};
  std::map<std::string, Setter> valued{
      {"--seed", optionalNumber(cl.seed)},
      {"--data-dir", text(cl.dataDir)},
      {"--content", text(cl.contentDir)},
      {"--level", optionalNumber(cl.level)},
      {"--seconds", optionalNumber(cl.seconds)},
      {"--frames", optionalNumber(cl.frames)},
      {"--input-script", text(cl.inputScript)},
      {"--screenshot", text(cl.screenshotFile)},
      {"--at", Setter([&](const std::string& v) { hasAt = true; return ParseNumber(v, cl.screenshotAt); })},
      {"--record", text(cl.recordDir)},
      {"--fps", number(cl.recordFps)},
      {"--sandbox", text(cl.sandbox)},
      {"--log-file", text(cl.logFile)},
      {"--sdk-settings", text(cl.sdkSettings)},
      {"--opponents", number(cl.opponents)},
      {"--opponent", text(cl.opponent)},
      {"--gimmick", text(cl.gimmick)},
      {"--break-force", optionalNumber(cl.breakForce)},
      {"--stats-every", optionalNumber(cl.statsEvery)},
      {"--levels", optionalNumber(cl.levels)},
      {"--failures", number(cl.failures)},
  };
  // Starts at index 0, so `args` must not include the program name, which would be refused as an
  // unknown flag. A repeated flag overwrites its earlier value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (auto s = switches.find(a); s != switches.end()) {
      *s->second = true;
      continue;
    }
    if (a == "--check-content") {
      cl.checkContent = true;
      // The directory is optional: the next argument is consumed unless it begins with a dash. In
      // "--check-content --verbose" the second flag is therefore left for the next round.
      if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) cl.checkContentDir = args[++i];
      continue;
    }
    auto v = valued.find(a);
    if (v == valued.end()) {
      error = "unknown flag '" + a + "' (see --help)";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "flag " + a + " needs a value";
      return std::nullopt;
    }
    // The value is taken even if it begins with a dash, which lets "--opponents -1" reach the
    // range check below and get its specific message.
    const std::string& value = args[++i];
    if (!v->second(value)) {
      error = "flag " + a + ": bad value '" + value + "'";
      return std::nullopt;
    }
  }
  if (cl.seconds && cl.frames) {
    error = "--seconds and --frames exclude each other";
    return std::nullopt;
  }
  // Values that parse but make no sense; nan and inf parse as numbers, so each check is written
  // to fail for them.
  const struct {
    // Optionals are tested for presence before they are read, so a flag that was not given passes.
    // The remaining fields are checked with their defaults too, which must therefore stay within
    // these ranges.
    bool bad;
    const char* message;
  } refusals[] = {
      {cl.seconds && !(std::isfinite(*cl.seconds) && *cl.seconds >= 0), "flag --seconds: must be a non-negative number"},
      {cl.frames && *cl.frames < 1, "flag --frames: must be 1 or more"},
      {cl.level && *cl.level < 0, "flag --level: must be a level index, 0 or more"},
      {!(std::isfinite(cl.screenshotAt) && cl.screenshotAt >= 0), "flag --at: must be a non-negative number of seconds"},
      {!(std::isfinite(cl.recordFps) && cl.recordFps > 0), "flag --fps: must be a number above 0"},
      {cl.breakForce && !(*cl.breakForce >= 0), "flag --break-force: must be 0 or more"},
      {cl.statsEvery && !(std::isfinite(*cl.statsEvery) && *cl.statsEvery > 0), "flag --stats-every: must be a number of seconds above 0"},
      {cl.levels && *cl.levels < 1, "flag --levels: must be at least 1"},
      {cl.failures < 0, "flag --failures: must not be negative"},
      {cl.opponents < 1 || cl.opponents > 3, "flag --opponents: must be 1 to 3"},
  };
  // If several values are out of range, the earliest entry in the table supplies the message.
  for (const auto& r : refusals) {
    if (r.bad) {
      error = r.message;
      return std::nullopt;
    }
  }
  if (!cl.screenshotFile.empty() && !hasAt) cl.screenshotAt = 0.0;
  // A separate flag is needed because "--at 0" leaves the same value as the default; it is still
  // refused without a screenshot file.
  if (hasAt && cl.screenshotFile.empty()) {
    error = "flag --at needs --screenshot FILE";
    return std::nullopt;
  }
  return cl;
}

}  // namespace engine
