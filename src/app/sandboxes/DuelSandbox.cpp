// --sandbox duel [--opponents N] [--opponent TEMPLATE] [--autoplay] [--seed S]: the player's fighter
// against one to three opponents (copies of TEMPLATE, "Participants/Enemy" unless named) on the open
// arena, spawned and driven the way a level does it, until one side is dead. Prints who won, how long
// it took and how the bodies fared.
#include <cstdio>
#include <memory>
#include <string>

#include "DuelAutoplayBot.h"
#include "DuelScene.h"
#include "engine/app/Sandbox.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"

namespace {

using namespace engine;

class DuelSandbox : public Sandbox {
 public:
  bool Build(AppContext& context) override {
    std::string error;
    const std::string& opponent = context.options.opponent;
    Sandboxes::DuelReferee* referee = Sandboxes::BuildDuelScene(
        context.scene, context.options.opponents, error, opponent.empty() ? Sandboxes::kDefaultOpponentTemplate : opponent);
    if (!referee) {
      Log::Error("[DuelSandbox] " + error);
      return false;
    }
    referee_ = referee;
    bot_ = std::make_unique<Sandboxes::DuelAutoplayBot>(context.scene.EnsureSystem<Screen>(), [this] {
      Sandboxes::DuelReferee* r = referee_.Get();
      return r ? r->HeadingToNearestFoe() : Vector2::zero();
    });
    return true;
  }

  bool Finished() const override {
    const Sandboxes::DuelReferee* r = referee_.Get();
    // A moment after the result so the last blow shows in a recording.
    return r && r->Decided() && r->time().time() >= r->endedAt + 1.0f;
  }

  InputSource* AutoplayInput() override { return bot_.get(); }

  void Finish() override {
    if (const Sandboxes::DuelReferee* r = referee_.Get()) {
      std::printf("%s\n", r->Summary().c_str());
      std::fflush(stdout);
    }
  }

 private:
  Ref<Sandboxes::DuelReferee> referee_;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot_;
};

SandboxRegistry::Registrar registrar("duel", [] { return std::make_unique<DuelSandbox>(); });

}  // namespace
