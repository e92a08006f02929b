#include "game/flow/GameSceneBuilder.h"

#include "audio/SoundManager.h"
#include "audio/SoundWrapper.h"
#include "audio/VibrationManager.h"
#include "engine/assets/Assets.h"
#include "engine/camera/CameraBrain.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/CharacterTypes.h"
#include "game/fighters/FighterTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/flow/NameReader.h"
#include "game/match/MatchTypes.h"
#include "game/stage/StageTypes.h"
#include "ragdoll/RagdollTypes.h"
#include "services/AdService.h"
#include "services/HiddenCommand.h"
#include "services/ScalabilityAdWrapperLauncher.h"
#include "services/ServicesTypes.h"
#include "services/SystemService.h"
#include "ui/UIManager.h"
#include "ui/UITypes.h"
#include "utilities/ServiceLocator.h"
#include "utilities/UtilityTypes.h"
#include "voxel/VoxelTypes.h"

namespace Game {

namespace {
constexpr const char* kGameUiLayout = "UI/GameUI";
}

void GameSceneBuilder::RegisterContentTypes() {
  engine::RegisterEngineTypes();
  ActiveRagdoll::RegisterRagdollTypes();
  MeshVoxelization::RegisterVoxelTypes();
  Utilities::RegisterUtilityTypes();
  RegisterFighterTypes();
  RegisterCharacterTypes();
  Orvane::HyperCasual::RegisterServicesTypes();
  RegisterStageTypes();
  RegisterMatchTypes();
  RegisterFlowTypes();
  RegisterUITypes();
}

Main* GameSceneBuilder::Build(engine::Scene& scene) {
  RegisterContentTypes();
  auto presets = scene.EnsureSystem<engine::Assets>().LoadData<CharacterColoringPresetAsset>(COLORING_PRESETS_PATH);
  if (!presets) {
    engine::Log::Error("[GameSceneBuilder] cannot load the colouring presets " + std::string(COLORING_PRESETS_PATH));
    return nullptr;
  }
  // The screen's camera; each level's rig drives it through its virtual cameras.
  engine::GameObject& cameraObj = scene.CreateGameObject("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.AddComponent<engine::Camera>();
  auto& brain = cameraObj.AddComponent<engine::CameraBrain>();
  brain.defaultBlend = {engine::CameraBlendDefinition::Style::EaseInOut, 0.8f};
  // A level's battle camera takes over with a cut: gliding from the last level's result camera
  // showed the new level's still start with the player off the screen's edge.
  brain.customBlends.push_back({"*", "BattleCamera", {engine::CameraBlendDefinition::Style::Cut, 0.0f}});
  Main* main = nullptr;
  {
    // Every reference is set before the first component wakes; Main comes last so that it finds
    // the others awake.
    engine::Scene::CreationBatch batch(scene);
    auto& serviceObj = scene.CreateGameObject("SystemService");
    auto& systemService = serviceObj.AddComponent<Orvane::HyperCasual::SystemService>();
    systemService.adService = &serviceObj.AddComponent<Orvane::HyperCasual::AdService>();
    systemService.soundManager = &scene.CreateGameObject("SoundManager").AddComponent<Orvane::SoundManager>();
    // Testers open the debug menu by tapping the screen's thirds: bottom-left, centre, top-right,
    // top-left (1, 5, 9, 7).
    auto& tapCode = scene.CreateGameObject("HiddenCommand").AddComponent<Orvane::HyperCasual::HiddenCommand>();
    tapCode.password = "1597";
    systemService.hiddenCommand = &tapCode;
    systemService.debugMenuPrefab = "Orvane/Prefabs/DebugMenuCustom";

    // Starts the advertisement and attribution SDKs (and the banner) once the scene runs.
    scene.CreateGameObject("ScalabilityAdWrapperLauncher").AddComponent<Orvane::HyperCasual::ScalabilityAdWrapperLauncher>();

    auto& locator = scene.CreateGameObject("ServiceLocator").AddComponent<Utilities::ServiceLocator>();
    auto& levelManagerObj = scene.CreateGameObject("LevelManager");
    auto& levelManager = levelManagerObj.AddComponent<LevelManager>();
    levelManager._levelRoot = &scene.CreateGameObject("LevelRoot", &levelManagerObj.transform());
    // The screens come from their layout; without it the game still runs, with nothing drawn.
    UIManager* ui = nullptr;
    engine::Assets& assets = scene.EnsureSystem<engine::Assets>();
    if (engine::GameObject* layout = assets.Instantiate(kGameUiLayout)) ui = layout->GetComponent<UIManager>();
    if (!ui) {
      engine::Log::Error(std::string("[GameSceneBuilder] the UI layout ") + kGameUiLayout + " did not load: " + assets.lastError());
      ui = &scene.CreateGameObject("UIManager").AddComponent<UIManager>();
    }
    auto& names = scene.CreateGameObject("NameReader").AddComponent<NameReader>();
    auto& sound = scene.CreateGameObject("SoundWrapper").AddComponent<SoundWrapper>();
    auto& vibration = scene.CreateGameObject("VibrationManager").AddComponent<VibrationManager>();

    main = &scene.CreateGameObject("Main").AddComponent<Main>();
    main->_systemService = &systemService;
    main->_levelManager = &levelManager;
    main->_uiManager = ui;
    main->_serviceLocator = &locator;
    main->_nameReader = &names;
    main->_soundWrapper = &sound;
    main->_vibrationManager = &vibration;
    main->_characterColoringPresetAsset = presets.get();
    main->_coloringPresetsKeepAlive = presets;
  }
  return main->StartupFailed() ? nullptr : main;
}

}  // namespace Game
