/*
 * Plays the two steps of a store review with operations that the caller polls. A request, and a
 * launch that fails or closes itself, complete from the queue after the step's delay. A launch
 * that puts up a form stays open until AnswerForm marks it done.
 */
#include "engine/sdk/LocalInAppReview.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

class LocalOperation : public ReviewOperation {
 public:
  bool IsDone() const override { return done; }
  ReviewErrorCode Error() const override { return error; }
  bool done = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
};

}  // namespace

std::shared_ptr<ReviewOperation> LocalInAppReview::Step(ReviewErrorCode error) {
  auto op = std::make_shared<LocalOperation>();
  // The queued call shares ownership of the operation, so it can be completed even if the caller
  // has dropped it.
  queue_.Post(settings_.stepSeconds, [op, error] {
    op->error = error;
    op->done = true;
  });
  return op;
}

std::shared_ptr<ReviewOperation> LocalInAppReview::RequestReviewFlow() { return Step(settings_.requestError); }

std::shared_ptr<ReviewOperation> LocalInAppReview::LaunchReviewFlow(const std::shared_ptr<ReviewOperation>& request) {
  // A launch needs a finished request without an error; a refused one is not counted in launches_.
  if (!request || !request->IsDone() || request->Error() != ReviewErrorCode::NoError) return Step(ReviewErrorCode::ErrorInvalidRequest);
  if (settings_.launchError != ReviewErrorCode::NoError || closesItself_) {
    if (settings_.launchError == ReviewErrorCode::NoError) ++launches_;
    return Step(settings_.launchError);
  }
  ++launches_;
  Log::Info("[LocalInAppReview] review form offered");
  auto op = std::make_shared<LocalOperation>();
  // The caller and form_ hold the same operation, so AnswerForm completes the very one being
  // polled.
  form_ = op;
  return op;
}

void LocalInAppReview::AnswerForm(int stars) {
  if (!form_) return;
  lastStars_ = stars;
  Log::Info(Str("[LocalInAppReview] review form answered: ", stars, " stars"));
  static_cast<LocalOperation&>(*form_).done = true;
  form_.reset();
}

}  // namespace engine
