/*
 * Builds a scene of animated box figures covered in small cubes, with sky, floor, sparks, a ring,
 * a camera and an optional HUD. A table of bones drives each figure: it gives the skeleton for the
 * animator, the boxes that show the bones and the surfaces the cubes are spread over. The cubes
 * belong to one batch per figure, and after the animation has run each frame they are moved along
 * with their bones. The meshes and materials are made once and shared by the figures. The
 * animation controller is loaded before anything is created, so a failed load leaves the scene as
 * it was.
 */
#include "ShowcaseScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Showcase {

namespace {

using engine::Color;
using engine::GameObject;
using engine::HumanBodyBones;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// One bone of the box figure: where it sits on its parent at rest and the box that shows it.
struct BoneSpec {
  HumanBodyBones bone;
  // A parent must stand before its children in the table, because BuildFigure looks it up among
  // the bones already made.
  int parent;  // index into the table, -1 for the root
  Vector3 offset;
  Vector3 boxSize;
  // Relative to this bone, not to its parent: an arm's box has a negative y and so hangs below its
  // joint.
  Vector3 boxCenter;
  int palette;  // colour slot of its cubes
};

// A figure about 1.8 m tall, arms hanging, facing +Z; left is -X.
const BoneSpec kBones[] = {
    {HumanBodyBones::Hips, -1, {0, 0.95f, 0}, {0.34f, 0.16f, 0.2f}, {0, 0, 0}, 1},
    {HumanBodyBones::Spine, 0, {0, 0.1f, 0}, {0.3f, 0.18f, 0.18f}, {0, 0.09f, 0}, 0},
    {HumanBodyBones::Chest, 1, {0, 0.18f, 0}, {0.4f, 0.26f, 0.22f}, {0, 0.13f, 0}, 0},
    {HumanBodyBones::Neck, 2, {0, 0.26f, 0}, {0.1f, 0.08f, 0.1f}, {0, 0.04f, 0}, 2},
    {HumanBodyBones::Head, 3, {0, 0.08f, 0}, {0.24f, 0.26f, 0.24f}, {0, 0.13f, 0}, 2},
    {HumanBodyBones::LeftUpperArm, 2, {-0.26f, 0.22f, 0}, {0.1f, 0.28f, 0.1f}, {0, -0.14f, 0}, 3},
    {HumanBodyBones::LeftLowerArm, 5, {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}, {0, -0.13f, 0}, 3},
    {HumanBodyBones::LeftHand, 6, {0, -0.26f, 0}, {0.08f, 0.1f, 0.06f}, {0, -0.05f, 0}, 2},
    {HumanBodyBones::RightUpperArm, 2, {0.26f, 0.22f, 0}, {0.1f, 0.28f, 0.1f}, {0, -0.14f, 0}, 3},
    {HumanBodyBones::RightLowerArm, 8, {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}, {0, -0.13f, 0}, 3},
    {HumanBodyBones::RightHand, 9, {0, -0.26f, 0}, {0.08f, 0.1f, 0.06f}, {0, -0.05f, 0}, 2},
    {HumanBodyBones::LeftUpperLeg, 0, {-0.1f, -0.06f, 0}, {0.13f, 0.42f, 0.13f}, {0, -0.21f, 0}, 4},
    {HumanBodyBones::LeftLowerLeg, 11, {0, -0.42f, 0}, {0.11f, 0.4f, 0.11f}, {0, -0.2f, 0}, 4},
    {HumanBodyBones::LeftFoot, 12, {0, -0.4f, 0}, {0.1f, 0.06f, 0.22f}, {0, -0.03f, 0.05f}, 5},
    {HumanBodyBones::RightUpperLeg, 0, {0.1f, -0.06f, 0}, {0.13f, 0.42f, 0.13f}, {0, -0.21f, 0}, 4},
    {HumanBodyBones::RightLowerLeg, 14, {0, -0.42f, 0}, {0.11f, 0.4f, 0.11f}, {0, -0.2f, 0}, 4},
    {HumanBodyBones::RightFoot, 15, {0, -0.4f, 0}, {0.1f, 0.06f, 0.22f}, {0, -0.03f, 0.05f}, 5},
};
constexpr int kBoneCount = static_cast<int>(sizeof(kBones) / sizeof(kBones[0]));
// A target, not an exact count: ShellPoints rounds each face to whole rows.
constexpr int kCubesPerFigure = 2000;
// Width of the palette texture; the cubes' texture coordinates are worked out from it, so both
// must change together.
constexpr int kPaletteSize = 8;
const char* const kNames[] = {"You", "Pebble", "Gravel", "Cobble"};

// The cubes of one figure follow its bones: each part keeps its pose relative to a bone and is
// moved with it after the animation has run. Chest cubes pulse with damage and some of them
// crumble away and come back, so the per-part table is exercised every frame.
class FigureCubes : public engine::Component {
 public:
  // What LateUpdate needs to know about one cube.
  struct Part {
    // The number AddPart gave the cube in the batch.
    int index;
    Transform* bone;
    // Pose of the cube in the bone's space, fixed when the figure is built.
    Matrix4x4 local;
    bool crumbles;
    bool pulses;
    // Shifts the pulse from cube to cube, so they don't all flash together.
    float phase;
  };
  engine::VoxelBatchRenderer* batch = nullptr;
  std::vector<Part> parts;

