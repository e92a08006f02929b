#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Reads every file below a content root the way the game reads it and reports each fault on one
// line, "<file>: <field>: <what is wrong>". Templates (JSON documents with "components",
// "children" or "template") are each built into a scratch scene of their own, so every component
// type, field, layer, object reference and resource path they name is read and woken as in play;
// every other file goes to the loader its module registered (ContentLoaders), and a file that no
// loader claims is a fault too. Errors logged while a file is read count as its faults.
class ContentCheck {
 public:
  struct Report {
    int files = 0;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
  };
  static Report Run(const std::filesystem::path& root);
};

}  // namespace engine
