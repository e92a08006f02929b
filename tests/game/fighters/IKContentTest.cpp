/*
 * Loads a fighter template from text and checks that names, object references and the path of a
 * swing style end up in the fields of the arm rig and the IK component. The style is read from a
 * JSON file in a scratch folder that serves as the resource root, so both the folder and the type
 * registration come before the first template. A second template with an unknown style must fail
 * as a whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TempFolder.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Scene.h"
#include "game/fighters/FighterTypes.h"
#include "game/fighters/IKTargetController.h"
#include "utilities/HumanoidIKController.h"
#include "utilities/UtilityTypes.h"

namespace {

namespace fs = std::filesystem;

// An arm rig and a humanoid IK feed as a fighter template states them, with a swing style file.
TEST(IKContent, RigsAndSwingStylesAreAuthoredByNameAndPath) {
  engine::RegisterEngineTypes();
  Utilities::RegisterUtilityTypes();
  Game::RegisterFighterTypes();
  TestSupport::TempFolder temp("ik-content");
  const fs::path& root = temp.path();
  fs::create_directories(root / "Swings");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // assets look for it.
  std::ofstream(root / "Swings" / "Flail.json")
      << R"({"NeedsUpdateAlways": true, "FromYawAngle": 45, "ToYawAngle": -45, "ChaseMultiplier": 0.25,
            "Period": 0.6, "MoveArmRateMultiplier": [1, 0.5, 0]})";
  engine::Scene scene;
  engine::Assets& assets = scene.EnsureSystem<engine::Assets>();
  assets.SetRoot(root);
  // References are written as paths from the template's root, even inside the component that sits
  // on RightArmIK itself. The IK component names an object that only appears later in the text, so
  // references cannot depend on the order of the objects.
  engine::GameObject* fighter = assets.InstantiateFromText(R"({
    "name": "Fighter",
    "components": [
      {"type": "engine::Animator"},
      {"type": "Utilities::HumanoidIKController", "fields": {"_ikControlInfos": [
        {"AvatorIKGoal": "RightHand", "IKGoalTarget": {"ref": "RightArmIK/Target"}, "PositionWeight": 1, "RotationWeight": 0.5}]}}],
    "children": [{"name": "RightArmIK",
      "components": [{"type": "Game::IKTargetController", "fields": {
        "_avatarIKGoal": "RightHand", "_chaseSource": {"ref": "RightArmIK/Source"}, "_chaseTarget": {"ref": "RightArmIK/Target"},
        "_armRange": 3, "_ikTargetMoveBehaviourAsset": "Swings/Flail"}}],
      "children": [{"name": "Source"}, {"name": "Target"}]}]})",
                                                           "fighter");
  // Later lines dereference the result, so a failed load stops here and prints the loader's
  // reason.
  ASSERT_NE(fighter, nullptr) << assets.lastError();
  auto* rig = fighter->GetComponentInChildren<Game::IKTargetController>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->AvatarIKGoal(), engine::AvatarIKGoal::RightHand);
  EXPECT_EQ(rig->ChaseTarget(), fighter->transform().Find("RightArmIK/Target"));
  EXPECT_FLOAT_EQ(rig->_armRange, 3.0f);
  ASSERT_NE(rig->_ikTargetMoveBehaviourAsset, nullptr);
  EXPECT_TRUE(rig->_ikTargetMoveBehaviourAsset->NeedsUpdateAlways);
  EXPECT_FLOAT_EQ(rig->_ikTargetMoveBehaviourAsset->ChaseMultiplier, 0.25f);
  EXPECT_FLOAT_EQ(rig->_ikTargetMoveBehaviourAsset->FromPitchAngle, 180.0f);  // unstated: the default
  EXPECT_EQ(rig->_ikTargetMoveBehaviourAsset->MoveArmRateMultiplier, (engine::Vector3{1, 0.5f, 0}));

  auto* ik = fighter->GetComponent<Utilities::HumanoidIKController>();
  ASSERT_EQ(ik->_ikControlInfos.size(), 1u);
  // The hand's IK goal and the rig's chase target are the same object, which is what makes the
  // hand follow the rig.
  EXPECT_EQ(ik->_ikControlInfos[0].IKGoalTarget.Get(), &rig->ChaseTarget()->gameObject());
  EXPECT_FLOAT_EQ(ik->_ikControlInfos[0].RotationWeight, 0.5f);

  // A swing style that is not there fails the template, naming the field: no rig quietly
  // without its swing.
  engine::GameObject* broken = assets.InstantiateFromText(
      R"({"name": "Rig", "components": [{"type": "Game::IKTargetController", "fields": {"_ikTargetMoveBehaviourAsset": "Swings/None"}}]})",
      "rig");
  EXPECT_EQ(broken, nullptr);
  // The message starts with the "rig" label passed to the loader, then gives component index, type
  // and field, so an author can find the faulty line.
  EXPECT_NE(assets.lastError().find("rig: components[0](Game::IKTargetController)._ikTargetMoveBehaviourAsset: resource 'Swings/None' not found"),
            std::string::npos)
      << assets.lastError();
  fs::remove_all(root);
}

}  // namespace