  // Runs in LateUpdate so that the bones already have this frame's pose; any earlier and the cubes
  // would trail a frame behind.
  void LateUpdate() override {
    float t = time().time();
    // A cycle of 4 s: whole for the first 1.5 s, then crumbled for 2.5 s.
    bool broken = std::fmod(t, 4.0f) >= 1.5f;
    for (const Part& p : parts) {
      batch->SetPartTransform(p.index, p.bone->localToWorldMatrix() * p.local);
      // Swings between 0.10 and 1.00, so the rate never reaches zero.
      if (p.pulses) batch->SetPartFloat(p.index, "_HitPointRate", 0.55f + 0.45f * std::sin(t * 3.0f + p.phase));
      if (p.crumbles) batch->SetPartVisible(p.index, !broken);
    }
  }
};

// A UI element under `parent`, pinned to an anchor of it.
GameObject& Element(GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 size,
                    engine::Vector2 position, engine::Vector2 pivot) {
  GameObject& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.AddComponent<engine::ui::RectTransform>().Pin(anchor, size, position, pivot);
  return obj;
}

// Returns the label so that a caller can change its text later, as the play button does.
engine::ui::Text& AddText(GameObject& obj, const std::string& text, float size, Color color) {
  auto& label = obj.AddComponent<engine::ui::Text>();
  label.text = text;
  label.fontSize = size;
  label.alignment = engine::ui::TextAnchor::MiddleCenter;
  label.color = color;
  return label;
}

// Title, a counter line and a button that counts its clicks, laid out for a 540 x 960 screen.
void BuildHud(engine::Scene& scene, const std::string& info) {
  GameObject& root = scene.CreateGameObject("Hud");
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.referenceResolution = {540, 960};
  // Weighs width and height equally when the screen has another shape than 540 x 960.
  canvas.matchWidthOrHeight = 0.5f;
  root.AddComponent<engine::ui::RectTransform>().Stretch();

  GameObject& panel = Element(root, "TitlePanel", {0.5f, 1}, {540, 150}, {0, 0}, {0.5f, 1});
  panel.AddComponent<engine::ui::Image>().color = {0.05f, 0.07f, 0.12f, 0.45f};
  AddText(Element(panel, "Title", {0.5f, 1}, {540, 80}, {0, -28}, {0.5f, 1}), "CRUMBLEDUEL", 56, Color::white());
  AddText(Element(panel, "Info", {0.5f, 1}, {540, 40}, {0, -100}, {0.5f, 1}), info, 24, {0.85f, 0.9f, 1.0f, 1});

  // As large as the button but 6 units lower, which leaves a dark rim along its bottom edge.
  GameObject& shadow = Element(root, "ButtonShadow", {0.5f, 0}, {324, 96}, {0, 64}, {0.5f, 0});
  shadow.AddComponent<engine::ui::Image>().color = {0.45f, 0.2f, 0.02f, 1};
  GameObject& buttonObj = Element(root, "PlayButton", {0.5f, 0}, {324, 96}, {0, 70}, {0.5f, 0});
  buttonObj.AddComponent<engine::ui::Image>().color = {1.0f, 0.55f, 0.1f, 1};
  auto& button = buttonObj.AddComponent<engine::ui::Button>();
  GameObject& labelObj = scene.CreateGameObject("Label", &buttonObj.transform());
  labelObj.AddComponent<engine::ui::RectTransform>().Stretch();
  engine::ui::Text* label = &AddText(labelObj, "PLAY", 48, Color::white());
  // Shared with the click handler, which keeps the count alive after this function returns.
  auto presses = std::make_shared<int>(0);
  // Counts before it prints, so the first click shows "PLAY (1)". The label is held by plain
  // pointer and must live as long as the button can be clicked.
  button.onClick.Subscribe([label, presses] { label->text = "PLAY (" + engine::ToText(++*presses) + ")"; });
}

// One texel per colour slot, in the order the palette numbers of the bone table refer to.
std::shared_ptr<engine::Texture> MakePalette() {
  auto t = std::make_shared<engine::Texture>(kPaletteSize, 1);
  const Color colours[kPaletteSize] = {
      {0.95f, 0.78f, 0.2f, 1},  // torso: the player's yellow
      {0.85f, 0.62f, 0.15f, 1},  // hips
      {0.98f, 0.85f, 0.7f, 1},   // skin
      {0.9f, 0.7f, 0.18f, 1},    // arms
      {0.3f, 0.38f, 0.6f, 1},    // legs
      {0.22f, 0.2f, 0.22f, 1},   // feet
      {1, 1, 1, 1},
      {0, 0, 0, 1},
  };
  for (int i = 0; i < kPaletteSize; ++i) t->SetPixel(i, 0, colours[i]);
  // Without point filtering, neighbouring slots would blend into each other.
  t->SetFilter(engine::Texture::Filter::Point);
  return t;
}

std::shared_ptr<engine::Texture> MakeChecker() {
  auto t = std::make_shared<engine::Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Squares of 8 texels: x = 8, y = 0 gives 1 + 0, which is odd and so light.
      bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      t->SetPixel(x, y, dark ? Color{0.36f, 0.42f, 0.36f, 1} : Color{0.5f, 0.56f, 0.5f, 1});
    }
  return t;
}

