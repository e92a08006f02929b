#pragma once
#include "services/AnalyticsBackend.h"

namespace Orvane::HyperCasual {

// An exchangeable analytics destination for the Analytics queue.
class IAnalyticsBackend {
 public:
  virtual ~IAnalyticsBackend() = default;
  virtual bool Initializing() const = 0;
  virtual bool Ready() const = 0;
  virtual void SendEvent(const AnalyticsBackend::Event& e) = 0;
  virtual void SendUserProperty(const AnalyticsBackend::UserProperty& p) = 0;
};

}  // namespace Orvane::HyperCasual
