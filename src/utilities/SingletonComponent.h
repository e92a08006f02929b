#pragma once
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Utilities {

// Base of scene components of which one instance exists in the process. The first one to wake
// becomes the instance; a later one destroys itself and reports the clash.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The cached instance, or nothing when none is alive.
  static T* Instance() { return Cache().Get(); }
  // As above, searching the scene for the first live T when nothing is cached.
  static T* Instance(const engine::Scene& scene) {
    if (!Cache()) Cache() = engine::Ref<T>(scene.FindObjectOfType<T>());
    return Cache().Get();
  }

 protected:
  // Components that override Awake call this first and stop when isDestroying() turns true.
  void Awake() override {
    if (!Cache()) {
      Cache() = engine::Ref<T>(scene().template FindObjectOfType<T>());
      if (!Cache()) Cache() = engine::Ref<T>(static_cast<T*>(this));
      return;
    }
    if (Cache().Get() != static_cast<T*>(this)) {
      scene().Destroy(*this);
      engine::Log::Exception("[SingletonComponent.Awake] exists singleton instance");
    }
  }

 private:
  static engine::Ref<T>& Cache() {
    static engine::Ref<T> instance;
    return instance;
  }
};

}  // namespace Utilities
