// The game itself: the scene the program runs by default.
#include <memory>

#include "engine/app/Sandbox.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/Main.h"

namespace {

class GameScene : public engine::Sandbox {
 public:
  bool Build(engine::AppContext& context) override {
    Game::Main* main = Game::GameSceneBuilder::Build(context.scene);
    if (!main) return false;
    // The debug jump, taken before the first level loads.
    if (context.options.level) main->JumpLevel(*context.options.level);
    return true;
  }
};

engine::SandboxRegistry::Registrar reg("game", [] { return std::make_unique<GameScene>(); });

}  // namespace
