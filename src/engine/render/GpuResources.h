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

// A voxel batch on the GPU: the vertices of its mesh, its main and shadow index lists (each with
// the vertex array that draws it) and its two per-part tables as RGBA32F textures.
struct GpuVoxelBatch {
  std::shared_ptr<detail::Life> life;
  std::uint64_t meshVersion = 0;  // of the vertices (DrawnVoxelFaces::meshVersion), 0: none yet
  GLuint vbo = 0;
  GLuint vao[2] = {0, 0}, ibo[2] = {0, 0};  // VoxelBatchDrawnLists::kMain, kShadow
  std::size_t listCapacity = 0;             // indices the index buffers hold room for
  std::uint64_t listVersion = 0;
  GLsizei count = 0;  // indices drawn
  bool shortIndices = true;
  GLuint transforms = 0, params = 0;  // three texels per part, one texel per part
  int transformsWidth = 0, paramsWidth = 0;
  std::size_t tableParts = 0;
  std::uint64_t tableVersion = 0;
  void Release() {
    if (vbo) glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(2, vao);
    glDeleteBuffers(2, ibo);
    if (transforms) glDeleteTextures(1, &transforms);
    if (params) glDeleteTextures(1, &params);
    vbo = transforms = params = 0;
    vao[0] = vao[1] = ibo[0] = ibo[1] = 0;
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
  GLuint TextureFor(const Texture* tex);
  // Sends what changed of each voxel batch drawn this frame: its vertices when its mesh is new,
  // the changed stretches of its index lists, the changed parts of its tables.
  void UploadVoxelBatches(const RenderFrame& frame);
  // As uploaded this frame; null when there is nothing to draw.
  const GpuVoxelBatch* VoxelBatchFor(const VoxelBatchRenderer& r) const;
  // Draws one of the batch's lists (VoxelBatchDrawnLists::kMain or kShadow) with its table.
  void DrawVoxelList(const GpuVoxelBatch& gpu, int list);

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
  GLuint instanceVbo = 0, dynamicVao = 0, dynamicVbo = 0, dynamicIbo = 0, overlayVao = 0, overlayVbo = 0;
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
  void UploadGeometry(const Mesh& mesh, GpuMesh& gpu);
  // Into the element buffer of the bound vertex array.
  void UploadIndices(GLuint ibo, const std::vector<std::uint32_t>& indices);
  static void SetVertexLayout(bool withPart);
  void UploadVoxelBatch(const VoxelBatchRenderer& r, const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu);
  void UploadVoxelVertices(const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu);
  void UploadVoxelLists(const VoxelBatchDrawnLists& lists, GpuVoxelBatch& gpu);
  // Texels [first, end) of a table texture `width` texels wide, rows `width` apart in `data`.
  void UploadTexels(GLuint texture, int width, const float* data, std::size_t first, std::size_t end);
  void UploadVoxelTables(const VoxelBatchRenderer& r, const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu);
  void ReleaseSceneTargets();

  GlStateCache& gl;
  RenderStats& stats;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const VoxelBatchRenderer*, GpuVoxelBatch> voxelBatches;
  std::unordered_map<const Texture*, GpuTexture> textures;
  GLuint stagingBuffer = 0;  // the changed stretches of index lists, copied from here on the GPU
  std::vector<std::uint8_t> stagingScratch;
};

}  // namespace engine
