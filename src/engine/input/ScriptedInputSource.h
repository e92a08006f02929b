#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

// Pointer events read from a text file (`--input-script FILE`), for repeatable runs without a
// player: one event per line, "<seconds> down|move|up <x> <y>", see SCRIPT_FORMAT.md.
class ScriptedInputSource : public InputSource {
 public:
  struct Step {
    double time = 0.0;  // seconds of unscaled time since start
    PointerEvent event;
    int line = 0;
  };

  // Returns nothing, with one line naming the file and the line in `error`, when the file
  // cannot be read or a line is malformed.
  static std::unique_ptr<ScriptedInputSource> Load(const std::string& path, std::string& error);
  // `name` is what error lines call the script (usually its path).
  static std::unique_ptr<ScriptedInputSource> Parse(std::string_view text, const std::string& name,
                                                    std::string& error);

  void Poll(double unscaledTime, std::vector<PointerEvent>& out) override;

  const std::vector<Step>& steps() const { return steps_; }
  // True once every event has been handed out.
  bool finished() const { return next_ >= steps_.size(); }

 private:
  explicit ScriptedInputSource(std::vector<Step> steps) : steps_(std::move(steps)) {}

  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace engine
