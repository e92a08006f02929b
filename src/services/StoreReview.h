#pragma once
#include <functional>

#include "engine/sequence/Sequence.h"

namespace engine {
class Component;
class Scene;
}  // namespace engine

namespace Orvane::HyperCasual {

// The one-time request for an app-store review, in the store's two asynchronous steps. The
// store decides whether a form really shows; the sequence ends either way.
class StoreReview {
 public:
  static engine::Sequence CoRequestReview(engine::Scene& scene, std::function<void()> onComplete = {});
  static void RequestReview(engine::Component& host, std::function<void()> onComplete);
};

}  // namespace Orvane::HyperCasual
