#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

// Opponents' names from a names file: one name per line, the first comma-separated cell of each.
class NameReader : public engine::Component {
 public:
  // Authored: resource path of the names file (a .csv text asset).
  std::string _csvFile = "Names/EnemyNames";

  // A new list of num names (clamped to 0 .. the number of names) in a fresh random order.
  std::vector<std::string> PickNames(int num);

  // Splits a names file the way PickNames reads it.
  static std::vector<std::string> ParseNames(const std::string& text);

 private:
  void LoadNames();

  std::vector<std::string> _nameList;
};

}  // namespace Game