// Cube centres on the surface of a box, about `spacing` apart.
void ShellPoints(Vector3 size, Vector3 center, float spacing, std::vector<Vector3>& out) {
  // Each axis stands for two opposite faces, and the other two axes span them: for axis 0 (x)
  // these are 1 (y) and 2 (z).
  for (int axis = 0; axis < 3; ++axis) {
    int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    // Rounded to whole cells and at least one, so a thin face still gets cubes. At a spacing of
    // 0.04, a side of 0.4 gets 10 cells.
    int nu = std::max(1, static_cast<int>(std::lround(size[ua] / spacing)));
    int nv = std::max(1, static_cast<int>(std::lround(size[va] / spacing)));
    for (float side : {-1.0f, 1.0f})
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
          Vector3 p = center;
          p[axis] += side * size[axis] * 0.5f;
          // The middle of cell i, measured from the centre of the box. With a side of 0.4 and 10
          // cells, the first lies at 0.02 - 0.2 = -0.18.
          p[ua] += (static_cast<float>(i) + 0.5f) * size[ua] / static_cast<float>(nu) - size[ua] * 0.5f;
          p[va] += (static_cast<float>(j) + 0.5f) * size[va] / static_cast<float>(nv) - size[va] * 0.5f;
          out.push_back(p);
        }
  }
}

// Gives every cube a square of equal area: the boxes of the table have about 3.13 square metres of
// surface, which over 2000 cubes makes a spacing of about 0.04 m.
float ShellSpacing() {
  float area = 0;
  for (const BoneSpec& b : kBones)
    area += 2 * (b.boxSize.x * b.boxSize.y + b.boxSize.y * b.boxSize.z + b.boxSize.z * b.boxSize.x);
  return std::sqrt(area / static_cast<float>(kCubesPerFigure));
}

