#pragma once
#include "engine/core/Component.h"

namespace engine {

class LocalInAppReview;

// The store's review form as the desktop shows it: five stars and "Not now".
class LocalReviewCard : public Component {
 public:
  static constexpr int kSortingOrder = 20020;
  void Bind(LocalInAppReview& review);

 private:
  LocalInAppReview* review_ = nullptr;
};

}  // namespace engine
