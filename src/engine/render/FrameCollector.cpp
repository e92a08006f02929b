/*
 * Turns a scene into plain arrays and draw lists that a renderer can upload and draw. Prepare
 * drives the rest in a fixed order: it sorts the scene's components into lists, fits the shadow
 * box, culls, and then fills the instance, vertex and index arrays. The builders of particles,
 * ribbons, labels and lines append to one shared vertex array, and the last step rewrites that
 * array from back to front. The overlay takes a path of its own and needs no camera. State kept
 * between frames includes the voxel face data, the default font and the buffers, which are reused.
 */
#include "engine/render/FrameCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipVolume.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DrawnComponents.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialLookup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

namespace {

// True when the block sets something that cannot travel in the per-instance data, so the object
// needs a batch of its own.
bool BlockChangesSharedProperties(const MaterialProperties& block) {
  for (auto& [name, value] : block.values())
    if (!Material::IsPerInstanceProperty(name)) return true;
  return false;
}

}  // namespace

// Everything the CPU works out for a frame, with no GL call: what is drawn, in which
// batches, with which instance data, plus the particle, trail, label and overlay geometry.
void FrameCollector::Prepare(Scene& scene, int width, int height) {
  // The reset comes before BuildOverlay, which counts its quads in stats.
  stats = RenderStats{};
  frame_.width = std::max(1, width);
  frame_.height = std::max(1, height);
  stats.outputWidth = frame_.width;
  stats.outputHeight = frame_.height;
  frame_.camera = Camera::Main(scene);
  // Built before the camera test, so a scene without a camera still shows its overlay. In that
  // case the camera-dependent fields of frame_ are not refreshed, and a null frame_.camera is the
  // sign of it.
  BuildOverlay(scene);
  Camera* cam = frame_.camera;
  if (!cam) return;
  frame_.renderSettings = &scene.EnsureSystem<RenderSettings>();
  const GraphicsSettings& gs = scene.EnsureSystem<GraphicsSettings>();
  const RenderPipelineAsset& asset = *gs.renderPipeline();
  int baseW = gs.resolutionWidth() > 0 ? gs.resolutionWidth() : frame_.width;
  int baseH = gs.resolutionHeight() > 0 ? gs.resolutionHeight() : frame_.height;
  // Rounds up, but the small subtraction keeps float noise from adding a texel: 800.00006 stays
  // 800, while 800.5 becomes 801. The minimum of 1 also keeps the aspect ratio from dividing by
  // zero.
  frame_.sceneWidth = std::max(1, static_cast<int>(std::ceil(static_cast<float>(baseW) * asset.renderScale() - 1e-4f)));
  frame_.sceneHeight = std::max(1, static_cast<int>(std::ceil(static_cast<float>(baseH) * asset.renderScale() - 1e-4f)));
  frame_.samples = asset.msaaSampleCount();
  stats.sceneWidth = frame_.sceneWidth;
  stats.sceneHeight = frame_.sceneHeight;

  // The aspect has to be set before the view-projection matrix is read, since culling and drawing
  // both use that matrix.
  cam->SetAspect(static_cast<float>(frame_.sceneWidth) / static_cast<float>(frame_.sceneHeight));
  frame_.viewProj = cam->viewProjection();
  const Transform& ct = cam->transform();
  frame_.cameraPos = ct.position();
  frame_.cameraForward = ct.forward();
  frame_.cameraRight = ct.right();
  frame_.cameraUp = ct.up();
  frame_.sceneTime = scene.time().time();

  // The order matters: SetupLight needs the collected lights, Cull needs the light's matrix and
  // shadowsOn, and the two steps after it work only on what Cull has left.
  Collect(scene);
  SetupLight(*cam, asset);
  Cull();
  UpdateDrawnFaces();
  BuildInstances();
  // The builders below append, and they derive vertex and index positions from the current array
  // sizes, so the arrays must start empty.
  frame_.dynamicData.clear();
  frame_.dynamicDraws.clear();
  indices.clear();
  BuildParticles();
  BuildTrails();
  BuildLabels();
  BuildDebugLines(scene);
  SortTransparent();
}

