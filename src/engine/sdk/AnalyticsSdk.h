#pragma once
#include <functional>
#include <string>

#include "engine/sdk/SdkValue.h"

namespace engine {

enum class DependencyStatus { Available = 0, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableUpdating, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

// The analytics SDK: a dependency check that completes later, events with typed parameters and
// user properties.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  static constexpr const char* EventAppOpen = "app_open";
  static constexpr const char* EventLevelStart = "level_start";
  static constexpr const char* EventLevelEnd = "level_end";
  static constexpr const char* ParameterLevelName = "level_name";
  static constexpr const char* ParameterIndex = "index";

  // `done` runs on the main thread in a later frame. Throws std::runtime_error when the check
  // cannot even be started.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  virtual void LogEvent(const std::string& name, const SdkParameters& parameters) = 0;
  virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
};

}  // namespace engine