struct Shared {
  std::shared_ptr<engine::Mesh> box = engine::Mesh::CreateBox();
  std::shared_ptr<engine::Material> boneMaterial;
  std::shared_ptr<engine::Material> cubeMaterial;
  std::shared_ptr<const engine::AnimatorController> controller;
};

// Builds one figure from the bone table and returns how many cubes it got. The skeleton comes
// first, since the cubes and the trail are attached to its bones.
int BuildFigure(engine::Scene& scene, const Shared& shared, Vector3 position, float yaw, int number) {
  // Names repeat after four figures; number 4 is called the same as number 0.
  GameObject& root = scene.CreateGameObject(std::string("Figure") + kNames[number % 4]);
  root.transform().SetPosition(position);
  root.transform().SetEulerAngles({0, yaw, 0});

  std::vector<Transform*> bones;
  for (const BoneSpec& spec : kBones) {
    Transform* parent = spec.parent < 0 ? &root.transform() : bones[static_cast<std::size_t>(spec.parent)];
    GameObject& bone = scene.CreateGameObject(std::string(engine::HumanBodyBonesName(spec.bone)), parent);
    bone.transform().SetLocalPosition(spec.offset);
    bones.push_back(&bone.transform());
    // The box is a child so the bone's own scale stays 1 for its children.
    GameObject& box = scene.CreateGameObject(bone.name() + "Box", &bone.transform());
    box.transform().SetLocalPosition(spec.boxCenter);
    // Slightly smaller than the surface the cubes are centred on, so the bone only shows through
    // the gaps between them.
    box.transform().SetLocalScale(spec.boxSize * 0.96f);
    box.AddComponent<engine::MeshFilter>().sharedMesh = shared.box;
    box.AddComponent<engine::MeshRenderer>().SetSharedMaterial(shared.boneMaterial);
  }
  auto& animator = root.AddComponent<engine::Animator>();
  animator.SetController(shared.controller);
  // Each figure starts 0.23 further into the cycle than the one before, which keeps them out of
  // step.
  animator.SetFloat("MovingCycleOffset", 0.23f * static_cast<float>(number));
  // Odd numbers attack, even ones don't.
  animator.SetBool("IsAttacking", number % 2 == 1);

  // Not a child of the figure: the part matrices already include the bones' world transforms, so a
  // parent's transform has nothing to add.
  GameObject& cubesObj = scene.CreateGameObject("Cubes");
  auto& batch = cubesObj.AddComponent<engine::VoxelBatchRenderer>();
  batch.SetSharedMaterial(shared.cubeMaterial);
  auto& cubes = cubesObj.AddComponent<FigureCubes>();
  cubes.batch = &batch;
  float spacing = ShellSpacing();
  // At a spacing of 0.04 m a cube is about 0.031 m wide, leaving a gap of some 0.009 m.
  Vector3 cubeSize = Vector3::one() * (spacing * 0.78f);
  std::vector<Vector3> points;
  for (int b = 0; b < kBoneCount; ++b) {
    const BoneSpec& spec = kBones[b];
    points.clear();
    ShellPoints(spec.boxSize, spec.boxCenter, spacing, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
      Matrix4x4 local = Matrix4x4::TRS(points[i], Quaternion::identity(), cubeSize);
      Transform* bone = bones[static_cast<std::size_t>(b)];
      // Placed in the rest pose for now; LateUpdate overwrites this with the animated one.
      int index = batch.AddPart(*shared.box, bone->localToWorldMatrix() * local);
      // Stripes across the body: every third row of cubes takes the next palette colour.
      int slot = spec.palette;
      // Only parts with palette 0, the spine and chest, are striped. Rows are counted upwards from
      // the bone: at a spacing of 0.04, y = 0.02 is row 0 and gets slot 6, while y = 0.06 is row 1
      // and keeps its own colour.
      if (spec.palette == 0 && static_cast<int>(std::floor(points[i].y / spacing)) % 3 == 0) slot = 6;
      batch.SetPartVector(index, "_VoxelUV",
                          {(static_cast<float>(slot) + 0.5f) / static_cast<float>(kPaletteSize), 0.5f, 0, 0});
      bool chest = spec.bone == HumanBodyBones::Chest || spec.bone == HumanBodyBones::Spine;
      // 7919 is not a multiple of 5, so this picks exactly the cubes whose index is: 0, 5, 10 and
      // so on.
      bool crumbles = chest && (i * 7919u) % 5u == 0;
      cubes.parts.push_back({index, bone, local, crumbles, chest, static_cast<float>(i) * 0.37f});
    }
  }

  // The trail swings with the right hand; the label floats over the head, facing the camera.
  GameObject& tip = scene.CreateGameObject("TrailTip", bones[10]);
  // bones[10] is the right hand, so reordering the table would move the trail. The hand's box ends
  // 0.10 m below its joint, and the tip sits just beyond it.
  tip.transform().SetLocalPosition({0, -0.12f, 0});
  auto& trail = tip.AddComponent<engine::TrailRenderer>();
  trail.lifetime = 0.45f;
  trail.startWidth = 0.14f;
  trail.endWidth = 0.0f;
  trail.minVertexDistance = 0.03f;
  trail.startColor = {1.0f, 0.9f, 0.4f, 0.9f};
  trail.endColor = {1.0f, 0.5f, 0.1f, 0.0f};

  GameObject& plate = scene.CreateGameObject("NamePlate");
  // Placed in the world and not on the head, so it stays still while the figure moves. The head
  // ends at about 1.83 m at rest.
  plate.transform().SetPosition(position + Vector3{0, 2.05f, 0});
  auto& label = plate.AddComponent<engine::TextLabel>();
  label.text = kNames[number % 4];
  label.characterSize = 0.28f;
  label.color = number == 0 ? Color{1.0f, 0.92f, 0.2f, 1} : Color{0.95f, 0.95f, 1.0f, 1};
  label.outlineColor = {0.1f, 0.05f, 0.0f, 1};
  label.outlineWidth = 1.0f;
  label.faceCamera = true;
  return batch.partCount();
}

}  // namespace

