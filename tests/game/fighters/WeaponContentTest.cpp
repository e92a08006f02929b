// The weapon and hit particle templates in the content folder, mounted on a hand-built fighter.
#include "FighterTestScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/WeaponBase.h"
#include "game/fighters/WeaponNaked.h"
#include "game/fighters/WeaponShield.h"
#include "game/fighters/WeaponSpear.h"
#include "game/fighters/WeaponSword.h"

namespace FighterTest {

using Game::WeaponBase;

class WeaponContentTest : public FighterTestScene {
 protected:
  void SetUp() override {
    FighterTestScene::SetUp();
    scene_.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  }
  // Counts systems that hold at least one live particle, not systems that are merely playing. One
  // that has just been started counts only once it has emitted, so the test steps the scene
  // between a hit and the count.
  static int PlayingParticles(Scene& scene) {
    int n = 0;
    for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>(true)) n += p->particleCount() > 0 ? 1 : 0;
    return n;
  }
};

TEST_F(WeaponContentTest, EveryWeaponTemplateMountsOnTheHandAndHitsWithEachOfItsColliders) {
  // The kind check is a plain function pointer, which a lambda without captures converts to. The
  // last number is how many colliders of the weapon must report hits.
  struct Case {
    const char* path;
    bool (*isKind)(WeaponBase*);
    std::size_t colliders;
  } cases[] = {
      {"Participants/Weapons/Fists", [](WeaponBase* w) { return dynamic_cast<Game::WeaponNaked*>(w) != nullptr; }, 1},
      {"Participants/Weapons/Sword", [](WeaponBase* w) { return dynamic_cast<Game::WeaponSword*>(w) != nullptr; }, 1},
      {"Participants/Weapons/Spear", [](WeaponBase* w) { return dynamic_cast<Game::WeaponSpear*>(w) != nullptr; }, 2},
      {"Participants/Weapons/Shield", [](WeaponBase* w) { return dynamic_cast<Game::WeaponShield*>(w) != nullptr; }, 1},
      {"Participants/Weapons/NeedleShield", [](WeaponBase* w) { return dynamic_cast<Game::WeaponShield*>(w) != nullptr; }, 2},
      {"Participants/Weapons/Chest", [](WeaponBase* w) { return dynamic_cast<Game::WeaponNaked*>(w) != nullptr; }, 1},
  };
  // Both fighters are made anew for each template and destroyed at the end of the round, so damage
  // and colliders of one weapon do not carry over to the next.
  for (const Case& c : cases) {
    Fighter a = MakeFighter("Attacker", {}, {c.path});
    Fighter b = MakeFighter("Victim", {5, 0, 0});
    Initialize(a);
    Initialize(b);
    ASSERT_EQ(a.character->Weapons().size(), 1u) << c.path;
    WeaponBase* weapon = a.character->Weapons()[0].Get();
    EXPECT_TRUE(c.isKind(weapon)) << c.path;
    EXPECT_EQ(weapon->ConstraintJoint(), a.handJoint) << c.path;
    EXPECT_NE(weapon->MoveAnchor(), nullptr) << c.path;
    ASSERT_EQ(weapon->_collisionEventHandlersBroadcasts.size(), c.colliders) << c.path;
    a.character->Move({1, 0, 0});
    float before = b.torso[0]->HitPoint();
    for (auto& broadcast : weapon->_collisionEventHandlersBroadcasts) {
      ASSERT_NE(broadcast->TargetCollider(), nullptr) << c.path;
      // Weapons meet bodies, blocks, the stage and each other, never the flying debris; a solid
      // one weighs what its template says, on top of the hand that holds it.
      const engine::Collider& hitting = *broadcast->TargetCollider();
      EXPECT_EQ(hitting.gameObject().layer(), engine::Physics::NameToLayer(scene_, "Weapon")) << c.path;
      if (!hitting.isTrigger()) {
        EXPECT_GT(hitting.mass(), 0.0f) << c.path;
      }
      // The contact is reported by hand: the victim stands 5 units away, and no step runs in
      // between, so the damage comes from these calls and not from the simulation.
      broadcast->OnTriggerEnter(*b.torso[0]->Collider());
    }
    // Each collider deals the full damage on its own, even to the piece just hit: the spear's two
    // take off twice the value.
    EXPECT_FLOAT_EQ(before - b.torso[0]->HitPoint(), weapon->AttackingDamageValue() * static_cast<float>(c.colliders)) << c.path;
    scene_.DestroyImmediate(a.character->gameObject());
    scene_.DestroyImmediate(b.character->gameObject());
  }
}

TEST_F(WeaponContentTest, AHitPlaysOneParticleOfTheFightersPoolAndTheWeaponCanPlayItsOwn) {
  Fighter a = MakeFighter("Attacker", {}, {"Participants/Weapons/Sword"});
  Fighter b = MakeFighter("Victim", {5, 0, 0});
  a.character->_hitParticleSystem = "Participants/Particles/Hit";
  Initialize(a);
  Initialize(b);
  ASSERT_EQ(PlayingParticles(scene_), 0);
  WeaponBase* sword = a.character->Weapons()[0].Get();
  sword->_collisionEventHandlersBroadcasts[0]->OnTriggerEnter(*b.torso[0]->Collider());
  Step();
  EXPECT_EQ(PlayingParticles(scene_), 1);
  // A different piece is struck this time, so the interval is not counted separately for each
  // piece.
  sword->_collisionEventHandlersBroadcasts[0]->OnTriggerEnter(*b.torso[1]->Collider());
  Step();
  EXPECT_EQ(PlayingParticles(scene_), 1) << "a second hit within the interval plays no particle";
  // A direct request is not held back by the interval, so a second system joins the one still
  // alive: 1 + 1 = 2.
  sword->EmitHitParticle({5, 1, 0});
  Step();
  EXPECT_EQ(PlayingParticles(scene_), 2);
}

}  // namespace FighterTest
