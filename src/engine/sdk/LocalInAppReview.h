#pragma once
#include "engine/sdk/InAppReview.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

// The store review on the desktop: each step completes after a delay with the error the settings
// inject. Whether a form would really show is, as on a phone, up to the store.
class LocalInAppReview : public InAppReview {
 public:
  explicit LocalInAppReview(const SdkSettings& settings) : settings_(settings.review) {}
  void Tick(double unscaledDt) { queue_.Tick(unscaledDt); }

  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewOperation>& request) override;
  int launches() const { return launches_; }

 private:
  std::shared_ptr<ReviewOperation> Step(ReviewErrorCode error);
  SdkSettings::Review settings_;
  MainThreadQueue queue_;
  int launches_ = 0;
};

}  // namespace engine
