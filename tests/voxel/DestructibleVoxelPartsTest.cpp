// Hit points, the damage view, breaking off, neighbour falls, the same-line rule of one part and
// debris leaving the world below the kill height.
#include <optional>

#include "VoxelTestScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "voxel/DestructibleVoxelMeshAttributesBase.h"
#include "voxel/PhysicsRoot.h"

namespace VoxelTest {

namespace {

// The count is kept apart from the record because a break may come with a null record. The record
// is copied so that it can be read after the callback has returned.
struct Recorded {
  int count = 0;
  std::optional<DamageData> record;
};

// The subscription holds `out` by reference, so `out` must outlive every break the part can still
// report.
void Record(DestructibleVoxelParts& part, Recorded& out) {
  part.OnDestructed.Subscribe([&out](DestructibleVoxelParts*, const DamageData* d) {
    ++out.count;
    if (d) out.record = *d;
  });
}

}  // namespace

// The view shows the share of hit points left, measured against the reinforced maximum and not the
// plain 100: here 100 x 1.5 = 150.
TEST_F(VoxelTestScene, HitPointsScaleWithReinforcementAndDriveTheDamageView) {
  GameObject& root = scene_.CreateGameObject("Prop");
  auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
  auto& batch = root.AddComponent<VoxelBatchRenderer>();
  auto box = Mesh::CreateBox();
  DestructibleVoxelParts& part = AddPart(root, 4);
  part._batchRenderer = &batch;
  part._batchPartIndex = batch.AddPart(*box, Matrix4x4::identity());
  // A value other than 1 is planted first, so the 1.0 read after Initialize must have been written
  // by it.
  batch.SetPartFloat(0, "_HitPointRate", 0.25f);

  DestructibleVoxelStaticMeshAttributes attributes;
  attributes.ReinforcementRate = 1.5f;
  mesh.Initialize(&attributes, nullptr);
  EXPECT_FLOAT_EQ(part.HitPoint(), 150.0f);
  EXPECT_FLOAT_EQ(batch.partFloat(0, "_HitPointRate"), 1.0f);

  // 150 - 60 leaves 90, and 90 / 150 = 0.6. The return value is false because the part survives
  // the hit.
  EXPECT_FALSE(part.ApplyDamage(60.0f));
  EXPECT_FLOAT_EQ(part.HitPoint(), 90.0f);
  EXPECT_FLOAT_EQ(batch.partFloat(0, "_HitPointRate"), 0.6f);
  EXPECT_FALSE(part.IsDestructed());

  // Exactly the remaining hit points is enough; the view keeps its last value.
  EXPECT_TRUE(part.ApplyDamage(90.0f));
  EXPECT_TRUE(part.IsDestructed());
  // The breaking hit does not write a rate of 0, so code that reads the view must not take it as a
  // sign that the part is gone.
  EXPECT_FLOAT_EQ(batch.partFloat(0, "_HitPointRate"), 0.6f);
}

// A bone's own hit points win over the attributes passed to Initialize, and a value of 0 on the
// bone means "use the attributes". Hence 40 for the hips and 70 for the spine.
TEST_F(VoxelTestScene, BoneHitPointsOverrideTheAttributes) {
  GameObject& root = scene_.CreateGameObject("Fighter");
  auto& mesh = root.AddComponent<DestructibleVoxelSkinnedMesh>();
  DestructibleVoxelBone& strong = AddBone(root, "Hips", nullptr);
  strong._initialPartsHitPoint = 40.0f;
  DestructibleVoxelBone& plain = AddBone(strong.gameObject(), "Spine", &strong);
  plain._initialPartsHitPoint = 0.0f;
  auto strongParts = AddBoneParts(strong, 1);
  auto plainParts = AddBoneParts(plain, 1);
  DestructibleVoxelPartsAttributes parts;
  parts.HitPoint = 70.0f;
  mesh.Initialize(nullptr, nullptr, &parts);
  EXPECT_FLOAT_EQ(strongParts[0]->HitPoint(), 40.0f);
  EXPECT_FLOAT_EQ(plainParts[0]->HitPoint(), 70.0f);
}

// A break swaps the whole physical role of a part: tag, trigger flag, Rigidbody and parent all
// change in Destruct, before any step has run.
TEST_F(VoxelTestScene, LivingPartsAreTaggedTriggersAndDebrisIsUntaggedWithPhysics) {
  DestructibleVoxelPartsAttributes attributes;
  attributes.TagName = "VoxelParts";
  attributes.LayerId = 9;
  attributes.Mass = 2.5f;
  std::vector<DestructibleVoxelParts*> parts;
  MakeProp({1, 1}, parts, attributes);
  GameObject& physicsRoot = scene_.CreateGameObject("PhysicsRoot");
  // The root has to be registered before the break, since the debris is expected under it as soon
  // as Destruct returns.
  Utilities::ServiceLocator::Register(&physicsRoot.AddComponent<PhysicsRoot>(), true);

  DestructibleVoxelParts* found = nullptr;
  EXPECT_TRUE(DestructibleVoxelParts::TryGetComponentWithTag(parts[0]->gameObject(), "VoxelParts", found));
  EXPECT_EQ(found, parts[0]);
  // A failed lookup also resets the output to null, so the pointer found by the earlier call does
  // not linger.
  EXPECT_FALSE(DestructibleVoxelParts::TryGetComponentWithTag(parts[0]->gameObject(), "Untagged", found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(parts[0]->gameObject().layer(), 9);
  EXPECT_TRUE(parts[0]->Collider()->isTrigger());
  // A living part has no Rigidbody; it gets one by breaking. Code that reaches for the body must
  // expect null.
  EXPECT_EQ(parts[0]->Rigidbody(), nullptr);

  parts[0]->Destruct(nullptr);
  EXPECT_EQ(parts[0]->gameObject().tag(), "Untagged");
  EXPECT_FALSE(DestructibleVoxelParts::TryGetComponentWithTag(parts[0]->gameObject(), "VoxelParts", found));
  ASSERT_NE(parts[0]->Rigidbody(), nullptr);
  EXPECT_FLOAT_EQ(parts[0]->Rigidbody()->mass(), 2.5f);
  EXPECT_TRUE(parts[0]->Rigidbody()->useGravity());
  EXPECT_FALSE(parts[0]->Collider()->isTrigger());
  EXPECT_EQ(parts[0]->transform().parent(), &physicsRoot.transform());
  // Fresh debris can still be checked for its line for a while. The flag is set right after the
  // break and has run out by 1.1 s.
  EXPECT_TRUE(parts[0]->CheckableSameLine());
  StepSeconds(1.1f);
  EXPECT_FALSE(parts[0]->CheckableSameLine());
}

// The push depends on the state of the part when the hit arrives. A surviving part has no body to
// push, the breaking hit is applied twice, and a hit on existing debris is applied once.
// VelocityChange ignores mass, so the speeds can be read straight from the force.
TEST_F(VoxelTestScene, TheDestroyingHitPushesTwiceDebrisOnceAndALivingPartNotAtAll) {
  DestructibleVoxelPartsAttributes attributes;
  attributes.HitPoint = 10.0f;
  std::vector<DestructibleVoxelParts*> parts;
  MakeProp({1, 1}, parts, attributes);
  DamageData hit;
  hit.Damage = 4.0f;
  hit.Force = Vector3(3.0f, 0.0f, 0.0f);
  hit.ForceMode = ForceMode::VelocityChange;

  // 4 of 10 hit points are taken, so the part stays on its body and the force goes nowhere.
  EXPECT_FALSE(parts[0]->ApplyDamage(hit));
  EXPECT_EQ(parts[0]->Rigidbody(), nullptr);

  hit.Damage = 100.0f;
  EXPECT_TRUE(parts[0]->ApplyDamage(hit));
  Step();
  // The force of 3 is counted twice in this one hit: 3 + 3 = 6.
  EXPECT_NEAR(parts[0]->Rigidbody()->velocity().x, 6.0f, 1e-3f);

  // Breaking with a null record gives no push of its own, so the next hit is the only one to
  // measure.
  parts[1]->Destruct(nullptr);
  Step();
  // Comparing with the speed before the hit leaves just what the hit added, 3.
  float before = parts[1]->Rigidbody()->velocity().x;
  // Hitting a part that is already debris still returns true, so the result means "broken", not
  // "broken by this hit".
  EXPECT_TRUE(parts[1]->ApplyDamage(hit));
  Step();
  EXPECT_NEAR(parts[1]->Rigidbody()->velocity().x - before, 3.0f, 1e-3f);
}

// Two rules can drop part `p`: all its neighbours are gone, or all its bottom neighbours are gone.
// Both cases use the same three neighbours and differ only in whether `b` is listed as a bottom
// one.
TEST_F(VoxelTestScene, APartFallsWhenItsNeighboursOrItsBottomNeighboursAreGone) {
  struct Case {
    const char* name;
    bool bottomB;
  };
  for (Case c : {Case{"all neighbours", false}, Case{"bottom neighbour", true}}) {
    SCOPED_TRACE(c.name);
    GameObject& root = scene_.CreateGameObject("Prop");
    auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
    DestructibleVoxelParts& p = AddPart(root, 1);
    DestructibleVoxelParts& a = AddPart(root, 1);
    DestructibleVoxelParts& b = AddPart(root, 1);
    DestructibleVoxelParts& cc = AddPart(root, 1);
    std::vector<Ref<DestructibleVoxelParts>> bottom;
    // With the list left empty the bottom rule must not fire. Otherwise `p` would fall in the
    // first case although `cc` still holds it.
    if (c.bottomB) bottom.emplace_back(&b);
    p.SetNeighborPartsList({&a, &b, &cc}, bottom);
    mesh.Initialize(nullptr, nullptr);
    Recorded fell;
    Record(p, fell);

    DamageData first, second, third;
    first.Force = Vector3(1, 0, 0);
    second.Force = Vector3(2, 0, 0);
    third.Force = Vector3(3, 0, 0);
    // Each break carries a different force, 1, 2 or 3, so the force on the falling part tells
    // which break scheduled the fall.
    a.Destruct(&first);
    // In the bottom case this break removes the only bottom neighbour and schedules the fall with
    // force 2. In the other case `cc` still stands and nothing is scheduled.
    b.Destruct(&second);
    if (!c.bottomB) {
      StepSeconds(0.5f);
      EXPECT_FALSE(p.IsDestructed()) << "one neighbour is left";
      cc.Destruct(&third);
    } else {
      // A second break while the fall is already scheduled changes nothing.
      cc.Destruct(&third);
    }
    // Four steps end before the delay is over and six steps end after it, which brackets the wait
    // without relying on the exact step.
    Step(4);
    EXPECT_FALSE(p.IsDestructed()) << "the fall waits 0.1 s";
    Step(2);
    ASSERT_TRUE(p.IsDestructed());
    ASSERT_EQ(fell.count, 1);
    ASSERT_TRUE(fell.record.has_value());
    EXPECT_FLOAT_EQ(fell.record->Force.x, c.bottomB ? 2.0f : 3.0f) << "the fall carries the record that scheduled it";
    // The fighterless prop is removed before `fell` goes out of scope, because the callback on `p`
    // still refers to it.
    scene_.DestroyImmediate(root);
  }
}

TEST_F(VoxelTestScene, SameLineIsCutWhenEveryPartOfTheLineIsGone) {
  std::vector<DestructibleVoxelParts*> parts;
  GameObject& root = scene_.CreateGameObject("Prop");
  auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
  for (int i = 0; i < 3; ++i) parts.push_back(&AddPart(root, 1));
  // The line is stored on part 0 alone and does not include part 0. Nothing is written back to
  // parts 1 and 2, so their own lines stay empty.
  parts[0]->SetSameLinePartsList({parts[1], parts[2]});
  mesh.Initialize(nullptr, nullptr);
  EXPECT_TRUE(parts[1]->IsSameLineDestructed()) << "an empty line counts as cut";
  EXPECT_FALSE(parts[0]->IsSameLineDestructed());
  // One of the two parts is gone and part 2 still holds the line. It counts as cut only when the
  // last one breaks.
  parts[1]->Destruct(nullptr);
  EXPECT_FALSE(parts[0]->IsSameLineDestructed());
  parts[2]->Destruct(nullptr);
  EXPECT_TRUE(parts[0]->IsSameLineDestructed());
}

TEST_F(VoxelTestScene, DebrisHidesAfterItsDelayAndTheBatchSkipsIt) {
  GameObject& root = scene_.CreateGameObject("Prop");
  auto& mesh = root.AddComponent<DestructibleVoxelStaticMesh>();
  auto& batch = root.AddComponent<VoxelBatchRenderer>();
  auto box = Mesh::CreateBox();
  DestructibleVoxelParts& part = AddPart(root, 1);
  part._batchRenderer = &batch;
  part._batchPartIndex = batch.AddPart(*box, Matrix4x4::identity());
  mesh.Initialize(nullptr, nullptr);
  GameObject& floor = scene_.CreateGameObject("Floor");  // so it lies in view, above the kill height
  floor.transform().SetPosition({0, -1, 0});
  floor.AddComponent<BoxCollider>().SetSize({10, 1, 10});
  part.Destruct(nullptr);
  // The checks at 3.9 s and 4.1 s bracket the hiding delay. The part's own flag and the batch
  // entry must switch together, or the renderer would go on drawing hidden debris.
  StepSeconds(3.9f);
  EXPECT_TRUE(batch.partVisible(0));
  StepSeconds(0.2f);
  EXPECT_FALSE(part.IsVisible());
  EXPECT_FALSE(batch.partVisible(0));
}

// Three parts separate the conditions for leaving the world: `loose` is debris below the height,
// `waiting` is the same but has an adsorption wait running, and `living` is below the height but
// never broke.
TEST_F(VoxelTestScene, DebrisBelowTheKillHeightLeavesTheWorldUnlessItMayStillFlyIntoAFighter) {
  DestructibleVoxelPartsAttributes attributes;
  attributes.DebrisKillHeight = -1.0f;
  attributes.EnabledAdsorption = true;
  // Equal limits fix the wait at 10 s, far longer than this test runs, so the wait cannot end by
  // itself.
  attributes.AdsorptionMinInterval = attributes.AdsorptionMaxInterval = 10.0f;
  std::vector<DestructibleVoxelParts*> parts;
  MakeProp({1, 1, 1}, parts, attributes);
  DestructibleVoxelParts& loose = *parts[0];
  DestructibleVoxelParts& waiting = *parts[1];
  DestructibleVoxelParts& living = *parts[2];
  loose.transform().SetPosition({0, 0, 0});
  waiting.transform().SetPosition({1, 0, 0});
  living.transform().SetPosition({2, -5, 0});  // a block still on its body, however low, stays
  loose.Destruct(nullptr);
  waiting.Destruct(nullptr);
  waiting.StartBeginAdsorptionIntervalTimer();  // the pool means to send it into a fighter
  const PhysicsWorld& world = *scene_.GetSystem<PhysicsWorld>();
  // Just the two broken parts count as bodies; the living one has a collider but no Rigidbody.
  EXPECT_EQ(world.bodyCount(), 2);

  StepSeconds(1.0f);  // both fall past -1 m (no floor)
  // Leaving the world strips the physics and hides the part but does not destroy the object, so
  // pointers to it can still be read here.
  EXPECT_TRUE(loose.HasLeftWorld());
  EXPECT_EQ(loose.Rigidbody(), nullptr);
  EXPECT_FALSE(loose.Collider()->enabled());
  EXPECT_FALSE(loose.IsVisible());
  EXPECT_LT(waiting.transform().position().y, -1.0f);
  EXPECT_FALSE(waiting.HasLeftWorld());
  EXPECT_NE(waiting.Rigidbody(), nullptr);
  EXPECT_FALSE(living.HasLeftWorld());
  EXPECT_TRUE(living.Collider()->enabled());
  EXPECT_EQ(world.bodyCount(), 1);

  // Given up by the pool (its target died), nothing calls it back any more.
  waiting.StopBeginAdsorptionIntervalTimer();
  // One step is enough: `waiting` is already below the height, and the running timer was all that
  // kept it.
  Step();
  EXPECT_TRUE(waiting.HasLeftWorld());
  EXPECT_EQ(world.bodyCount(), 0);
  StepSeconds(0.5f);
  // This part has been at -5 from the start, below the limit of -1, which shows that the height
  // applies to debris alone.
  EXPECT_FALSE(living.HasLeftWorld());
}

}  // namespace VoxelTest
