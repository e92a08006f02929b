#pragma once
// The renderer's GPU side (internal): meshes, voxel bodies and textures uploaded once and kept
// while their owners live, the per-frame streamed buffers, and the render targets.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlStateCache.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Mesh;
class Texture;
class VoxelBatchRenderer;

struct GpuMesh {
  std::shared_ptr<detail::Life> life;
  std::uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  void Release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
  }
};

// One of a voxel batch's index lists: all triangles of its geometry on the CPU, and on the GPU
// the ones drawn now (the faces its VoxelBatchHiddenFaces keeps).
struct VoxelIndexList {
  GLuint vao = 0, ibo = 0;
  std::vector<std::uint32_t> all;
  std::uint64_t drawnVersion = 0;  // of the drawn faces the GPU list holds; 0: none yet
  GLsizei count = 0;
  int vertices = 0;  // distinct vertices the GPU list uses
};

struct GpuVoxelBatch {
  GpuMesh mesh;  // the vertices; its vertex array and index buffer serve `plain`
  VoxelIndexList plain;
  // The shadow pass needs positions only: the same vertices indexed with corners shared
  // between faces, so each cube costs 8 vertex runs instead of 24.
  VoxelIndexList shadow;
  // The main pass shares corners too where only the normal tells the faces apart and every
  // normal is its face's own: the pixel stage rebuilds it (vao 0 when nothing would be shared).
  VoxelIndexList welded;
  bool weldIgnoresUv = false;  // some part's corners were shared across different mesh uvs
  bool shortIndices = false;   // few enough vertices for 16-bit indices
  GLuint tableTexture = 0;  // the per-part table, RGBA32F
  std::uint64_t tableVersion = 0;
  std::size_t tableFloats = 0;
  void Release() {
    mesh.Release();
    for (VoxelIndexList* list : {&shadow, &welded}) {
      if (list->vao) glDeleteVertexArrays(1, &list->vao);
      if (list->ibo) glDeleteBuffers(1, &list->ibo);
      list->vao = list->ibo = 0;
    }
    if (tableTexture) glDeleteTextures(1, &tableTexture);
    tableTexture = 0;
  }
};

struct GpuTexture {
  std::shared_ptr<detail::Life> life;
  std::uint64_t version = 0;
  GLuint id = 0;
};

class GpuResources {
 public:
  // Uploads count into stats.bytesUploaded.
  GpuResources(GlStateCache& gl, RenderStats& stats) : gl(gl), stats(stats) {}
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;

  // The shared vertex arrays and the white texture, on the current context.
  bool Init(std::string& error);
  // Lets go of what belonged to meshes, textures and bodies that no longer exist.
  void PurgeDead();
  void PurgeDeadVoxelBatches();

  // Uploaded when new or changed; null when there is nothing to draw.
  GpuMesh* MeshFor(const Mesh& mesh);
  GpuVoxelBatch* VoxelBatchFor(const VoxelBatchRenderer& r);
  GLuint TextureFor(const Texture* tex);
  // The list on the GPU holds the faces drawn now; binds its vertex array.
  const VoxelIndexList& BindDrawnList(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu, VoxelIndexList& list,
                                      const DrawnVoxelFaces& drawn);
  void DrawList(const GpuVoxelBatch& gpu, const VoxelIndexList& list);

  // Per-frame data goes into fresh storage with every upload (the old one is orphaned), never
  // into storage a draw of an earlier frame may still read: the driver neither waits for the
  // GPU nor copies through a staging buffer. (Mesa's no-op driver, which stands for a GPU
  // driver's CPU cost in measurements, crashes when a buffer it drew from is updated in place.)
  void Stream(GLenum target, const void* data, std::size_t bytes);
  void UploadInstances(const std::vector<float>& instanceData);
  void BindInstances(const GpuMesh& gpu, std::size_t firstInstance);

  void EnsureSceneTargets(int w, int h, int samples);
  void EnsureShadowMap(int size);
  void EnsureOutput(int w, int h);

  GLuint emptyVao = 0;
  GLuint instanceVbo = 0, dynamicVao = 0, dynamicVbo = 0, overlayVao = 0, overlayVbo = 0;
  GLuint whiteTexture = 0;
  // The 3D scene's targets: multisampled colour + depth, and a single-sample resolve target.
  GLuint sceneFbo = 0, sceneColorRb = 0, sceneDepthRb = 0, resolveFbo = 0, resolveTexture = 0;
  int sceneW = 0, sceneH = 0, sceneSamples = -1, actualSamples = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 0;
  GLuint outputFbo = 0, outputRb = 0;
  int outputW = 0, outputH = 0;
  int maxSamples = 1;

 private:
  void UploadGeometry(const Mesh& mesh, const std::vector<float>* partIds, GpuMesh& gpu);
  // Into the element buffer of the bound vertex array.
  void UploadIndices(GLuint ibo, const std::vector<std::uint32_t>& indices);
  void UploadShortIndices(GLuint ibo, const std::vector<std::uint32_t>& indices);
  static void SetVertexLayout(bool withPart);
  void BindListArrays(VoxelIndexList& list, GLuint vertices);
  void PrepareIndexLists(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu);
  void UploadPartTable(const std::vector<float>& table, GLuint texture);
  void ReleaseSceneTargets();

  GlStateCache& gl;
  RenderStats& stats;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const VoxelBatchRenderer*, GpuVoxelBatch> voxelBatches;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::vector<std::uint32_t> drawnIndices;  // scratch
  std::vector<std::uint16_t> shortScratch;
  std::vector<float> tableScratch;
};

}  // namespace engine
