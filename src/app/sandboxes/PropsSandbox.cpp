// --sandbox props: a test bullet flies through the baked crate again and again. Every pass is
// aimed at a part that still stands; the crate crumbles part by part (hits, then neighbours that
// lose their support) and bursts apart when its living voxels reach its threshold. Prints what
// is left of it.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/Sandbox.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "utilities/CollisionEventHandlersBroadcast.h"
#include "utilities/ServiceLocator.h"
#include "voxel/Bullet.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelStaticMesh.h"
#include "voxel/DestructibleVoxelSubstance.h"
#include "voxel/PhysicsRoot.h"

namespace {

using namespace engine;
using namespace MeshVoxelization;

constexpr const char* kPartsTag = "VoxelParts";
// The diameter is 0.24 m, so this holds for physics steps shorter than 0.024 s.
constexpr float kBulletSpeed = 10.0f;   // m/s; a step moves it less than its own diameter
constexpr float kBulletRadius = 0.12f;
constexpr float kBulletDamage = 50.0f;  // two hits break a part of 100 hit points
// A pass is 2.4 m long with the target in its middle, about 0.24 s of flight.
constexpr float kPassHalfLength = 1.2f;

// Flies the bullet through the prop, one straight pass after another, alternating sides.
class BulletPasses : public Component {
 public:
  Ref<Rigidbody> bullet;
  Ref<DestructibleVoxelStaticMesh> prop;
  int passes = 0;
  // Game time of the prop's death; stays -1 while it lives.
  float diedAt = -1.0f;
  int brokenBeforeBurst = 0;

  // Build sets prop right after adding this component, so the subscription depends on Start
  // running later than that.
  void Start() override {
    if (DestructibleVoxelStaticMesh* mesh = prop.Get())
      mesh->OnDead.Subscribe([this](DestructibleVoxelMesh* body) {
        diedAt = time().time();
        for (const auto& part : body->VoxelParts())
          if (part && part->IsDestructed()) ++brokenBeforeBurst;
      });
  }

  // Moves the bullet by one step. BeginPass may decline to start a pass, hence the second look at
  // flying_; it is then tried again on the next step.
  void FixedUpdate() override {
    Rigidbody* body = bullet.Get();
    if (!body) return;
    if (!flying_) BeginPass(*body);
    if (!flying_) return;
    Vector3 next = body->position() + direction_ * (kBulletSpeed * time().fixedDeltaTime());
    body->MovePosition(next);
    // Positive once the bullet is past the end point along its own direction, so one test serves
    // both ways of flying. With the end at x = 1.2 and direction +X, x = 1.3 gives 0.1 and ends
    // the pass.
    if (Vector3::Dot(next - end_, direction_) > 0.0f) flying_ = false;
  }

 private:
  // Picks a random living part and lays a straight line through its centre. Leaves flying_ false
  // when the prop is gone or dead or has no living part, which keeps the bullet where it is.
  void BeginPass(Rigidbody& body) {
    DestructibleVoxelStaticMesh* mesh = prop.Get();
    if (!mesh || mesh->IsDead()) return;
    const auto& alive = mesh->AliveVoxelParts();
    if (alive.empty()) return;
    // The size is passed as the upper bound, so this relies on the integer Range leaving that
    // bound out.
    DestructibleVoxelParts* target = alive[static_cast<std::size_t>(Random::Range(0, static_cast<int>(alive.size())))].Get();
    if (!target) return;
    Vector3 aim = target->WorldCenterPosition();
    // Pass 0 has side -1: it starts 1.2 m to the left of the target and flies towards +X. Pass 1
    // starts on the right and flies towards -X.
    float side = passes % 2 == 0 ? -1.0f : 1.0f;
    direction_ = Vector3(-side, 0.0f, 0.0f);
    Vector3 start = aim + Vector3(side * kPassHalfLength, 0.0f, 0.0f);
    end_ = aim - Vector3(side * kPassHalfLength, 0.0f, 0.0f);
    // A jump to the new start, not a move: FixedUpdate reads the body's position right after this
    // and steps on from there.
    body.SetPosition(start);
    body.transform().SetPosition(start);
    flying_ = true;
    ++passes;
  }

