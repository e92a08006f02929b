/*
 * Runs the store's review request as a sequence that waits frame by frame for two operations. The
 * first obtains a request, and the second launches the form with it. Errors are logged rather than
 * thrown, and the completion callback follows in either case.
 */
#include "services/StoreReview.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sdk/InAppReview.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/sequence/SequenceWaits.h"

namespace Orvane::HyperCasual {

using engine::Log;

engine::Sequence StoreReview::CoRequestReview(engine::Scene& scene, std::function<void()> onComplete) {
  engine::InAppReview& review = scene.EnsureSystem<engine::SdkServices>().review();
  std::shared_ptr<engine::ReviewOperation> request = review.RequestReviewFlow();
  while (!request->IsDone()) co_await engine::NextFrame{};
  Log::Info("CoAndroidReview: RequestReviewFlow()");
  if (request->Error() != engine::ReviewErrorCode::NoError) {
    Log::Error(std::string("RequestReviewFlow Error: ") + engine::ReviewErrorCodeName(request->Error()));
  } else {
    // The launch takes the finished request object, so it can happen only after the first step
    // succeeded.
    std::shared_ptr<engine::ReviewOperation> launch = review.LaunchReviewFlow(request);
    Log::Info("CoAndroidReview: LauncheReviewFlow()");
    while (!launch->IsDone()) co_await engine::NextFrame{};
    if (launch->Error() != engine::ReviewErrorCode::NoError)
      Log::Error(std::string("LaunchReviewFlow Error: ") + engine::ReviewErrorCodeName(launch->Error()));
    // Written after a failed launch as well, then with the name of the error.
    Log::Info(std::string("CoAndroidReview end : ") + engine::ReviewErrorCodeName(launch->Error()));
  }
  // Reached after errors too, so a caller waiting for it is not left hanging.
  if (onComplete) onComplete();
}

void StoreReview::RequestReview(engine::Component& host, std::function<void()> onComplete) {
  engine::StartSequence(host, CoRequestReview(host.scene(), std::move(onComplete)));
}

}  // namespace Orvane::HyperCasual
