// The game itself: the scene the program runs by default.
#include <memory>

#include "ArenaStage.h"
#include "engine/app/Sandbox.h"
#include "engine/math/Vector.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/Main.h"

namespace {

class GameScene : public engine::Sandbox {
 public:
  bool Build(engine::AppContext& context) override {
    Game::Main* main = Game::GameSceneBuilder::Build(context.scene);
    if (!main) return false;
    // Until the levels bring their own stages and camera rigs, the game plays on the
    // development arena, seen from the side.
    Sandboxes::BuildArenaStage(context.scene, 40.0f);
    Sandboxes::AddSideCamera(context.scene, {0, 1.0f, 0}, 6.0f);
    // The debug jump, taken before the first level loads.
    if (context.options.level) main->JumpLevel(*context.options.level);
    return true;
  }
};

engine::SandboxRegistry::Registrar reg("game", [] { return std::make_unique<GameScene>(); });

}  // namespace
