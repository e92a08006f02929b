#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DebugLine.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// Coloured world-space line segments drawn over the scene (collider outlines, contacts). Each
// producer replaces its own channel's list whenever it has a new one.
class DebugDraw : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  bool enabled = true;

  void SetLines(std::string_view channel, std::vector<DebugLine> lines) { channels_[std::string(channel)] = std::move(lines); }
  void ClearChannel(std::string_view channel) { channels_.erase(std::string(channel)); }
  const std::map<std::string, std::vector<DebugLine>>& channels() const { return channels_; }

 private:
  std::map<std::string, std::vector<DebugLine>> channels_;
};

}  // namespace engine
