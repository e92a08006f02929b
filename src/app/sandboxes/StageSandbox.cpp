// --sandbox stage --gimmick NAME [--opponents N] [--opponent TEMPLATE] [--autoplay] [--seed S]:
// the duel scene with a stage gimmick in the ring (pit, damage, saw, bumper, conveyor, ice, wind,
// orbit, swing, or all of them), so each one can be watched and filmed on its own. Prints the
// duel's result with the gimmick's name and where the player ended up.
#include <cstdio>
#include <memory>
#include <string>

#include "DuelAutoplayBot.h"
#include "DuelScene.h"
#include "StageGimmicks.h"
#include "engine/app/Sandbox.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "game/fighters/Character.h"
#include "game/fighters/PlayerController.h"
#include "game/match/Level.h"

namespace {

using namespace engine;

constexpr const char* kDefaultGimmick = "saw";

class StageSandbox : public Sandbox {
 public:
  bool Build(AppContext& context) override {
    std::string error;
    const std::string& opponent = context.options.opponent;
    gimmick_ = context.options.gimmick.empty() ? kDefaultGimmick : context.options.gimmick;
    Sandboxes::DuelReferee* referee = Sandboxes::BuildDuelScene(
        context.scene, context.options.opponents, error, opponent.empty() ? Sandboxes::kDefaultOpponentTemplate : opponent);
    if (!referee || !Sandboxes::PlaceStageGimmicks(context.scene, gimmick_, Sandboxes::DuelRingMiddle(context.options.opponents), error)) {
      Log::Error("[StageSandbox] " + error);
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
    return r && r->Decided() && r->time().time() >= r->endedAt + 1.0f;
  }

  InputSource* AutoplayInput() override { return bot_.get(); }

  void Finish() override {
    const Sandboxes::DuelReferee* r = referee_.Get();
    if (!r) return;
    const Game::Level* level = r->level.Get();
    const Game::PlayerController* player = level ? level->GetPlayerController() : nullptr;
    const float x = player ? player->ControlCharacter()->SpinePosition().x : 0.0f;
    std::printf("stage: gimmick=%s player_x=%.2f %s\n", gimmick_.c_str(), x, r->Summary().c_str());
    std::fflush(stdout);
  }

 private:
  std::string gimmick_;
  Ref<Sandboxes::DuelReferee> referee_;
  std::unique_ptr<Sandboxes::DuelAutoplayBot> bot_;
};

SandboxRegistry::Registrar registrar("stage", [] { return std::make_unique<StageSandbox>(); });

}  // namespace
