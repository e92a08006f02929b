// The stage templates a level nests: each loads from the content folder with the parts that make
// it work.
#include <typeindex>

#include "StageTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/ParticlePools.h"
#include "game/stage/DamageBounds.h"
#include "game/stage/DeadBounds.h"
#include "game/stage/GimmickBumper.h"
#include "game/stage/GimmickConveyor.h"
#include "game/stage/GimmickIce.h"
#include "game/stage/GimmickSaw.h"
#include "game/stage/GimmickWind.h"
#include "game/stage/SphericalArrangementController.h"

namespace StageTest {

// Fixture that loads stage templates from the real content folder into the test scene. The
// fighters and volumes built by the base class helpers are not used here.
class StageContentTest : public StageTestScene {
 protected:
  void SetUp() override {
    StageTestScene::SetUp();
    // Set after the base class has done its own set-up, so that this root is the one in force when
    // a template is instantiated.
    scene_.EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  }
  GameObject& Place(const char* path) {
    GameObject* obj = scene_.EnsureSystem<Assets>().Instantiate(path);
    // The expectation records the loader's error text. The throw then ends the test, because a
    // function that returns a reference has no null to hand back and ASSERT macros only work in
    // void functions.
    EXPECT_NE(obj, nullptr) << path << ": " << scene_.EnsureSystem<Assets>().lastError();
    if (!obj) throw std::runtime_error(path);
    return *obj;
  }
  template <class T>
  T* Find(GameObject& root) {
    // The search reaches below the root, so a template may keep the component on a nested object.
    // The result is null when there is none, which callers have to check.
    return root.GetComponentInChildren<T>();
  }
};

TEST_F(StageContentTest, EveryVolumeTemplateCarriesItsVolumeListeningForFightersTags) {
  struct Case {
    const char* path;
    std::type_index volume;
  } cases[] = {
      {"Stage/DeadZone", typeid(Game::DeadBounds)},       {"Stage/Pit", typeid(Game::DeadBounds)},
      {"Stage/DamageZone", typeid(Game::DamageBounds)},   {"Stage/SawBlade", typeid(Game::GimmickSaw)},
      {"Stage/Saw", typeid(Game::GimmickSaw)},            {"Stage/Bumper", typeid(Game::GimmickBumper)},
      {"Stage/Conveyor", typeid(Game::GimmickConveyor)},  {"Stage/Ice", typeid(Game::GimmickIce)},
      {"Stage/Wind", typeid(Game::GimmickWind)},          {"Stage/OrbitSaw", typeid(Game::GimmickSaw)},
      {"Stage/SwingSaw", typeid(Game::GimmickSaw)},
  };
  for (const Case& c : cases) {
    GameObject& root = Place(c.path);
    // The lookup goes by the common base, so the same loop serves all the kinds of volume. The
    // exact kind is checked separately below.
    Game::StageBoundsBase* volume = Find<Game::StageBoundsBase>(root);
    ASSERT_NE(volume, nullptr) << c.path;
    // typeid of the dereferenced pointer gives the dynamic type, so this demands the exact class.
    // A class derived from the expected one would fail too.
    EXPECT_EQ(std::type_index(typeid(*volume)), c.volume) << c.path;
    // Tags are compared as plain text, so a template with a misspelt tag loads without complaint
    // and only this check reveals it.
    EXPECT_EQ(volume->_activeRagdollJointTagName, "RagdollJoint") << c.path;
    EXPECT_EQ(volume->_destructibleVoxelPartsTagName, "VoxelParts") << c.path;
    EXPECT_NE(volume->_collisionEventHandlersBroadcast.Get(), nullptr) << c.path;
    EXPECT_NE(volume->GetComponent<Collider>(), nullptr) << c.path;
  }
}

TEST_F(StageContentTest, TheGimmicksCarryWhatTheyAreSeenAndFeltBy) {
  Game::GimmickBumper* bumper = Find<Game::GimmickBumper>(Place("Stage/Bumper"));
  ASSERT_NE(bumper->_animator.Get(), nullptr);
  ASSERT_NE(bumper->_animator.Get()->controller(), nullptr);
  // FindState gives an index, and 0 is a valid one for the first state, hence the comparison with
  // >= 0.
  EXPECT_GE(bumper->_animator.Get()->controller()->layers.front().FindState(Game::GimmickBumper::FIRE_STATE), 0);

  Game::GimmickConveyor* belt = Find<Game::GimmickConveyor>(Place("Stage/Conveyor"));
  ASSERT_NE(belt->MaterialInstance(), nullptr);
  EXPECT_NE(belt->MaterialInstance()->mainTexture(), nullptr) << "the chevrons that scroll";
  // The speed is held twice, in the material that draws the belt and in the component. Both must
  // agree after loading.
  EXPECT_FLOAT_EQ(belt->MaterialInstance()->GetFloat("_Speed"), belt->_scrollSpeed);

  Game::GimmickIce* ice = Find<Game::GimmickIce>(Place("Stage/Ice"));
  const PhysicMaterial* surface = ice->GetComponent<Collider>()->sharedMaterial();
  ASSERT_NE(surface, nullptr);
  // Friction depends on both surfaces, so the ice is combined with a default material. A low value
  // on the ice alone would not prove that a body slides.
  EXPECT_LT(PhysicMaterial::CombineFriction(*surface, PhysicMaterial{}), 0.05f);

  Game::GimmickWind* wind = Find<Game::GimmickWind>(Place("Stage/Wind"));
  ASSERT_NE(wind->_windParticleSystem.Get(), nullptr);
  EXPECT_GT(wind->_windParticleSystem.Get()->velocityOverLifetime.magnitude(), 0.0f) << "its streaks drift";

  GameObject& orbit = Place("Stage/OrbitSaw");
  // One step runs before the line is read, so the path may be drawn at run time instead of being
  // stored in the template.
  Step();
  EXPECT_GT(orbit.GetComponent<LineRenderer>()->positionCount(), 10) << "its path is drawn";
}

TEST_F(StageContentTest, TheStagePoolsHoldTheSawsSparks) {
  auto* pools = Find<Game::ParticlePools>(Place("Stage/StageParticlePools"));
  ASSERT_NE(pools, nullptr);
  // The pools are initialised by hand because no frame is run in this test.
  pools->Initialize();
  Game::ParticlePools::Pool* sparks = pools->ResolvePool("Game::HitParticleSaw");
  ASSERT_NE(sparks, nullptr);
  EXPECT_GT(sparks->PoolNum(), 0);
}

}  // namespace StageTest