void FrameCollector::Collect(Scene& scene) {
  // Batches are emptied but not removed, so their instance vectors keep their capacity for objects
  // that are drawn again. Cull removes those that stay empty.
  for (auto& [k, b] : frame_.batches) b.instances.clear();
  frame_.transparentMeshes.clear();
  frame_.voxelDraws.clear();
  opaqueMeshes.clear();
  lights.clear();
  particles.clear();
  trails.clear();
  lines.clear();
  labels.clear();
  const auto* drawn = scene.GetSystem<DrawnComponents>();
  for (Component* c : drawn ? drawn->InSceneOrder() : std::vector<Component*>{}) {
    if (auto* r = dynamic_cast<Renderer*>(c)) {
      if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
        const Mesh* mesh = mr->mesh();
        if (!mesh) continue;
        const Material& mat = mr->sharedMaterial() ? *mr->sharedMaterial() : DefaultMaterial();
        if (mat.transparent()) {
          frame_.transparentMeshes.push_back({mr, 0});
          continue;
        }
        opaqueMeshes.push_back(mr);
      } else if (auto* vb = dynamic_cast<VoxelBatchRenderer*>(r)) {
        if (vb->partCount() > 0) frame_.voxelDraws.push_back({vb, true, true});
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
        if (ps->particleCount() > 0) particles.push_back(ps);
      } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
        // A ribbon needs two points to have a direction; the same limit holds for lines below, and
        // BuildTrails relies on it when it divides by n - 1.
        if (tr->points().size() >= 2) trails.push_back(tr);
      } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
        if (lr->positions.size() >= 2) lines.push_back(lr);
      }
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      // Scene order decides which light counts, because SetupLight takes the first one.
      lights.push_back(l);
    } else if (auto* t = dynamic_cast<TextLabel*>(c)) {
      if (!t->text.empty()) labels.push_back(t);
    }
  }
}

// Leaves out what can reach neither the picture nor, casting a shadow, the shadow map (which
// covers the part of the view that shows shadows), and batches the opaque meshes that remain.
void FrameCollector::Cull() {
  const ClipVolume view(frame_.viewProj);
  const ClipVolume light(frame_.lightVP);
  frame_.opaqueBlends = false;
  for (const MeshRenderer* mr : opaqueMeshes) {
    const Bounds b = mr->bounds();
    // The light volume is tested only when shadowsOn is set, since lightVP is not recomputed in a
    // frame without shadows. An object behind the camera stays if its shadow may fall into view.
    if (!view.MayContain(b) && !(frame_.shadowsOn && mr->castShadows && light.MayContain(b))) continue;
    const Material& mat = mr->sharedMaterial() ? *mr->sharedMaterial() : DefaultMaterial();
    const MaterialProperties& block = mr->propertyBlock();
    // Objects share a batch when mesh, material source and both shadow switches match. The block's
    // address joins the key only if it changes shared properties, so objects that differ only in
    // per-instance values still go into one batch.
    BatchKey key{mr->mesh(), mat.BatchSource(), BlockChangesSharedProperties(block) ? &block : nullptr,
                 mr->castShadows, mr->receiveShadows};
    Batch& batch = frame_.batches[key];
    batch.key = key;
    AppendInstance(batch.instances, mr->transform().localToWorldMatrix(), mat, block);
  }
  // Removes batches that got no instance this frame, so BuildInstances meets no empty ones.
  for (auto it = frame_.batches.begin(); it != frame_.batches.end();) {
    if (it->second.instances.empty())
      it = frame_.batches.erase(it);
    else
      ++it;
  }
  // Blended meshes are tested against the view alone; unlike the opaque ones, they are not kept
  // for the shadow map.
  std::erase_if(frame_.transparentMeshes, [&](const TransparentMesh& t) { return !view.MayContain(t.renderer->bounds()); });
  for (VoxelDraw& d : frame_.voxelDraws) {
    const Bounds b = d.renderer->bounds();
    d.inView = view.MayContain(b);
    d.inShadowMap = frame_.shadowsOn && d.renderer->castShadows && light.MayContain(b);
    const Material* m = d.renderer->sharedMaterial().get();
    // One visible body that blends is enough to turn off the depth sort below for the whole list.
    if (d.inView && m && m->blend != BlendMode::Opaque) frame_.opaqueBlends = true;
  }
  std::erase_if(frame_.voxelDraws, [](const VoxelDraw& d) { return !d.inView && !d.inShadowMap; });
  // Nearest first, so the depth test turns away the pixels of a body behind another before they
  // are shaded (bodies that blend keep the scene's order).
  if (!frame_.opaqueBlends)
    std::stable_sort(frame_.voxelDraws.begin(), frame_.voxelDraws.end(),
                     [this](const VoxelDraw& a, const VoxelDraw& b) {
                       return ViewDepth(a.renderer->bounds().center) < ViewDepth(b.renderer->bounds().center);
                     });
}