  bool flying_ = false;
  Vector3 direction_;
  Vector3 end_;
};

// Sets up the crate, the bullet and the component that flies it, then reports from whatever of
// them still exists at the end.
class PropsSandbox : public Sandbox {
 public:
  bool Build(AppContext& context) override {
    Scene& scene = context.scene;
    // Empties the registry before this scene's PhysicsRoot is registered in it.
    Utilities::ServiceLocator::Clear();
    BuildStage(scene);

    GameObject& physicsRoot = scene.CreateGameObject("PhysicsRoot");
    Utilities::ServiceLocator::Register(&physicsRoot.AddComponent<PhysicsRoot>(), true);

    GameObject* crate = DestructibleVoxelMesh::InstantiateMesh(scene, "Crate");
    if (!crate) return false;
    prop_ = crate->GetComponent<DestructibleVoxelStaticMesh>();
    if (!prop_) {
      Log::Error("[PropsSandbox] the baked Crate is not a prop");
      return false;
    }
    {
      // The substance initialises the prop when it wakes, so its settings go in first.
      Scene::CreationBatch batch(scene);
      auto& substance = crate->AddComponent<DestructibleVoxelSubstance>();
      // Must be the same tag the bullet is given below, as that is how the bullet is told which
      // objects are parts.
      substance._destructibleVoxelPartsAttributes.TagName = kPartsTag;
      substance._destructibleVoxelStaticMeshAttributes.PhysicsParent = &physicsRoot;
    }

    GameObject& bulletObj = scene.CreateGameObject("Bullet");
    bulletObj.transform().SetPosition({-3.0f, 0.3f, 0.0f});
    auto& body = bulletObj.AddComponent<Rigidbody>();
    // Kinematic and without gravity, so that BulletPasses alone decides the path.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& sphere = bulletObj.AddComponent<SphereCollider>();
    sphere.SetRadius(kBulletRadius);
    // A trigger reports overlaps without pushing, so the bullet goes through the crate instead of
    // bouncing off.
    sphere.SetIsTrigger(true);
    {
      // As with the substance, the batch holds back waking until the bullet's tag and damage are
      // set.
      Scene::CreationBatch batch(scene);
      bulletObj.AddComponent<Utilities::CollisionEventHandlersBroadcast>();
      auto& bullet = bulletObj.AddComponent<Bullet>();
      bullet._partsTagName = kPartsTag;
      bullet._damageValue = kBulletDamage;
      bullet_ = &bullet;
    }
    auto& passes = scene.CreateGameObject("BulletPasses").AddComponent<BulletPasses>();
    passes.bullet = &body;
    passes.prop = prop_.Get();
    passes_ = &passes;
    return true;
  }

  // Prints nothing if the prop no longer exists. The passes and the bullet are checked separately,
  // so the result line still appears without them.
  void Finish() override {
    DestructibleVoxelStaticMesh* prop = prop_.Get();
    if (!prop) return;
    // Counted as the run ends, whereas brokenBeforeBurst was counted at the moment of death.
    int broken = 0;
    for (const auto& part : prop->VoxelParts())
      if (part && part->IsDestructed()) ++broken;
    BulletPasses* passes = passes_.Get();
    Bullet* bullet = bullet_.Get();
    if (passes)
      Log::Info("[PropsSandbox] passes=" + std::to_string(passes->passes) + " hits=" +
                std::to_string(bullet ? bullet->HitCount() : 0) + " died_at=" + ToText(passes->diedAt) +
                " broken_before_burst=" + std::to_string(passes->brokenBeforeBurst));
    std::printf("props: living_voxels=%d broken_parts=%d died=%d\n", prop->AliveVoxelsCount(), broken, prop->IsDead() ? 1 : 0);
    std::fflush(stdout);
  }

 private:
  static void BuildStage(Scene& scene) {
    auto& settings = scene.EnsureSystem<RenderSettings>();
    settings.skybox = RenderSettings::CreateGradientSky({0.3f, 0.5f, 0.85f, 1}, {0.85f, 0.88f, 0.92f, 1},
                                                        {0.35f, 0.33f, 0.3f, 1}, 1.8f);
    settings.RefreshEnvironmentLighting();

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().intensity = 1.0f;

    GameObject& floor = scene.CreateGameObject("Floor");
    // The box is 1 m thick, so its top lies at -0.5 + 0.5 = 0, level with the visible plane, which
    // is a separate object at the origin.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& floorView = scene.CreateGameObject("FloorView");
    floorView.AddComponent<MeshFilter>().sharedMesh = Mesh::CreatePlane(20, 20, 10);
    auto& floorRenderer = floorView.AddComponent<MeshRenderer>();
    auto floorMaterial = std::make_shared<Material>(ShaderKind::Lit, "Floor");
    floorMaterial->SetMainColor({0.55f, 0.57f, 0.6f, 1});
    floorRenderer.SetSharedMaterial(floorMaterial);

    GameObject& camObj = scene.CreateGameObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<Camera>().fieldOfView = 45.0f;
    camObj.transform().SetPosition({1.2f, 1.3f, -2.2f});
    camObj.transform().LookAt({0, 0.3f, 0});
  }

  Ref<DestructibleVoxelStaticMesh> prop_;
  Ref<Bullet> bullet_;
  Ref<BulletPasses> passes_;
};

SandboxRegistry::Registrar reg("props", [] { return std::make_unique<PropsSandbox>(); });

}  // namespace
