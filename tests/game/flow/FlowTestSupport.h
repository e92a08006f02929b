#pragma once
// Shared fixtures of the game-flow tests: a private data folder, a log recorder and a frame loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"

namespace flowtest {

// A fresh, empty data folder for the stored settings, removed afterwards.
struct DataDir {
  TestSupport::TempFolder folder{"flow"};
  std::filesystem::path path = folder.path();
  DataDir() { engine::DataFolder::SetOverride(path.string()); }
  ~DataDir() {
    engine::DataFolder::SetOverride("");
    engine::StoredSettings::Shared();  // closes the settings of the folder about to go
  }
  std::string Stored(const std::string& key) const { return engine::StoredSettings::Shared().GetString(key); }
  void Store(const std::string& key, const std::string& value) const {
    engine::StoredSettings::Shared().SetString(key, value);
    engine::StoredSettings::Shared().Save();
  }
};

// Every log line written while it lives.
struct LogRecorder {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::Event<engine::LogLevel, const std::string&>::Token token;
  LogRecorder() {
    engine::Log::SetEchoToStderr(false);
    token = engine::Log::OnMessage().Subscribe([this](engine::LogLevel l, const std::string& m) { lines.emplace_back(l, m); });
  }
  ~LogRecorder() {
    engine::Log::OnMessage().Unsubscribe(token);
    engine::Log::SetEchoToStderr(true);
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& [l, m] : lines) n += m == text;
    return n;
  }
  bool Contains(const std::string& part, engine::LogLevel level) const {
    for (auto& [l, m] : lines)
      if (l == level && m.find(part) != std::string::npos) return true;
    return false;
  }
  std::size_t IndexOf(const std::string& text) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].second == text) return i;
    return lines.size();
  }
};

inline std::filesystem::path ContentDir() { return CRUMBLE_CONTENT_DIR; }

// Runs frames of 1/60 s.
inline void RunFrames(engine::FrameLoop& loop, int frames) {
  for (int i = 0; i < frames; ++i) loop.RunFrame(1.0f / 60.0f);
}

}  // namespace flowtest
