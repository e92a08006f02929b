// --sandbox stage --gimmick NAME [--opponents N] [--opponent TEMPLATE] [--autoplay] [--seed S]:
// the duel scene with a stage gimmick in the ring (pit, damage, saw, bumper, conveyor, ice, wind,
// orbit, swing, or all of them), so each one can be watched and filmed on its own. Prints the
// duel's result with the gimmick's name and where the player ended up.
#include <cstdio>
#include <memory>
#include <string>

#include "DuelSandbox.h"
#include "StageGimmicks.h"
#include "game/fighters/Character.h"
#include "game/fighters/PlayerController.h"
#include "game/match/Level.h"

namespace {

using namespace engine;

constexpr const char* kDefaultGimmick = "saw";

class StageSandbox : public Sandboxes::DuelSandbox {
 protected:
  bool AddToRing(AppContext& context, std::string& error) override {
    gimmick_ = context.options.gimmick.empty() ? kDefaultGimmick : context.options.gimmick;
    return Sandboxes::PlaceStageGimmicks(context.scene, gimmick_, Sandboxes::DuelRingMiddle(context.options.opponents), error);
  }

  std::string SummaryLine(const Sandboxes::DuelReferee& referee) const override {
    const Game::Level* level = referee.level.Get();
    const Game::PlayerController* player = level ? level->GetPlayerController() : nullptr;
    const float x = player ? player->ControlCharacter()->SpinePosition().x : 0.0f;
    char head[128];
    std::snprintf(head, sizeof head, "stage: gimmick=%s player_x=%.2f ", gimmick_.c_str(), x);
    return head + referee.Summary();
  }

  const char* SceneName() const override { return "StageSandbox"; }

 private:
  std::string gimmick_;
};

SandboxRegistry::Registrar registrar("stage", [] { return std::make_unique<StageSandbox>(); });

}  // namespace
