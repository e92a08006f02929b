#include "StageGimmicks.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Sandboxes {

using namespace engine;

namespace {

constexpr float kPitWidth = 1.6f;  // the gap Stage/Pit is made for
constexpr float kPitDepth = 6.0f;  // and the depth of floor

struct Placement {
  const char* templatePath;
  float offset;  // along x from the middle; orbits circle the world origin whatever it says
  bool aroundOrigin = false;
};

// Where each gimmick goes, seen from the middle of the ring (the player starts 1.3 m to the left).
const std::vector<std::pair<std::string, std::vector<Placement>>>& Layouts() {
  static const std::vector<std::pair<std::string, std::vector<Placement>>> layouts = {
      {"pit", {{"Stage/Pit", 0.0f}}},
      {"damage", {{"Stage/DamageZone", 0.0f}}},
      {"saw", {{"Stage/Saw", 0.0f}}},
      {"bumper", {{"Stage/Bumper", 0.0f}}},
      {"conveyor", {{"Stage/Conveyor", -1.0f}}},
      {"ice", {{"Stage/Ice", 0.0f}}},
      {"wind", {{"Stage/Wind", -1.3f}}},
      // Orbits are placed around the world origin whatever the offset.
      {"orbit", {{"Stage/OrbitSaw", 0.0f, true}}},
      {"swing", {{"Stage/SwingSaw", 0.0f, true}}},
  };
  return layouts;
}

// Every gimmick at once, spread along the floor of a four-fighter ring.
const std::vector<Placement>& EverythingLayout() {
  static const std::vector<Placement> all = {
      {"Stage/Pit", -4.0f},      {"Stage/DamageZone", -2.3f}, {"Stage/Conveyor", 4.2f}, {"Stage/Ice", 0.0f},
      {"Stage/Saw", 2.3f},       {"Stage/Bumper", -1.0f},     {"Stage/Wind", 1.0f},     {"Stage/OrbitSaw", 0.0f, true},
      {"Stage/SwingSaw", 0.0f, true},
  };
  return all;
}

// Cuts a gap of `width` around x out of the arena floor: the floor left of it keeps its object,
// the part right of it becomes a second one beside it. Returns the floor's depth along z.
float CarveFloorGap(Scene& scene, float x, float width, std::string& error) {
  GameObject* floor = scene.Find("Floor");
  BoxCollider* collider = floor ? floor->GetComponent<BoxCollider>() : nullptr;
  GameObject* view = collider && !floor->transform().children().empty() ? &floor->transform().children().front()->gameObject() : nullptr;
  if (!view || !view->GetComponent<MeshFilter>() || !view->GetComponent<MeshRenderer>()) {
    error = "the arena has no floor to cut a pit into";
    return 0.0f;
  }
  const Vector3 size = collider->size();
  const Vector3 centre = floor->transform().position();
  const float left = centre.x - 0.5f * size.x, right = centre.x + 0.5f * size.x;
  const float gapLeft = x - 0.5f * width, gapRight = x + 0.5f * width;
  auto shape = [&](GameObject& obj, GameObject& objView, float from, float to) {
    obj.transform().SetPosition({0.5f * (from + to), centre.y, centre.z});
    obj.GetComponent<BoxCollider>()->SetSize({to - from, size.y, size.z});
    objView.transform().SetLocalScale({to - from, size.y, size.z});
  };
  // The far side: the same floor, seen the same way.
  GameObject& rightFloor = scene.CreateGameObject("Floor", floor->transform().parent());
  rightFloor.AddComponent<BoxCollider>();
  GameObject& rightView = scene.CreateGameObject(view->name(), &rightFloor.transform());
  rightView.AddComponent<MeshFilter>().sharedMesh = view->GetComponent<MeshFilter>()->sharedMesh;
  auto& renderer = rightView.AddComponent<MeshRenderer>();
  renderer.SetSharedMaterial(view->GetComponent<MeshRenderer>()->sharedMaterial());
  renderer.castShadows = false;
  shape(*floor, *view, left, std::max(left, gapLeft));
  shape(rightFloor, rightView, std::min(right, gapRight), right);
  return size.z;
}

bool Place(Scene& scene, const Placement& p, float middle, std::string& error) {
  Assets& assets = scene.EnsureSystem<Assets>();
  GameObject* obj = assets.Instantiate(p.templatePath);
  if (!obj) {
    error = std::string("cannot place ") + p.templatePath + ": " + assets.lastError();
    return false;
  }
  const float x = middle + p.offset;
  if (!p.aroundOrigin) obj->transform().SetPosition(obj->transform().position() + Vector3(x, 0.0f, 0.0f));
  if (std::string(p.templatePath) != "Stage/Pit") return true;
  const float depth = CarveFloorGap(scene, x, kPitWidth, error);
  // The pit runs across the whole floor, however deep the floor is.
  obj->transform().SetLocalScale({1.0f, 1.0f, depth / kPitDepth});
  return depth > 0.0f;
}

}  // namespace

const std::vector<std::string>& StageGimmickNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, placements] : Layouts()) n.push_back(name);
    n.push_back("all");
    return n;
  }();
  return names;
}

bool PlaceStageGimmicks(Scene& scene, const std::string& name, float middle, std::string& error) {
  const std::vector<Placement>* placements = name == "all" ? &EverythingLayout() : nullptr;
  for (const auto& [n, p] : Layouts())
    if (n == name) placements = &p;
  if (!placements) {
    std::string known;
    for (const std::string& n : StageGimmickNames()) known += (known.empty() ? "" : ", ") + n;
    error = "no gimmick '" + name + "' (one of " + known + ")";
    return false;
  }
  for (const Placement& p : *placements)
    if (!Place(scene, p, middle, error)) return false;
  return true;
}

}  // namespace Sandboxes
