#include "game/flow/NameReader.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace Game {

std::vector<std::string> NameReader::ParseNames(const std::string& text) {
  // Every line feed ends a line, so a trailing one yields a last, empty name; carriage returns
  // stay part of the names.
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    names.push_back(line.substr(0, line.find(',')));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

void NameReader::LoadNames() {
  auto text = scene().EnsureSystem<engine::Assets>().LoadText(_csvFile, ".csv");
  if (!text) {
    engine::Log::Error("[NameReader] no names file at " + _csvFile);
    return;
  }
  _nameList = ParseNames(*text);
}

std::vector<std::string> NameReader::PickNames(int num) {
  if (_nameList.empty()) LoadNames();
  // Each pick draws its own order from a generator seeded from the game's random source, so a
  // seeded run picks the same names.
  std::mt19937 generator(static_cast<std::uint32_t>(engine::Random::NextU64()));
  std::vector<std::pair<std::uint32_t, const std::string*>> keyed;
  keyed.reserve(_nameList.size());
  for (const std::string& name : _nameList) keyed.emplace_back(generator(), &name);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t n = static_cast<std::size_t>(std::clamp(num, 0, static_cast<int>(_nameList.size())));
  std::vector<std::string> picked;
  picked.reserve(n);
  for (std::size_t i = 0; i < n; ++i) picked.push_back(*keyed[i].second);
  return picked;
}

}  // namespace Game
