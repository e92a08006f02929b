// The armed opponents of the content folder and the designers' weapon table: each opponent comes
// up with its weapons on the hands it names and its hands swinging the way its weapons want.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "FighterTestScene.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/Constants.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/IKTargetController.h"
#include "game/fighters/IKTargetMoveBehaviourAsset.h"
#include "game/fighters/WeaponBase.h"
#include "game/fighters/WeaponNaked.h"
#include "game/fighters/WeaponPresetAsset.h"
#include "game/fighters/WeaponShield.h"
#include "game/fighters/WeaponSpear.h"
#include "game/fighters/WeaponSword.h"
#include "utilities/HumanoidIKController.h"
#include "voxel/DestructibleVoxelBodyMount.h"

namespace FighterTest {

using Game::Constants;
using Game::IKTargetMoveBehaviourAsset;
using Game::WeaponBase;
using MeshVoxelization::WeaponAnchorTypes;
using WeaponTypes = Constants::WeaponTypes;

// Which weapon class each kind of the table is built from.
bool IsOfKind(const WeaponBase& w, WeaponTypes kind) {
  // Shield and NeedleShield are one class, so this check cannot tell them apart; in the opponents'
  // test it is the swing that does. None matches no weapon. There is no default label, so a
  // compiler that warns about unhandled enumerators can point here when a kind is added.
  switch (kind) {
    case WeaponTypes::Naked: return dynamic_cast<const Game::WeaponNaked*>(&w) != nullptr;
    case WeaponTypes::Sword: return dynamic_cast<const Game::WeaponSword*>(&w) != nullptr;
    case WeaponTypes::Shield:
    case WeaponTypes::NeedleShield: return dynamic_cast<const Game::WeaponShield*>(&w) != nullptr;
    case WeaponTypes::Spear: return dynamic_cast<const Game::WeaponSpear*>(&w) != nullptr;
    case WeaponTypes::None: break;
  }
  return false;
}

class WeaponVariantsTest : public FighterTestScene {
 protected:
  void SetUp() override {
    FighterTestScene::SetUp();
    assets().SetRoot(CRUMBLE_CONTENT_DIR);
  }
  // EnsureSystem hands back the scene's own Assets, so the root set in SetUp holds for the loads
  // that follow.
  Assets& assets() { return scene_.EnsureSystem<Assets>(); }
  // The result is compared by pointer with what a rig holds, which works only while repeated loads
  // of one path share one object.
  std::shared_ptr<const IKTargetMoveBehaviourAsset> Swing(const std::string& name) {
    return assets().LoadData<IKTargetMoveBehaviourAsset>("Participants/ArmSwings/" + name);
  }
};

// Each opponent is brought up as a whole: instantiate it, check that its body is built, hand over
// the head bone, then Initialize. Weapons and rigs are looked at only after that, first the chest
// and then each hand.
TEST_F(WeaponVariantsTest, EveryArmedOpponentHoldsItsWeaponsInItsHandsAndSwingsThemItsOwnWay) {
  auto presets = assets().LoadData<Game::CharacterColoringPresetAsset>("Participants/Colorings/CharacterColoringPresets");
  ASSERT_NE(presets, nullptr) << assets().lastError();
  const Game::CharacterColoringPreset& preset = *presets->GetCharacterColoringPreset(Constants::CharacterColorings::Red);
  // The weapon a hand must hold and the name of its swing, without the folder that Swing puts in
  // front.
  struct Hand {
    WeaponTypes weapon;
    const char* swing;
  };
  struct Case {
    const char* path;
    Hand left, right;
  } cases[] = {
      {"Participants/Enemy_Sword", {WeaponTypes::Sword, "LeftSwordSwing"}, {WeaponTypes::Naked, "RightArmSwing"}},
      {"Participants/Enemy_Spear", {WeaponTypes::Spear, "LeftSpearThrust"}, {WeaponTypes::Naked, "RightArmSwing"}},
      {"Participants/Enemy_Shield", {WeaponTypes::Shield, "LeftShieldGuard"}, {WeaponTypes::Naked, "RightArmSwing"}},
      {"Participants/Enemy_NeedleShield", {WeaponTypes::NeedleShield, "LeftShieldBash"}, {WeaponTypes::Naked, "RightArmSwing"}},
  };
  for (const Case& c : cases) {
    GameObject* obj = assets().Instantiate(c.path);
    ASSERT_NE(obj, nullptr) << c.path << ": " << assets().lastError();
    auto* controller = obj->GetComponent<Game::EnemyAIController>();
    ASSERT_NE(controller, nullptr) << c.path;
    Game::Character* character = controller->ControlCharacter();
    ASSERT_NE(character, nullptr) << c.path;
    auto* mount = obj->GetComponentInChildren<MeshVoxelization::DestructibleVoxelBodyMount>();
    ASSERT_TRUE(mount && mount->IsBuilt()) << c.path;
    // The bone comes from the built body, so this follows the IsBuilt check, and it is in place
    // before Initialize runs.
    character->_headVoxelBone = mount->HeadBone();
    controller->Initialize(1.0f, 1.0f, preset, c.path);
    ASSERT_TRUE(character->IsInitialized()) << c.path;

    ASSERT_EQ(character->Weapons().size(), 3u) << c.path << ": one weapon per hand and the chest, nothing elsewhere";
    const MeshVoxelization::WeaponAnchorInfo* spine = mount->Body()->GetWeaponAnchorInfo(WeaponAnchorTypes::Spine);
    ASSERT_TRUE(spine && spine->TargetTransform) << c.path;
    // A weapon counts here only if it hangs directly from the spine anchor and is also of the
    // Naked kind.
    int onChest = 0;
    for (const auto& ref : character->Weapons())
      if (ref->transform().parent() == &spine->TargetTransform->transform() && IsOfKind(*ref.Get(), WeaponTypes::Naked)) ++onChest;
    EXPECT_EQ(onChest, 1) << c.path << ": the chest grinds in a clinch like every fighter's";
    const struct {
      WeaponAnchorTypes anchor;
      const Hand& hand;
      Game::IKTargetController* rig;
    } hands[] = {{WeaponAnchorTypes::LeftHand, c.left, character->_leftHandIKTargetController.Get()},
                 {WeaponAnchorTypes::RightHand, c.right, character->_rightHandIKTargetController.Get()}};
    for (const auto& h : hands) {
      // A missing anchor entry and an entry without an object both end up as null, so one
      // assertion covers them.
      const MeshVoxelization::WeaponAnchorInfo* anchorInfo = mount->Body()->GetWeaponAnchorInfo(h.anchor);
      const GameObject* anchor = anchorInfo ? anchorInfo->TargetTransform.Get() : nullptr;
      ASSERT_NE(anchor, nullptr) << c.path;
      // With one weapon on each hand and one on the chest, the total of three is used up, so none
      // can hang elsewhere.
      int held = 0;
      for (const auto& ref : character->Weapons())
        if (ref->transform().parent() == &anchor->transform()) {
          ++held;
          EXPECT_TRUE(IsOfKind(*ref.Get(), h.hand.weapon)) << c.path << " " << anchor->name() << " holds " << ref->gameObject().name();
          EXPECT_TRUE(ref->CanAttack()) << c.path;
        }
      EXPECT_EQ(held, 1) << c.path << " " << anchor->name();
      ASSERT_NE(h.rig, nullptr) << c.path;
      auto expected = Swing(h.hand.swing);
      ASSERT_NE(expected, nullptr) << h.hand.swing << ": " << assets().lastError();
      EXPECT_EQ(h.rig->_ikTargetMoveBehaviourAsset, expected) << c.path << " " << anchor->name() << " should swing " << h.hand.swing;
      // A held weapon keeps facing forward: that hand's IK takes the rig's rotation; a fist keeps the animation's.
      const auto& infos = character->_humanoidIKController->_ikControlInfos;
      // The IK entry is found by its goal and not by its place in the list. Reaching the end means
      // the hand has no entry, and the assertion stops before info is dereferenced.
      auto info = std::find_if(infos.begin(), infos.end(), [&](const auto& i) { return i.AvatorIKGoal == h.rig->AvatarIKGoal(); });
      ASSERT_NE(info, infos.end()) << c.path;
      // For Enemy_Sword that is 1 on the left hand and 0 on the right.
      EXPECT_FLOAT_EQ(info->RotationWeight, h.hand.weapon == WeaponTypes::Naked ? 0.0f : 1.0f) << c.path << " " << anchor->name();
    }
    // Removed before the next opponent is instantiated, so no two of them share the scene.
    scene_.DestroyImmediate(*obj);
  }
}

// Walks the table once: each row's template must build a weapon of the row's kind, and both of its
// swing paths must load. The kinds seen are gathered on the way and compared with the full set at
// the end.
TEST_F(WeaponVariantsTest, ThePresetTableNamesEveryWeaponKindWithItsTemplateAndTwoSwings) {
  auto table = assets().LoadData<Game::WeaponPresetAsset>("Participants/Weapons/WeaponPresets");
  ASSERT_NE(table, nullptr) << assets().lastError();
  std::set<WeaponTypes> listed;
  for (const Game::WeaponPreset& p : table->WeaponPresets()) {
    // A scoped enum does not convert to a number by itself, so it is cast for use in the messages.
    const auto kind = static_cast<int>(p.WeaponType);
    // insert reports false when the kind is already in the set, which is how a repeated row shows.
    EXPECT_TRUE(listed.insert(p.WeaponType).second) << "kind " << kind << " is listed twice";
    GameObject* weapon = assets().Instantiate(p.WeaponBase);
    ASSERT_NE(weapon, nullptr) << p.WeaponBase << ": " << assets().lastError();
    const WeaponBase* w = weapon->GetComponent<WeaponBase>();
    ASSERT_NE(w, nullptr) << p.WeaponBase;
    EXPECT_TRUE(IsOfKind(*w, p.WeaponType)) << p.WeaponBase << " is not of kind " << kind;
    for (const std::string& swing : {p._leftHandIKTargetMoveBehaviourAsset, p._rightHandIKTargetMoveBehaviourAsset})
      EXPECT_NE(assets().LoadData<IKTargetMoveBehaviourAsset>(swing), nullptr) << swing << ": " << assets().lastError();
    scene_.DestroyImmediate(*weapon);
  }
  const std::set<WeaponTypes> every{WeaponTypes::Naked, WeaponTypes::Sword, WeaponTypes::Shield, WeaponTypes::NeedleShield,
                                    WeaponTypes::Spear};
  // Equal sets mean that no kind is absent and also that None is not listed.
  EXPECT_EQ(listed, every);
}

}  // namespace FighterTest
