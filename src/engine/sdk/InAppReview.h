#pragma once
#include <memory>
#include <string>

namespace engine {

enum class ReviewErrorCode { NoError = 0, ErrorUnknown, ErrorNetwork, ErrorPlayStoreNotFound, ErrorInvalidRequest, ErrorInternal };
const char* ReviewErrorCodeName(ReviewErrorCode code);

// One asynchronous step of the review flow; polled each frame until done.
class ReviewOperation {
 public:
  virtual ~ReviewOperation() = default;
  virtual bool IsDone() const = 0;
  virtual ReviewErrorCode Error() const = 0;
};

// The app store's in-app review: request a flow, then launch it with what the request gave.
class InAppReview {
 public:
  virtual ~InAppReview() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewOperation>& request) = 0;
};

}  // namespace engine
