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
  // Headless runs have nobody to answer the form, so it goes away after a step's time; with a
  // window the form stays until the player answers it.
  void SetClosesItself(bool closes) { closesItself_ = closes; }

  // The review form of a launched flow is on screen.
  bool IsShowingForm() const { return static_cast<bool>(form_); }
  // The player answered the form (with stars, or not now); the launch then completes.
  void AnswerForm(int stars);
  int lastStars() const { return lastStars_; }

  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewOperation>& request) override;
  int launches() const { return launches_; }

 private:
  std::shared_ptr<ReviewOperation> Step(ReviewErrorCode error);
  SdkSettings::Review settings_;
  MainThreadQueue queue_;
  int launches_ = 0;
  int lastStars_ = 0;
  bool closesItself_ = true;
  std::shared_ptr<ReviewOperation> form_;
};

}  // namespace engine
