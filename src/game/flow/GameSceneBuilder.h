#pragma once

namespace engine {
class Scene;
}

namespace Game {

class Main;

// Lays out the game's scene: the service hub with its ad service and sound manager, the service
// locator, the level manager with its level root, the UI manager, the names reader, the sound
// and vibration front ends and, last, Main wired to all of them.
class GameSceneBuilder {
 public:
  static constexpr const char* COLORING_PRESETS_PATH = "Participants/Colorings/CharacterColoringPresets";

  // Registers every type the game's content names, from the engine's components up to the
  // game's own (registering twice does nothing).
  static void RegisterContentTypes();
  // Registers the content types the scene needs, builds it and lets it wake. Returns Main, or
  // nothing when the game could not start (the reason is logged).
  static Main* Build(engine::Scene& scene);
};

}  // namespace Game
