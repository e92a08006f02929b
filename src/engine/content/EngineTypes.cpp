/*
 * Tells the content system how to read the engine's components, and how to check the engine's
 * kinds of content file. RegisterEngineTypes is the one entry point: it sets up the file loaders
 * and the layer lookup, then registers enums, cameras, physics, mesh rendering and the remaining
 * components. Plain data is bound to members, state that a component guards goes through its
 * setters, and values that must be built, such as materials and meshes, get a reader function. A
 * reader reports trouble by returning false, mostly with a message put in the context through
 * Fail.
 */
#include "engine/content/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentLoaders.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/assets/FieldCodec.h"
#include "engine/content/CameraTypes.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureFile.h"

namespace engine {

namespace {

void RegisterEnums() {
  // Built in a loop so the names come from HumanBodyBonesName and are not spelled out a second
  // time here. This relies on the bones having the values 0 to kHumanBoneCount - 1 without gaps.
  std::vector<std::pair<std::string, HumanBodyBones>> bones;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto bone = static_cast<HumanBodyBones>(i);
    bones.emplace_back(std::string(HumanBodyBonesName(bone)), bone);
  }
  RegisterEnum<HumanBodyBones>(std::move(bones));
  RegisterEnum<ForceMode>({{"Force", ForceMode::Force},
                           {"Acceleration", ForceMode::Acceleration},
                           {"Impulse", ForceMode::Impulse},
                           {"VelocityChange", ForceMode::VelocityChange}});
  // These names are what the joint's xMotion to angularZMotion settings are written with.
  RegisterEnum<ConfigurableJointMotion>({{"Locked", ConfigurableJointMotion::Locked},
                                         {"Limited", ConfigurableJointMotion::Limited},
                                         {"Free", ConfigurableJointMotion::Free}});
  RegisterEnum<CollisionDetectionMode>({{"Discrete", CollisionDetectionMode::Discrete},
                                        {"Continuous", CollisionDetectionMode::Continuous},
                                        {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                        {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
  RegisterEnum<RigidbodyConstraints>({{"None", RigidbodyConstraints::None},
                                      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                      {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                      {"FreezeAll", RigidbodyConstraints::FreezeAll}});
}

// A collider's surface, written in place: { "dynamicFriction": 0.02, "frictionCombine": "Minimum" }.
template <class C>
bool ReadSurface(C& collider, const Json& value, ReadContext& ctx) {
  // A new material for each collider read, so changing the surface of one collider later leaves
  // the others as they were.
  auto material = std::make_shared<PhysicMaterial>();
  // Read in full before the collider is touched: on failure it keeps the material it had.
  if (!FieldCodec<PhysicMaterial>::Read(value, *material, ctx)) return false;
  collider.SetSharedMaterial(std::move(material));
  return true;
}

void RegisterPhysics() {
  // The drive and limit structs are plain values, bound straight to their members. They come ahead
  // of the joint, whose drives and limits are written as nested objects with these keys.
  RegisterType<JointDrive>("engine::JointDrive")
      .Field("positionSpring", &JointDrive::positionSpring)
      .Field("positionDamper", &JointDrive::positionDamper)
      .Field("maximumForce", &JointDrive::maximumForce);
  RegisterType<SoftJointLimit>("engine::SoftJointLimit")
      .Field("limit", &SoftJointLimit::limit)
      .Field("bounciness", &SoftJointLimit::bounciness)
      .Field("contactDistance", &SoftJointLimit::contactDistance);
  RegisterType<SoftJointLimitSpring>("engine::SoftJointLimitSpring")
      .Field("spring", &SoftJointLimitSpring::spring)
      .Field("damper", &SoftJointLimitSpring::damper);

  RegisterEnum<PhysicMaterialCombine>({{"Average", PhysicMaterialCombine::Average},
                                       {"Minimum", PhysicMaterialCombine::Minimum},
                                       {"Multiply", PhysicMaterialCombine::Multiply},
                                       {"Maximum", PhysicMaterialCombine::Maximum}});
  // These are the keys that a collider's "material" object can hold, since ReadSurface reads it
  // through this registration.
  RegisterType<PhysicMaterial>("engine::PhysicMaterial")
      .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
      .Field("bounciness", &PhysicMaterial::bounciness)
      .Field("frictionCombine", &PhysicMaterial::frictionCombine)
      .Field("bounceCombine", &PhysicMaterial::bounceCombine);

  // Every setting goes through its setter, not into a member, so the body's own code sees each
  // change.
  RegisterType<Rigidbody>("engine::Rigidbody")
      .Property("mass", &Rigidbody::SetMass)
      .Property("drag", &Rigidbody::SetDrag)
      .Property("angularDrag", &Rigidbody::SetAngularDrag)
      .Property("useGravity", &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::SetIsKinematic)
      .Property("detectCollisions", &Rigidbody::SetDetectCollisions)
      .Property("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode)
      .Property("constraints", &Rigidbody::SetConstraints)
      .Property("freezeRotation", &Rigidbody::SetFreezeRotation)
      .Property("sleepThreshold", &Rigidbody::SetSleepThreshold);
  // The material takes a reader because the JSON object has to become a shared PhysicMaterial
  // before the collider can hold it.
  RegisterType<BoxCollider>("engine::BoxCollider")
      .Property("isTrigger", &BoxCollider::SetIsTrigger)
      .Property("mass", &BoxCollider::SetMass)
      .Property("size", &BoxCollider::SetSize)
      .Property("center", &BoxCollider::SetCenter)
      .Reader("material", ReadSurface<BoxCollider>);
  // ReadSurface is instantiated once per collider class; it asks of the class no more than
  // SetSharedMaterial, so another collider kind can use it unchanged.
  RegisterType<SphereCollider>("engine::SphereCollider")
      .Property("isTrigger", &SphereCollider::SetIsTrigger)
      .Property("mass", &SphereCollider::SetMass)
      .Property("radius", &SphereCollider::SetRadius)
      .Property("center", &SphereCollider::SetCenter)
      .Reader("material", ReadSurface<SphereCollider>);
  RegisterType<CapsuleCollider>("engine::CapsuleCollider")
      .Property("isTrigger", &CapsuleCollider::SetIsTrigger)
      .Property("mass", &CapsuleCollider::SetMass)
      .Reader("material", ReadSurface<CapsuleCollider>)
      .Property("radius", &CapsuleCollider::SetRadius)
      .Property("height", &CapsuleCollider::SetHeight)
      .Property("direction", &CapsuleCollider::SetDirection)
      .Property("center", &CapsuleCollider::SetCenter);
  // The connected body is a reference to something else in the content, hence RefProperty; the
  // rest are values passed to the joint's setters.
  RegisterType<ConfigurableJoint>("engine::ConfigurableJoint")
      .RefProperty("connectedBody", &ConfigurableJoint::SetConnectedBody)
      .Property("anchor", &ConfigurableJoint::SetAnchor)
      .Property("connectedAnchor", &ConfigurableJoint::SetConnectedAnchor)
      .Property("autoConfigureConnectedAnchor", &ConfigurableJoint::SetAutoConfigureConnectedAnchor)
      .Property("axis", &ConfigurableJoint::SetAxis)
      .Property("secondaryAxis", &ConfigurableJoint::SetSecondaryAxis)
      .Property("configuredInWorldSpace", &ConfigurableJoint::SetConfiguredInWorldSpace)
      .Property("xMotion", &ConfigurableJoint::SetXMotion)
      .Property("yMotion", &ConfigurableJoint::SetYMotion)
      .Property("zMotion", &ConfigurableJoint::SetZMotion)
      .Property("angularXMotion", &ConfigurableJoint::SetAngularXMotion)
      .Property("angularYMotion", &ConfigurableJoint::SetAngularYMotion)
      .Property("angularZMotion", &ConfigurableJoint::SetAngularZMotion)
      .Property("linearLimit", &ConfigurableJoint::SetLinearLimit)
      .Property("linearLimitSpring", &ConfigurableJoint::SetLinearLimitSpring)
      .Property("lowAngularXLimit", &ConfigurableJoint::SetLowAngularXLimit)
      .Property("highAngularXLimit", &ConfigurableJoint::SetHighAngularXLimit)
      .Property("angularYLimit", &ConfigurableJoint::SetAngularYLimit)
      .Property("angularZLimit", &ConfigurableJoint::SetAngularZLimit)
      .Property("angularXDrive", &ConfigurableJoint::SetAngularXDrive)
      .Property("angularYZDrive", &ConfigurableJoint::SetAngularYZDrive)
      .Property("targetRotation", &ConfigurableJoint::SetTargetRotation)
      .Property("breakForce", &ConfigurableJoint::SetBreakForce)
      .Property("breakTorque", &ConfigurableJoint::SetBreakTorque)
      .Property("enableCollision", &ConfigurableJoint::SetEnableCollision);
}

// What a template says of a mesh renderer's material.
struct MaterialSettings {
  // These defaults are what reading starts from: an empty settings object describes a lit, opaque,
  // white, single-sided material without a texture.
  ShaderKind shader = ShaderKind::Lit;
  BlendMode blend = BlendMode::Opaque;
  Color color = Color::white();
  bool doubleSided = false;
  std::string mainTexture;  // resource path of an image (".png"), or none
};

// The material a renderer's "material" settings describe; the texture path resolves below the
// scene's content root.
bool ReadMaterial(Renderer& renderer, const Json& value, ReadContext& ctx) {
  // Read into plain settings first, because the Material constructor wants the shader kind up
  // front.
  MaterialSettings settings;
  if (!FieldCodec<MaterialSettings>::Read(value, settings, ctx)) return false;
  // The material takes the object's name.
  auto material = std::make_shared<Material>(settings.shader, renderer.gameObject().name());
  material->blend = settings.blend;
  material->doubleSided = settings.doubleSided;
  material->SetMainColor(settings.color);
  // An empty path means no texture and is not an error.
  if (!settings.mainTexture.empty()) {
    // A scene without an Assets system ends in the same failure as a missing image, as both leave
    // `file` empty.
    Assets* assets = renderer.scene().GetSystem<Assets>();
    // The path is written without its extension: "Art/Floor" is looked up as an image ending in
    // ".png", and if it is missing the message names 'Art/Floor.png'.
    auto file = assets ? assets->Resolve(settings.mainTexture, ".png") : std::nullopt;
    if (!file) return ctx.Fail("no image '" + settings.mainTexture + ".png' below the content root");
    std::string error;
    // Asked for once per renderer; this function does no sharing between renderers that name the
    // same image.
    std::shared_ptr<Texture> texture = LoadTextureFile(*file, error);
    if (!texture) return ctx.Fail(error);
    material->SetMainTexture(std::move(texture));
  }
  // Set last, so a failure at any step above leaves the renderer's material alone.
  renderer.SetSharedMaterial(std::move(material));
  return true;
}

// The meshes a template can name; one shared copy of each.
std::shared_ptr<Mesh> BuiltinMesh(const std::string& name) {
  // Both meshes are made on the first call, whichever name is asked for, and live until the
  // program ends. Since every user holds the same copy, editing one's mesh in place would change
  // it for all.
  static const std::shared_ptr<Mesh> box = Mesh::CreateBox();
  static const std::shared_ptr<Mesh> quad = Mesh::CreateQuad();
  if (name == "Box") return box;
  if (name == "Quad") return quad;
  // Names must match exactly, so "box" also ends here; the caller turns the null into an error
  // message.
  return nullptr;
}

// Meshes and materials in templates: a built-in mesh by name ("Box", "Quad"; sized by the
// object's scale) and a material made from its settings, one per renderer.
void RegisterMeshRendering() {
  RegisterEnum<ShaderKind>({{"Lit", ShaderKind::Lit}, {"Unlit", ShaderKind::Unlit}});
  RegisterEnum<BlendMode>({{"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}});
  // MaterialSettings exists for reading alone. Registering it lets ReadMaterial decode the whole
  // object in one call, after which the values are copied into a real Material.
  RegisterType<MaterialSettings>("engine::MaterialSettings")
      .Field("shader", &MaterialSettings::shader)
      .Field("blend", &MaterialSettings::blend)
      .Field("color", &MaterialSettings::color)
      .Field("doubleSided", &MaterialSettings::doubleSided)
      .Field("mainTexture", &MaterialSettings::mainTexture);
  RegisterType<MeshFilter>("engine::MeshFilter").Reader("mesh", [](MeshFilter& filter, const Json& value, ReadContext& ctx) {
    // The type is checked first because the lines below take the value as a string.
    if (!value.is_string()) return ctx.Fail("expected the name of a built-in mesh (\"Box\" or \"Quad\")");
    // Assigned before the check, so an unknown name leaves the filter without a mesh as well as
    // failing the read.
    filter.sharedMesh = BuiltinMesh(value.get<std::string>());
    if (!filter.sharedMesh) return ctx.Fail("no built-in mesh '" + value.get<std::string>() + "' (\"Box\" or \"Quad\")");
    return true;
  });
  // Shadow flags are plain members. The lambda passes the renderer on as its base class, so
  // ReadMaterial serves mesh and line renderers alike.
  RegisterType<MeshRenderer>("engine::MeshRenderer")
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Reader("material", [](MeshRenderer& renderer, const Json& value, ReadContext& ctx) {
        return ReadMaterial(renderer, value, ctx);
      });
  // The points are part of the template; `useWorldSpace` decides whether they are taken in world
  // space or in the object's own.
  RegisterType<LineRenderer>("engine::LineRenderer")
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("positions", &LineRenderer::positions)
      .Reader("material", [](LineRenderer& renderer, const Json& value, ReadContext& ctx) {
        return ReadMaterial(renderer, value, ctx);
      });
}

// The engine's own kinds of content file, for the content check.
void RegisterContentLoaders() {
  // Each loader below tries a file and returns the error text, with an empty string for success.
  // What it loads is thrown away, because the check needs to know only whether loading works.
  ContentLoaders& loaders = ContentLoaders::Global();
  // The loaders copy this helper: they run after this function has returned, when a reference to
  // the local would dangle.
  auto file = [](Assets& assets, const std::string& path) { return assets.root() / path; };
  // One fixed path, not a folder or an extension: the table of physics layers, parsed into a local
  // that is dropped on return.
  loaders.AddPath("layer table", PhysicsWorld::kLayersResource, [file](Assets& assets, const std::string& path) {
    PhysicsLayers layers;
    std::string error;
    return PhysicsLayers::LoadFromFile(file(assets, path).string(), layers, error) ? std::string() : error;
  });
  // Clips carry curves; the rest of the folder are controllers, which load their clips too.
  loaders.AddPath("animation", "Animations", [file](Assets& assets, const std::string& path) {
    // The document is opened here just to see which kind it is; the loader chosen below then reads
    // the file again by path.
    auto doc = assets.LoadJson(path);
    if (!doc) return assets.lastError();
    // The key alone decides: a document with "curves" at its top level goes to LoadClip, any other
    // to LoadController, even if it was meant as a clip.
    if (doc->contains("curves")) return AnimationLoader::LoadClip(file(assets, path)).error;
    return AnimationLoader::LoadController(file(assets, path)).error;
  });
  // Both sound formats go through the same decoder call, so adding another that DecodeFile
  // understands takes one more entry in this list.
  for (const char* extension : {".wav", ".ogg"})
    loaders.AddExtension("sound clip", extension, [file](Assets& assets, const std::string& path) {
      return AudioClipLoader::DecodeFile(file(assets, path)).error;
    });
  // Uses the same LoadTextureFile as ReadMaterial, so an image that fails this check would fail in
  // a template too.
  loaders.AddExtension("picture", ".png", [file](Assets& assets, const std::string& path) {
    std::string error;
    return LoadTextureFile(file(assets, path), error) ? std::string() : error;
  });
  // Font::Load gives back something that tests false on failure and fills `error`.
  loaders.AddExtension("font", ".ttf", [file](Assets& assets, const std::string& path) {
    std::string error;
    return Font::Load(file(assets, path).string(), error) ? std::string() : error;
  });
  // These two kinds have no load function: they are named so that such files count as known, with
  // nothing in them to try.
  loaders.AddExtension("documentation", ".md", nullptr);
  loaders.AddExtension("licence", ".LICENSE", nullptr);
}

}  // namespace

void RegisterEngineTypes() {
  // Starts with the loaders, which do not depend on the type registrations that follow.
  RegisterContentLoaders();
  // Layer names in content are the scene's physics layer table (Physics/Layers below its root).
  Assets::SetLayerResolver([](Scene& scene, std::string_view name) { return Physics::NameToLayer(scene, name); });
  // Enums come before the physics and mesh types, so the names are in place ahead of the settings
  // that are written with them.
  RegisterEnums();
  RegisterCameraTypes();
  RegisterPhysics();
  RegisterMeshRendering();
  // The controller is bound with Path because it names a content file, unlike the plain number
  // beside it.
  RegisterType<Animator>("engine::Animator")
      .Field("speed", &Animator::speed)
      .Path("controller", &Animator::controllerPath);
  RegisterEnum<Light::Shadows>({{"None", Light::Shadows::None}, {"Hard", Light::Shadows::Hard}, {"Soft", Light::Shadows::Soft}});
  // Light settings are written straight to members; the "shadows" value uses the names registered
  // just above.
  RegisterType<Light>("engine::Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias);
  // On an object with a CameraBrain, the field of view and clip planes given here hold only until
  // the brain applies a virtual camera's lens. The background colour is not part of that lens and
  // stays.
  RegisterType<Camera>("engine::Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
  RegisterEnum<ParticleSystem::SimulationSpace>(
      {{"Local", ParticleSystem::SimulationSpace::Local}, {"World", ParticleSystem::SimulationSpace::World}});
  // A burst is an object of its own with a time and a count; the system's "bursts" setting is
  // written with these keys, so it is registered first.
  RegisterType<ParticleSystem::Burst>("engine::ParticleSystem::Burst")
      .Field("time", &ParticleSystem::Burst::time)
      .Field("count", &ParticleSystem::Burst::count);
  using P = ParticleSystem;
  // Lifetime, speed and size are each given as a separate minimum and maximum, and nothing here
  // compares the two. For a fixed value, write both the same: startSpeedMin 2 and startSpeedMax 2
  // leave a range of zero width.
  RegisterType<P>("engine::ParticleSystem")
      .Field("duration", &P::duration)
      .Field("loop", &P::loop)
      .Field("playOnAwake", &P::playOnAwake)
      .Field("startLifetimeMin", &P::startLifetimeMin)
      .Field("startLifetimeMax", &P::startLifetimeMax)
      .Field("startSpeedMin", &P::startSpeedMin)
      .Field("startSpeedMax", &P::startSpeedMax)
      .Field("startSizeMin", &P::startSizeMin)
      .Field("startSizeMax", &P::startSizeMax)
      .Field("startColor", &P::startColor)
      .Field("endColor", &P::endColor)
      .Field("endSizeMultiplier", &P::endSizeMultiplier)
      .Field("gravityModifier", &P::gravityModifier)
      .Field("velocityOverLifetime", &P::velocityOverLifetime)
      .Field("rateOverTime", &P::rateOverTime)
      .Field("bursts", &P::bursts)
      .Field("maxParticles", &P::maxParticles)
      .Field("simulationSpace", &P::simulationSpace)
      .Field("shapeRadius", &P::shapeRadius);
}

}  // namespace engine