bool BuildShowcaseScene(engine::Scene& scene, const std::filesystem::path& contentRoot, const Options& options,
                        std::string& error) {
  Shared shared;
  // The only step that reports a failure; its message is handed to the caller through error.
  auto controller = engine::AnimationLoader::LoadController(contentRoot / "Animations/HumanoidAnimator.json");
  if (!controller) {
    error = controller.error;
    return false;
  }
  shared.controller = controller.value;

  auto& settings = scene.EnsureSystem<engine::RenderSettings>();
  settings.skybox = engine::RenderSettings::CreateGradientSky({0.25f, 0.45f, 0.85f, 1}, {0.85f, 0.88f, 0.92f, 1},
                                                              {0.35f, 0.33f, 0.3f, 1}, 1.8f);
  // Has to follow the new skybox, which the environment lighting is refreshed from.
  settings.RefreshEnvironmentLighting();
  settings.ambientIntensity = 0.65f;

  GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetEulerAngles({52, -35, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.color = {1.0f, 0.96f, 0.88f, 1};
  light.intensity = 1.0f;

  GameObject& floor = scene.CreateGameObject("Floor");
  // Centred 0.1 m down with a thickness of 0.2 m, so the top is at y = 0, where the figures stand.
  floor.transform().SetPosition({0, -0.1f, 0});
  floor.transform().SetLocalScale({16, 0.2f, 16});
  floor.AddComponent<engine::MeshFilter>().sharedMesh = engine::Mesh::CreateBox();
  auto& floorRenderer = floor.AddComponent<engine::MeshRenderer>();
  auto floorMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Lit, "Floor");
  floorMaterial->SetMainTexture(MakeChecker());
  floorRenderer.SetSharedMaterial(floorMaterial);
  floorRenderer.castShadows = false;

  shared.boneMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Lit, "Bones");
  shared.boneMaterial->SetMainColor({0.3f, 0.32f, 0.38f, 1});
  shared.cubeMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Voxel, "Cubes");
  shared.cubeMaterial->SetMainTexture(MakePalette());

  // Zero or a negative number still gives one figure.
  int figures = std::max(1, options.figures);
  int cubeCount = 0;
  for (int i = 0; i < figures; ++i) {
    // A row 1.1 m apart and centred on x = 0: three figures stand at -1.1, 0 and 1.1.
    float x = figures == 1 ? 0.0f : -1.1f * static_cast<float>(figures - 1) * 0.5f + 1.1f * static_cast<float>(i);
    // Every second figure stands 0.8 m further from the camera, so the group forms two rows.
    float z = figures == 1 ? 0.0f : (i % 2 == 0 ? 0.0f : 0.8f);
    // The figures face +Z by themselves and the camera is on the -Z side, hence the half turn; 25
    // degrees more or less makes neighbours look different ways.
    cubeCount += BuildFigure(scene, shared, {x, 0, z}, 180.0f + 25.0f * (i % 2 == 0 ? 1.0f : -1.0f), i);
  }

  // Sparks burst at the figures' feet every 1.5 seconds.
  GameObject& sparks = scene.CreateGameObject("Sparks");
  sparks.transform().SetPosition({0.55f, 0.35f, -0.45f});
  auto& ps = sparks.AddComponent<engine::ParticleSystem>();
  ps.duration = 1.5f;
  ps.loop = true;
  // No steady stream: all sparks come from the burst of 70 at the start of each loop.
  ps.rateOverTime = 0;
  ps.bursts = {{0.0f, 70}};
  ps.startLifetimeMin = 0.6f;
  ps.startLifetimeMax = 1.2f;
  ps.startSpeedMin = 1.5f;
  ps.startSpeedMax = 3.5f;
  ps.startSizeMin = 0.05f;
  ps.startSizeMax = 0.11f;
  ps.gravityModifier = 0.7f;
  ps.shapeRadius = 0.15f;
  ps.startColor = {1.0f, 0.75f, 0.3f, 1};
  ps.endColor = {1.0f, 0.2f, 0.05f, 0};
  auto sparkMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Particle, "Sparks");
  // Adds the sparks' colour to what is behind them, so overlapping ones look brighter.
  sparkMaterial->blend = engine::BlendMode::Additive;
  ps.SetSharedMaterial(sparkMaterial);

  // A ring on the floor around the group.
  GameObject& ring = scene.CreateGameObject("Ring");
  auto& line = ring.AddComponent<engine::LineRenderer>();
  // Grows with the row: two figures give 1.4 m, three give 1.95 m.
  float radius = figures == 1 ? 0.9f : 0.55f * static_cast<float>(figures) + 0.3f;
  for (int i = 0; i < 64; ++i) {
    // 64 steps around the circle; the last point stops one step short, and the loop flag below
    // closes the gap.
    float a = static_cast<float>(i) / 64.0f * 6.2831853f;
    // Just above the floor, so the two surfaces don't fight over the same depth. A group's centre
    // is z = 0.4, halfway between its rows.
    line.positions.push_back({std::cos(a) * radius, 0.02f, std::sin(a) * radius + (figures == 1 ? 0.0f : 0.4f)});
  }
  line.loop = true;
  line.startWidth = line.endWidth = 0.04f;
  line.startColor = line.endColor = {0.3f, 0.9f, 1.0f, 0.8f};

  GameObject& camObj = scene.CreateGameObject("Main Camera");
  camObj.SetTag("MainCamera");
  auto& cam = camObj.AddComponent<engine::Camera>();
  cam.fieldOfView = 50.0f;
  // Moves back as the row widens: two figures are seen from 7 m, three from 9 m.
  float back = figures == 1 ? 4.6f : 3.0f + 2.0f * static_cast<float>(figures);
  camObj.transform().SetPosition({0.4f, 1.75f, -back});
  camObj.transform().LookAt({0, 0.95f, figures == 1 ? 0.0f : 0.4f});

  // Comes last because the info line shows the cube total, known only once all figures are built.
  if (options.hud)
    BuildHud(scene, engine::ToText(figures) + (figures == 1 ? " figure, " : " figures, ") +
                        engine::ToText(cubeCount) + " batched cubes");
  return true;
}

}  // namespace Showcase