// Takes the main light's values and, if it casts shadows, fits an orthographic box for the shadow
// map. shadowsOn starts false and is set only at the end, so each early return leaves shadows off.
void FrameCollector::SetupLight(const Camera& cam, const RenderPipelineAsset& asset) {
  frame_.shadowsOn = false;
  Light* light = lights.empty() ? nullptr : lights.front();
  if (!light) {
    frame_.lightColor = Color::black();
    return;
  }
  frame_.lightDir = light->transform().forward().normalized();
  // A normalized direction has a squared length near 1, so anything under 0.5 means there was no
  // usable direction, and the light then shines straight down.
  if (frame_.lightDir.sqrMagnitude() < 0.5f) frame_.lightDir = Vector3::down();
  frame_.lightColor = light->color * light->intensity;
  frame_.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  frame_.shadowBias = light->shadowBias;
  if (light->shadows == Light::Shadows::None || frame_.shadowStrength <= 0) return;

  // Fit the light's box around the part of the view within the shadow distance.
  float dist = std::min(asset.shadowDistance(), cam.farClipPlane);
  float tanY = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
  float tanX = tanY * cam.aspect();
  // A sphere around the middle of the view range reaches out to its far corner. With dist 40, a 60
  // degree field of view and aspect 16:9, the corner lies 20 ahead, about 41.1 right and 23.1 up
  // of the centre, giving a radius of about 51.2. The camera itself is only 20 away and so inside.
  // The radius does not depend on where the camera looks, so the box keeps its size as the camera
  // turns.
  Vector3 center = frame_.cameraPos + frame_.cameraForward * (dist * 0.5f);
  Vector3 farCorner = frame_.cameraPos + frame_.cameraForward * dist + frame_.cameraRight * (dist * tanX) + frame_.cameraUp * (dist * tanY);
  float radius = std::max(1.0f, Vector3::Distance(center, farCorner));
  // LookAt needs an up vector that is not parallel to the view direction, which a light from
  // nearly overhead would break.
  Vector3 up = std::fabs(frame_.lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up();
  // The eye sits two radii in front of the centre and the depth range is four radii long. The
  // centre is thus in the middle, with room for casters between the light and the visible part.
  Matrix4x4 view = Matrix4x4::LookAtLH(center - frame_.lightDir * (radius * 2.0f), center, up);
  Matrix4x4 proj = Matrix4x4::OrthoLH(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
  // Snap to whole shadow texels so the edges do not crawl when the camera moves.
  int size = asset.mainLightShadowmapResolution();
  // Clip space is 2 wide across the map, so multiplying by half the size gives texels. With size
  // 2048 and origin.x 0.30005, that is 307.25 texels; rounding to 307 shifts the projection by
  // about -0.25 / 1024. The world origin thus stays on a texel corner, and the texel grid with it.
  Vector4 origin = (proj * view) * Vector4(0, 0, 0, 1);
  float half = static_cast<float>(size) * 0.5f;
  proj(0, 3) += (std::round(origin.x * half) - origin.x * half) / half;
  proj(1, 3) += (std::round(origin.y * half) - origin.y * half) / half;
  frame_.lightVP = proj * view;
  frame_.shadowsOn = true;
  frame_.shadowSizeWanted = size;
}

// Lays the opaque batches out one after the other, then the blended meshes in list order.
// firstInstance counts instances, not floats: batches of 3 and 5 start at 0 and 3, and the first
// blended mesh is instance 8.
void FrameCollector::BuildInstances() {
  frame_.instanceData.clear();
  for (auto& [k, b] : frame_.batches) {
    b.firstInstance = frame_.instanceData.size() / kInstanceFloats;
    b.count = static_cast<int>(b.instances.size() / kInstanceFloats);
    frame_.instanceData.insert(frame_.instanceData.end(), b.instances.begin(), b.instances.end());
  }
  for (const TransparentMesh& t : frame_.transparentMeshes) {
    const Material& mat = t.renderer->sharedMaterial() ? *t.renderer->sharedMaterial() : DefaultMaterial();
    AppendInstance(frame_.instanceData, t.renderer->transform().localToWorldMatrix(), mat, t.renderer->propertyBlock());
  }
}

// Writes one instance: 16 floats of matrix, 4 of colour and 4 of extra values. These 24 must agree
// with kInstanceFloats, by which BuildInstances divides. Values are looked up through the material
// and its block together, with the given defaults when neither has them.
void FrameCollector::AppendInstance(std::vector<float>& out, const Matrix4x4& model, const Material& m,
                           const MaterialProperties& block) {
  const float* mm = model.data();
  out.insert(out.end(), mm, mm + 16);
  Color c = PropColor(m, &block, "_Color", Color::white());
  out.insert(out.end(), {c.r, c.g, c.b, c.a});
  float hp = PropFloat(m, &block, "_HitPointRate", 1.0f);
  const auto* uv = Prop(m, &block, "_VoxelUV");
  Vector4 voxelUV;
  if (uv) {
    if (const Vector4* v = std::get_if<Vector4>(uv)) voxelUV = *v;
  }
  // The flags are combined as integer bits and then stored as a float, because the instance stream
  // holds floats only.
  float flags = static_cast<float>(VoxelBatchRenderer::kFlagVisible | (uv ? VoxelBatchRenderer::kFlagVoxelUV : 0));
  out.insert(out.end(), {hp, voxelUV.x, voxelUV.y, flags});
}

// Prepare's part of the voxel batches: the geometry each is drawn with, which of its faces are
// drawn, and what of its tables changed (no GL).
void FrameCollector::UpdateDrawnFaces() {
  for (VoxelDraw& draw : frame_.voxelDraws) {
    const VoxelBatchRenderer* vb = draw.renderer;
    DrawnVoxelFaces& d = frame_.drawnFaces[vb];
    draw.drawn = &d;
    // The cache is keyed by address, and a new renderer can be given the address of a destroyed
    // one. The life token tells them apart: a dead one means that the entry belongs to the former
    // renderer and must start afresh.
    if (!d.life || !d.life->alive) {
      d = DrawnVoxelFaces{};
      d.life = vb->LifeToken();
    }
    bool rebuild = false;
    // New geometry rebuilds everything in order of dependence: the hidden faces first, then the
    // mesh made from them, and the face lists further down.
    if (!d.built || d.geometryVersion != vb->geometry().version()) {
      d.hidden.Build(*vb);
      d.hidden.Update(*vb);
      d.mesh.Build(*vb, d.hidden);
      d.built = true;
      d.geometryVersion = vb->geometry().version();
      ++d.meshVersion;
      rebuild = true;
    } else if (d.tableVersion != vb->tableVersion() && d.hidden.Update(*vb)) {
      d.lists.Apply(d.mesh, d.hidden);
    }
    // A gauge cuts by the mesh uv, which the shared corners may not keep.
    const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : DefaultMaterial();
    const MaterialProperties* block = vb->propertyBlock().empty() ? nullptr : &vb->propertyBlock();
    // Uses the welded geometry if there is some, except when welding ignored the uv and the
    // material or block has a gauge rate.
    const bool welded = !d.mesh.welded().empty() && !(d.mesh.weldIgnoresUv() && Prop(mat, block, "_GageRate"));
    // Switching between welded and unwelded geometry needs new lists even when the mesh is the
    // same.
    if (rebuild || welded != d.lists.welded()) d.lists.Rebuild(d.mesh, d.hidden, welded);

    // The parts whose transform or parameters changed since the table was handed on last.
    const std::uint64_t since = rebuild ? 0 : d.tableVersion;
    auto changedSince = [since](const std::vector<std::uint64_t>& versions) {
      // Gives one range that spans the changed parts, starting from an empty one. Versions {5, 9,
      // 4, 8} with since 6 give first 1 and end 4, so the unchanged part 2 is included. Without
      // changes the result is 0 to 0.
      PartRange r{versions.size(), 0};
      for (std::size_t p = 0; p < versions.size(); ++p)
        if (versions[p] > since) {
          r.first = std::min(r.first, p);
          r.end = p + 1;
        }
      if (r.end == 0) r.first = 0;
      return r;
    };
    d.transformsChanged = changedSince(vb->transformVersions());
    d.paramsChanged = changedSince(vb->paramVersions());
    d.tableVersionBefore = since;
    // Moved forward only after both ranges were worked out against the old value.
    d.tableVersion = vb->tableVersion();
  }
  // Drops the data of destroyed renderers only. Those merely out of view keep theirs, so coming
  // back into view does not by itself cause a rebuild.
  for (auto it = frame_.drawnFaces.begin(); it != frame_.drawnFaces.end();) {
    if (!it->second.life->alive)
      it = frame_.drawnFaces.erase(it);
    else
      ++it;
  }
}

// Nine floats per vertex: position, uv and colour. VertexCount divides by kDynamicFloats, so the
// two must agree.
void FrameCollector::PushVertex(Vector3 p, Vector2 uv, Color c) {
  frame_.dynamicData.insert(frame_.dynamicData.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

// Indices count from the start of the whole vertex array, not from the current draw;
// SortTransparent rebases them.
void FrameCollector::PushTriangle(std::size_t a, std::size_t b, std::size_t c) {
  indices.insert(indices.end(),
                 {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
}

// Two triangles (bl, tl, tr) and (bl, tr, br) on four corners.
void FrameCollector::PushQuad(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr, Vector2 uvBL, Vector2 uvTR, Color cb, Color ct) {
  const std::size_t v = VertexCount();
  PushVertex(bl, uvBL, cb);
  PushVertex(tl, {uvBL.x, uvTR.y}, ct);
  PushVertex(tr, uvTR, ct);
  PushVertex(br, {uvTR.x, uvBL.y}, cb);
  PushTriangle(v, v + 1, v + 2);
  PushTriangle(v, v + 2, v + 3);
}

std::size_t FrameCollector::VertexCount() const { return frame_.dynamicData.size() / kDynamicFloats; }

// Distance along the view direction, not straight to the camera; negative for points behind it.
float FrameCollector::ViewDepth(Vector3 p) const { return Vector3::Dot(p - frame_.cameraPos, frame_.cameraForward); }

// Opens a draw at the current ends of the vertex and index arrays; EndDraw sets its counts from
// what was pushed in between. Only one draw can be open at a time, as EndDraw closes the last in
// the list. The returned reference holds only until another draw is added.
DynamicDraw& FrameCollector::BeginDraw(int mode, const Material* m, float depth) {
  DynamicDraw d;
  d.mode = mode;
  d.first = VertexCount();
  d.firstIndex = indices.size();
  d.depth = depth;
  if (m) {
    // These draws belong to the blended pass, so an opaque material is drawn with alpha blending.
    d.blend = m->blend == BlendMode::Opaque ? BlendMode::Alpha : m->blend;
    d.texture = m->mainTexture().get();
  }
  frame_.dynamicDraws.push_back(d);
  return frame_.dynamicDraws.back();
}

void FrameCollector::EndDraw() {
  DynamicDraw& d = frame_.dynamicDraws.back();
  d.count = VertexCount() - d.first;
  d.indexCount = indices.size() - d.firstIndex;
}

// Makes one draw per particle system with a camera-facing quad per particle. The system is sorted
// as a whole by its own position, and its particles keep their order.
void FrameCollector::BuildParticles() {
  for (ParticleSystem* ps : particles) {
    const Material* m = ps->sharedMaterial().get();
    Color tint = m ? m->color() : Color::white();
    bool world = ps->simulationSpace == ParticleSystem::SimulationSpace::World;
    const Matrix4x4& local = ps->transform().localToWorldMatrix();
    // Mode 0 is used when there is a texture to sample, mode 1 when there is none.
    BeginDraw(m && m->mainTexture() ? 0 : 1, m, ViewDepth(ps->transform().position()));
    if (!m) frame_.dynamicDraws.back().blend = BlendMode::Alpha;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      Vector3 c = world ? p.position : local.MultiplyPoint3x4(p.position);
      // Half the size, since the corners lie this far to either side of the centre: size 2 gives a
      // quad from -1 to 1.
      float h = ps->SizeOf(p) * 0.5f;
      Color col = ps->ColorOf(p) * tint;
      Vector3 r = frame_.cameraRight * h, u = frame_.cameraUp * h;
      PushQuad(c - r - u, c + r - u, c - r + u, c + r + u, {0, 0}, {1, 1}, col, col);
    }
    EndDraw();
  }
}

// A camera-facing ribbon through points, widths and colours given per point: two corners at
// each point, a quad (two triangles) between each point and the next.
void FrameCollector::BuildRibbon(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors) {
  if (pts.size() < 2) return;
  const std::size_t v = VertexCount();
  for (std::size_t k = 0; k < pts.size(); ++k) {
    // The direction at a point runs from its previous to its next neighbour, which smooths the
    // bends; the two end points use themselves in place of the missing neighbour.
    Vector3 a = pts[k > 0 ? k - 1 : k], b = pts[k + 1 < pts.size() ? k + 1 : k];
    Vector3 tangent = (b - a).normalized();
    Vector3 toCam = (frame_.cameraPos - pts[k]).normalized();
    Vector3 s = Vector3::Cross(tangent, toCam).normalized();
    // The cross product vanishes when neighbouring points coincide or the ribbon runs straight at
    // the camera. The camera's up vector then keeps it from collapsing to no width.
    if (s.sqrMagnitude() < 0.5f) s = frame_.cameraUp;
    s = s * (widths[k] * 0.5f);
    const float t = static_cast<float>(k) / static_cast<float>(pts.size() - 1);
    PushVertex(pts[k] - s, {0, t}, colors[k]);
    PushVertex(pts[k] + s, {1, t}, colors[k]);
  }
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    // Each point added a left and a right vertex, so point i starts at v + 2i. With v 10 and i 1,
    // the quad uses vertices 12 and 13 and the next point's 14 and 15.
    const std::size_t l0 = v + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    PushTriangle(l0, r0, r1);
    PushTriangle(l0, r1, l1);
  }
}

// Builds ribbons for trails and then for line renderers, through the same three scratch arrays.
// Trails vary width and colour by the age of each point, lines by its index.
void FrameCollector::BuildTrails() {
  for (TrailRenderer* tr : trails) {
    const auto& pts = tr->points();
    const Material* m = tr->sharedMaterial().get();
    Color tint = m ? m->color() : Color::white();
    ribbonPoints.clear();
    ribbonWidths.clear();
    ribbonColors.clear();
    float now = tr->now();
    for (const TrailRenderer::Point& p : pts) {
      // 0 at the object (newest), 1 at the tail (about to drop off).
      float age = tr->lifetime > 0 ? std::clamp((now - p.birth) / tr->lifetime, 0.0f, 1.0f) : 1.0f;
      ribbonPoints.push_back(p.position);
      // Linear from start to end: widths 1 and 0 at age 0.25 give 0.75. With a lifetime of zero or
      // less, age is 1 and the end values apply.
      ribbonWidths.push_back(tr->startWidth + (tr->endWidth - tr->startWidth) * age);
      ribbonColors.push_back(Color::Lerp(tr->startColor, tr->endColor, age) * tint);
    }
    BeginDraw(0, m, ViewDepth(pts.back().position));
    BuildRibbon(ribbonPoints, ribbonWidths, ribbonColors);
    EndDraw();
  }
  for (LineRenderer* lr : lines) {
    const Material* m = lr->sharedMaterial().get();
    Color tint = m ? m->color() : Color::white();
    ribbonPoints.clear();
    ribbonWidths.clear();
    ribbonColors.clear();
    const Matrix4x4& local = lr->transform().localToWorldMatrix();
    for (const Vector3& p : lr->positions) ribbonPoints.push_back(lr->useWorldSpace ? p : local.MultiplyPoint3x4(p));
    // Closes the loop by repeating the first point. This must come before n is read, so that the
    // extra point gets a width and colour too.
    if (lr->loop) ribbonPoints.push_back(ribbonPoints.front());
    std::size_t n = ribbonPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n - 1);
      ribbonWidths.push_back(lr->startWidth + (lr->endWidth - lr->startWidth) * t);
      ribbonColors.push_back(Color::Lerp(lr->startColor, lr->endColor, t) * tint);
    }
    // The middle point stands for the whole line in the depth sort.
    BeginDraw(0, m, ViewDepth(ribbonPoints[n / 2]));
    BuildRibbon(ribbonPoints, ribbonWidths, ribbonColors);
    EndDraw();
  }
}

// Loads the font on the first call that needs it and tries only once. After a failure the error is
// not logged for each frame; the result stays null and BuildLabels skips labels without a font of
// their own.
const Font* FrameCollector::DefaultFont() {
  if (!fontTried) {
    fontTried = true;
    std::string error;
    font = Font::Load(Font::DefaultPath(), error);
    if (!font) Log::Error("[SceneRenderer] no default font for world labels: " + error);
  }
  return font.get();
}

void FrameCollector::BuildLabels() {
  for (TextLabel* label : labels) {
    const Font* f = label->font ? label->font.get() : DefaultFont();
    if (!f) continue;
    // Layout runs at the baked height, where one pixel equals one atlas texel. This lets the
    // outline padding below be added to positions and uvs alike; unit then scales to world size.
    float px = f->bakeHeight();
    float unit = label->characterSize / f->LineHeight(px);  // world units per baked pixel
    float width = f->MeasureWidth(label->text, px);
    // The pen start for a width of 200 is 0 for left, -200 for right and -100 for centred text.
    float x0 = label->alignment == TextLabel::Alignment::Left ? 0.0f
               : label->alignment == TextLabel::Alignment::Right ? -width
                                                                  : -width * 0.5f;
    // Centre the first line's letters on the object.
    float y0 = -(f->Ascent(px) + f->Descent(px)) * 0.5f;
    glyphs.clear();
    // Must come before the atlas is read below: laying out text may bake new glyphs and replace
    // the atlas by a larger one, and the uvs refer to the atlas as it is afterwards.
    f->Layout(label->text, {x0, y0}, px, glyphs);
    const Transform& t = label->transform();
    Vector3 origin = t.position();
    Vector3 right, up;
    if (label->faceCamera) {
      // The absolute value keeps a mirrored object from flipping the text, and the x scale serves
      // both directions so the letters keep their proportions.
      float s = std::fabs(t.lossyScale().x);
      right = frame_.cameraRight * (unit * s);
      up = frame_.cameraUp * (unit * s);
    } else {
      right = t.TransformVector(Vector3::right()) * unit;
      up = t.TransformVector(Vector3::up()) * unit;
    }
    DynamicDraw& d = BeginDraw(2, nullptr, ViewDepth(origin));
    d.texture = &f->atlas();
    d.outlineColor = label->outlineColor;
    float texels = std::clamp(label->outlineWidth, 0.0f, 1.0f) * static_cast<float>(Font::kMaxOutlineTexels);
    // Outline reach as a uv distance. Full width is 3 texels, which in a 512 x 256 atlas is about
    // 0.0059 across and 0.0117 down.
    d.outlineOffset = {texels / static_cast<float>(f->atlas().width()), texels / static_cast<float>(f->atlas().height())};
    for (const Font::PlacedGlyph& g : glyphs) {
      // Grow each quad into the atlas padding so the outline has room.
      float pad = texels + 0.5f * static_cast<float>(texels > 0);
      float gx0 = g.rect.x - pad, gy0 = g.rect.y - pad, gx1 = g.rect.xMax() + pad, gy1 = g.rect.yMax() + pad;
      // The uvs grow by the same number of texels as the quad, so the letter itself keeps its size
      // and place.
      float du = pad / static_cast<float>(f->atlas().width()), dv = pad / static_cast<float>(f->atlas().height());
      Vector3 bl = origin + right * gx0 + up * gy0, br = origin + right * gx1 + up * gy0;
      Vector3 tl = origin + right * gx0 + up * gy1, tr = origin + right * gx1 + up * gy1;
      // Atlas v runs downwards: the glyph's bottom edge is at uvBottomRight.y.
      Vector2 uvBL{g.uvTopLeft.x - du, g.uvBottomRight.y + dv}, uvTR{g.uvBottomRight.x + du, g.uvTopLeft.y - dv};
      PushQuad(bl, br, tl, tr, uvBL, uvTR, label->color, label->color);
    }
    EndDraw();
  }
}

// Appends two vertices per line from each channel into a single draw. It adds no indices, so the
// draw is described by its vertex range alone.
void FrameCollector::BuildDebugLines(Scene& scene) {
  DebugDraw* dd = scene.GetSystem<DebugDraw>();
  if (!dd || !dd->enabled) return;
  std::size_t first = VertexCount();
  for (auto& [name, list] : dd->channels())
    for (const DebugLine& l : list) {
      PushVertex(l.from, {}, l.color);
      PushVertex(l.to, {}, l.color);
    }
  if (VertexCount() == first) return;
  DynamicDraw d;
  d.kind = DynamicDraw::Kind::Lines;
  d.first = first;
  d.count = VertexCount() - first;
  d.depth = -1e30f;  // after everything else
  frame_.dynamicDraws.push_back(d);
}

// Two CPU-built draws in a row that need the same state become one. Labels never join: all
// of a label's outlines go down before its letters, which must not cover the next label's.
bool FrameCollector::Joins(const DynamicDraw& a, const DynamicDraw& b) {
  // Mode 2 is the one BuildLabels uses. The outline fields need no comparison, since only labels
  // set them.
  return a.kind == DynamicDraw::Kind::Triangles && b.kind == DynamicDraw::Kind::Triangles && a.mode == b.mode &&
         a.mode != 2 && a.texture == b.texture && a.blend == b.blend;
}

// Meshes with blending and the CPU-built draws in one back-to-front order, the vertices and
// triangles rewritten in that order so that neighbours needing the same state are drawn at
// once (the same triangles in the same order: the same picture). Lines follow, unsorted.
void FrameCollector::SortTransparent() {
  struct Item {
    float depth;
    int meshIndex;  // -1: dynamic draw
    std::size_t dynamicIndex;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < frame_.transparentMeshes.size(); ++i)
    items.push_back({ViewDepth(frame_.transparentMeshes[i].renderer->bounds().center), static_cast<int>(i), 0});
  // Draws without triangles are left out here, so they neither become a step nor stand between two
  // draws that could join.
  for (std::size_t i = 0; i < frame_.dynamicDraws.size(); ++i)
    if (frame_.dynamicDraws[i].kind == DynamicDraw::Kind::Triangles && frame_.dynamicDraws[i].indexCount > 0)
      items.push_back({frame_.dynamicDraws[i].depth, -1, i});
  // Farthest first. Being stable, the sort leaves equal depths in the order of insertion: meshes
  // first, then the dynamic draws as they were built.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  // The freshly built arrays become the source, and last frame's source arrays are cleared to take
  // the result, so both keep their storage.
  unsortedDraws.swap(frame_.dynamicDraws);
  unsortedData.swap(frame_.dynamicData);
  frame_.dynamicDraws.clear();
  frame_.dynamicData.clear();
  frame_.transparentSteps.clear();
  // Up to 65536 vertices have indices 0 to 65535, which fit into 16 bits. The limit holds after
  // sorting as well, because no vertex is copied more than once.
  const bool shortIndices = unsortedData.size() / kDynamicFloats <= 0x10000;
  frame_.dynamicIndicesShort = shortIndices;
  frame_.dynamicShortIndices.clear();
  frame_.dynamicLongIndices.clear();
  std::size_t indexCount = 0;
  auto copy = [&](const DynamicDraw& d) {
    const std::size_t base = VertexCount();
    const auto first = unsortedData.begin() + static_cast<std::ptrdiff_t>(d.first * kDynamicFloats);
    frame_.dynamicData.insert(frame_.dynamicData.end(), first, first + static_cast<std::ptrdiff_t>(d.count * kDynamicFloats));
    for (std::size_t i = d.firstIndex; i < d.firstIndex + d.indexCount; ++i) {
      // Moves an index from the draw's old place to its new one: index 102 of a draw that began at
      // vertex 100 becomes 42 when it is copied to vertex 40.
      const std::size_t v = indices[i] - d.first + base;
      if (shortIndices)
        frame_.dynamicShortIndices.push_back(static_cast<std::uint16_t>(v));
      else
        frame_.dynamicLongIndices.push_back(static_cast<std::uint32_t>(v));
    }
    indexCount += d.indexCount;
  };
  for (const Item& it : items) {
    if (it.meshIndex >= 0) {
      // A mesh step also ends the current run, so draws on either side of it in depth are not
      // joined across it.
      frame_.transparentSteps.push_back({it.meshIndex, 0});
      continue;
    }
    const DynamicDraw& d = unsortedDraws[it.dynamicIndex];
    TransparentStep* last = frame_.transparentSteps.empty() ? nullptr : &frame_.transparentSteps.back();
    // Joining only needs larger counts, because copy appends this draw's data right behind that of
    // the last one.
    if (last && last->meshIndex < 0 && Joins(frame_.dynamicDraws[last->dynamicIndex], d)) {
      frame_.dynamicDraws[last->dynamicIndex].count += d.count;
      frame_.dynamicDraws[last->dynamicIndex].indexCount += d.indexCount;
    } else {
      frame_.transparentSteps.push_back({-1, frame_.dynamicDraws.size()});
      frame_.dynamicDraws.push_back(d);
      // Both starts must be set before copy runs, while the array ends still mark where this draw
      // will begin.
      frame_.dynamicDraws.back().first = VertexCount();
      frame_.dynamicDraws.back().firstIndex = indexCount;
    }
    copy(d);
  }
  // Lines are copied last and get no entry in transparentSteps; they can be found by their kind at
  // the end of dynamicDraws.
  for (const DynamicDraw& d : unsortedDraws) {
    if (d.kind != DynamicDraw::Kind::Lines) continue;
    frame_.dynamicDraws.push_back(d);
    frame_.dynamicDraws.back().first = VertexCount();
    copy(d);
  }
}

// Writes the overlay quads as vertices, layer by layer, grouped into runs that share a texture.
// Quads are never reordered, since later ones paint over earlier ones: textures A, A, B, A give
// three runs.
void FrameCollector::BuildOverlay(Scene& scene) {
  frame_.overlayData.clear();
  frame_.overlayRuns.clear();
  Overlay* ov = scene.GetSystem<Overlay>();
  if (!ov) return;
  for (auto& [order, list] : ov->layers()) {
    for (const OverlayQuad& q : list.quads()) {
      float a = q.color.a * q.alpha;
      if (a <= 0.0f || q.rect.width <= 0 || q.rect.height <= 0) continue;
      if (q.fill != OverlayFill::None && q.fillAmount <= 0.0f) continue;  // an empty gauge
      float clip[4] = {1, 1, 0, 0};  // x1 < x0: no clip
      if (q.clipped) {
        clip[0] = q.clip.x;
        clip[1] = q.clip.y;
        clip[2] = q.clip.xMax();
        clip[3] = q.clip.yMax();
        // Such a rectangle would otherwise read as the "no clip" mark set above and show the whole
        // quad.
        if (clip[2] < clip[0]) continue;  // an empty clip hides the quad
      }
      const Texture* tex = q.texture;
      // A run records its start in vertices, not floats; its count grows by six for each quad.
      if (frame_.overlayRuns.empty() || frame_.overlayRuns.back().texture != tex) frame_.overlayRuns.push_back({tex, frame_.overlayData.size() / kOverlayFloats, 0});
      const float fill = static_cast<float>(q.fill), amount = q.fillAmount;
      // Sixteen floats per vertex, which must match kOverlayFloats. The quad's clip, fill and
      // amount are repeated at each corner; lx and ly run from 0 to 1 across the quad, starting at
      // the bottom left.
      auto vert = [&](float x, float y, float u, float v, float lx, float ly) {
        frame_.overlayData.insert(frame_.overlayData.end(), {x, y, u, v, q.color.r, q.color.g, q.color.b, a, clip[0], clip[1],
                                                             clip[2], clip[3], lx, ly, fill, amount});
      };
      float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.xMax(), y1 = q.rect.yMax();
      float u0 = q.uvTopLeft.x, v0 = q.uvTopLeft.y, u1 = q.uvBottomRight.x, v1 = q.uvBottomRight.y;
      // Positions go up while texture v goes down, so the bottom edge y0 takes v1 and the top edge
      // y1 takes v0.
      vert(x0, y0, u0, v1, 0, 0);
      vert(x0, y1, u0, v0, 0, 1);
      vert(x1, y1, u1, v0, 1, 1);
      vert(x0, y0, u0, v1, 0, 0);
      vert(x1, y1, u1, v0, 1, 1);
      vert(x1, y0, u1, v1, 1, 0);
      frame_.overlayRuns.back().count += 6;
      ++stats.overlayQuads;
    }
  }
}

}  // namespace engine
