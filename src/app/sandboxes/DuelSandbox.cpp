/*
 * Offers the duel as a scene that can be chosen by name. Build creates the level with its referee
 * and then the bot; Finished and Finish afterwards only read that referee. Without one, Finished
 * stays false and Finish prints nothing.
 */
#include "DuelSandbox.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"

namespace Sandboxes {

using namespace engine;

bool DuelSandbox::Build(AppContext& context) {
  std::string error;
  const std::string& opponent = context.options.opponent;
  DuelReferee* referee =
      BuildDuelScene(context.scene, context.options.opponents, error, opponent.empty() ? kDefaultOpponentTemplate : opponent);
  if (!referee || !AddToRing(context, error)) {
    Log::Error(std::string("[") + SceneName() + "] " + error);
    return false;
  }
  referee_ = referee;
  // The referee is looked up on every call, so once it is gone the bot simply gets no direction.
  bot_ = std::make_unique<DuelAutoplayBot>(context.scene.EnsureSystem<Screen>(), [this] {
    DuelReferee* r = referee_.Get();
    return r ? r->HeadingToNearestFoe() : Vector2::zero();
  });
  return true;
}

bool DuelSandbox::Finished() const {
  // A duel decided at 30 s of game time finishes at 31 s.
  const DuelReferee* r = referee_.Get();
  // A moment after the result so the last blow shows in a recording.
  return r && r->Decided() && r->time().time() >= r->endedAt + 1.0f;
}

void DuelSandbox::Finish() {
  if (const DuelReferee* r = referee_.Get()) {
    std::printf("%s\n", SummaryLine(*r).c_str());
    std::fflush(stdout);
  }
}

namespace {
SandboxRegistry::Registrar registrar("duel", [] { return std::make_unique<DuelSandbox>(); });
}  // namespace

}  // namespace Sandboxes
