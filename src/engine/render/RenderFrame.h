#pragma once
// What the renderer works out for one frame on the CPU, for its GL half to draw (internal).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/VoxelBatchDrawnLists.h"
#include "engine/render/VoxelBatchHiddenFaces.h"
#include "engine/render/VoxelBatchMesh.h"

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;
class RenderSettings;
class Texture;
class VoxelBatchRenderer;

constexpr int kInstanceFloats = 24;  // model matrix, colour, params
constexpr int kDynamicFloats = 9;    // position, uv, colour
constexpr int kOverlayFloats = 16;   // position, uv, colour, clip, gauge fill

// Instanced opaque draws are grouped by what must stay the same within one draw call.
struct BatchKey {
  const Mesh* mesh;
  const Material* material;
  const MaterialProperties* block;  // non-null only when the block changes shared properties
  bool castShadows;
  bool receiveShadows;
  bool operator<(const BatchKey& o) const {
    return std::tie(mesh, material, block, castShadows, receiveShadows) <
           std::tie(o.mesh, o.material, o.block, o.castShadows, o.receiveShadows);
  }
};

struct Batch {
  BatchKey key;
  std::vector<float> instances;
  std::size_t firstInstance = 0;  // in the frame's instance buffer
  int count = 0;
};

// One world-space draw of CPU-built triangles (or lines).
struct DynamicDraw {
  enum class Kind { Triangles, Lines } kind = Kind::Triangles;
  int mode = 0;  // the dynamic shader's mode
  const Texture* texture = nullptr;
  BlendMode blend = BlendMode::Alpha;
  Color outlineColor;
  Vector2 outlineOffset;
  std::size_t first = 0;  // vertex index
  std::size_t count = 0;  // vertices
  // Triangles: their indices in the frame's dynamic index list (lines are drawn as they come).
  std::size_t firstIndex = 0, indexCount = 0;
  float depth = 0;  // view distance, for back-to-front order
};

struct TransparentMesh {
  const MeshRenderer* renderer;
  float depth;
};

// One step of the transparent pass: a mesh with blending, or a run of CPU-built triangles.
struct TransparentStep {
  int meshIndex;  // -1: dynamicDraws[dynamicIndex]
  std::size_t dynamicIndex;
};

struct DrawnVoxelFaces;

// A voxel body to draw, and in which passes.
struct VoxelDraw {
  const VoxelBatchRenderer* renderer;
  bool inView, inShadowMap;
  const DrawnVoxelFaces* drawn = nullptr;
};

// Overlay quads in a row that sample the same texture.
struct OverlayRun {
  const Texture* texture;
  std::size_t first, count;
};

// Parts [first, end) of a voxel batch's table.
struct PartRange {
  std::size_t first = 0, end = 0;
};

// What Prepare keeps per voxel batch for the GPU: the geometry it is drawn with, which of its
// faces are drawn, and which parts of its tables changed.
struct DrawnVoxelFaces {
  std::shared_ptr<detail::Life> life;
  VoxelBatchHiddenFaces hidden;
  VoxelBatchMesh mesh;
  VoxelBatchDrawnLists lists;
  bool built = false;
  std::uint64_t geometryVersion = 0;  // of the batch's geometry the mesh was made from
  std::uint64_t meshVersion = 0;      // counts the meshes made
  // The batch's table as of the version handed on last, and the parts whose transform or
  // parameters changed since the version handed on before it.
  std::uint64_t tableVersion = 0, tableVersionBefore = 0;
  PartRange transformsChanged, paramsChanged;
};

struct RenderFrame {
  Camera* camera = nullptr;  // null: only the overlay is drawn
  int width = 1, height = 1, sceneWidth = 1, sceneHeight = 1, samples = 1;
  Matrix4x4 viewProj, lightVP;
  Vector3 cameraPos, cameraRight, cameraUp, cameraForward;
  Vector3 lightDir{0.3f, -1.0f, 0.4f};
  Color lightColor = Color::black();
  bool shadowsOn = false;
  float shadowStrength = 0, shadowBias = 0.002f;

  int shadowSizeWanted = 0;
  RenderSettings* renderSettings = nullptr;
  float sceneTime = 0;

  std::map<BatchKey, Batch> batches;  // opaque meshes, instanced
  std::vector<float> instanceData;    // the batches' instances, then the transparent meshes'
  std::vector<TransparentMesh> transparentMeshes;
  std::vector<VoxelDraw> voxelDraws;
  bool opaqueBlends = false;       // a voxel body in view blends in the opaque pass
  std::vector<float> dynamicData;  // CPU-built vertices, in drawing order
  // Their triangles: a quad's four corners or a ribbon's two edges shared by its triangles.
  // 16-bit when there are few enough vertices (dynamicIndicesShort), else 32-bit.
  std::vector<std::uint16_t> dynamicShortIndices;
  std::vector<std::uint32_t> dynamicLongIndices;
  bool dynamicIndicesShort = true;
  std::vector<DynamicDraw> dynamicDraws;
  std::vector<TransparentStep> transparentSteps;
  std::vector<float> overlayData;
  std::vector<OverlayRun> overlayRuns;
  std::unordered_map<const VoxelBatchRenderer*, DrawnVoxelFaces> drawnFaces;
};

}  // namespace engine
