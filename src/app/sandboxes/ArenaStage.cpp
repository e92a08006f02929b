/*
 * Creates the plain surroundings that development scenes share. BuildArenaStage sets the sky first
 * and then adds sun and floor; a scene that brings its own floor, such as the duel, calls
 * SetArenaSky alone. The camera and the physics outlines are separate calls, and each call adds
 * new objects to the scene.
 */
#include "ArenaStage.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace Sandboxes {

using namespace engine;

namespace {

class PhysicsOutlines : public Component {
 public:
  // GetSystem may return null, so a scene without a physics world gets no outlines and no world is
  // created for them.
  void LateUpdate() override {
    if (auto* world = scene().GetSystem<PhysicsWorld>()) scene().EnsureSystem<DebugDraw>().SetLines("physics", world->DebugLines());
  }
};

}  // namespace

void SetArenaSky(Scene& scene) {
  auto& settings = scene.EnsureSystem<RenderSettings>();
  settings.skybox = RenderSettings::CreateGradientSky({0.25f, 0.45f, 0.85f, 1}, {0.85f, 0.88f, 0.92f, 1},
                                                      {0.35f, 0.33f, 0.3f, 1}, 1.8f);
  // The new sky has to be in place before the lighting is refreshed.
  settings.RefreshEnvironmentLighting();
  settings.ambientIntensity = 0.65f;
}

void BuildArenaStage(Scene& scene, float floorSize) {
  SetArenaSky(scene);

  GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetEulerAngles({52, -35, 0});
  auto& light = sun.AddComponent<Light>();
  light.color = {1.0f, 0.96f, 0.88f, 1};

  // The top face is at y = 0.
  GameObject& floor = scene.CreateGameObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().SetSize({floorSize, 1, floorSize});
  // The scale sits on a child, so the object with the collider keeps scale 1 and its size is set
  // just once.
  GameObject& floorView = scene.CreateGameObject("FloorView", &floor.transform());
  floorView.transform().SetLocalScale({floorSize, 1, floorSize});
  floorView.AddComponent<MeshFilter>().sharedMesh = Mesh::CreateBox();
  auto& renderer = floorView.AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>(ShaderKind::Lit, "ArenaFloor");
  material->SetMainColor({0.55f, 0.6f, 0.58f, 1});
  renderer.SetSharedMaterial(material);
  renderer.castShadows = false;
}

Camera& AddSideCamera(Scene& scene, const Vector3& target, float distance) {
  GameObject& obj = scene.CreateGameObject("Main Camera");
  obj.SetTag("MainCamera");
  auto& camera = obj.AddComponent<Camera>();
  camera.fieldOfView = 45.0f;
  // For a target at (0, 1, 0) and distance 5 the camera stands at (0, 1.4, -5), looking slightly
  // down. LookAt comes second because the direction depends on the position.
  obj.transform().SetPosition(target + Vector3(0, 0.4f, -distance));
  obj.transform().LookAt(target);
  return camera;
}

void ShowPhysicsOutlines(Scene& scene) { scene.CreateGameObject("PhysicsOutlines").AddComponent<PhysicsOutlines>(); }

}  // namespace Sandboxes
