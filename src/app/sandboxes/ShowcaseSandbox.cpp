// The renderer's show scene (`crumbleduel --sandbox showcase`): everything the renderer draws,
// in one place, so anyone can see the engine work and the renderer can be measured.
#include <memory>
#include <string>

#include "ShowcaseScene.h"
#include "engine/app/Sandbox.h"
#include "engine/core/Log.h"

namespace {

class ShowcaseSandbox : public engine::Sandbox {
 public:
  bool Build(engine::AppContext& context) override {
    std::string error;
    if (!Showcase::BuildShowcaseScene(context.scene, context.contentRoot, {}, error)) {
      engine::Log::Error("[ShowcaseSandbox] " + error);
      return false;
    }
    return true;
  }
};

engine::SandboxRegistry::Registrar reg("showcase", [] { return std::make_unique<ShowcaseSandbox>(); });

}  // namespace
