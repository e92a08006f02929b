/*
 * Answers the dependency check through the delayed queue, so the callback runs from a later Tick
 * and not inside the call itself.
 */
#include "engine/sdk/LocalAnalytics.h"

#include <stdexcept>

namespace engine {

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (settings_.dependencyCheckThrows) throw std::runtime_error("analytics dependency check could not be started");
  DependencyStatus status = settings_.dependencyStatus;
  queue_.Post(settings_.dependencyCheckSeconds, [done = std::move(done), status] {
    if (done) done(status);
  });
}

}  // namespace engine
