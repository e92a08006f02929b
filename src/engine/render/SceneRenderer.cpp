#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipVolume.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Font.h"
#include "engine/render/GlShader.h"
#include "engine/render/GlStateCache.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VoxelBatchHiddenFaces.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "engine/render/VoxelBatchWelding.h"

namespace engine {

namespace {

constexpr int kMeshFloats = 14;   // position, normal, uv, uv2, colour
constexpr int kVoxelFloats = 15;  // the same plus the part index
constexpr int kInstanceFloats = 24;  // model matrix, colour, params
constexpr int kDynamicFloats = 9;    // position, uv, colour
constexpr int kOverlayFloats = 12;   // position, uv, colour, clip

void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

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

// What Prepare keeps per voxel batch: which of its faces are drawn.
struct DrawnVoxelFaces {
  std::shared_ptr<detail::Life> life;
  VoxelBatchHiddenFaces faces;
  bool built = false;
  std::uint64_t geometryVersion = 0, tableVersion = 0;
  std::uint64_t version = 0;  // counts the changes of the drawn faces
};

struct GpuTexture {
  std::shared_ptr<detail::Life> life;
  std::uint64_t version = 0;
  GLuint id = 0;
};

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
  std::size_t count = 0;
  float depth = 0;  // view distance, for back-to-front order
};

struct TransparentMesh {
  const MeshRenderer* renderer;
  float depth;
};

bool BlockChangesSharedProperties(const MaterialProperties& block) {
  for (auto& [name, value] : block.values())
    if (!Material::IsPerInstanceProperty(name)) return true;
  return false;
}

}  // namespace

struct SceneRenderer::Impl {
  GlShader lit, voxel, shadowInstanced, shadowVoxel, sky, dynamic, overlay;
  GlStateCache gl;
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

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const VoxelBatchRenderer*, GpuVoxelBatch> voxelBatches;
  std::unordered_map<const VoxelBatchRenderer*, DrawnVoxelFaces> drawnFaces;
  std::vector<std::uint32_t> drawnIndices;  // scratch
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::shared_ptr<Material> defaultMaterial = std::make_shared<Material>(ShaderKind::Lit, "Default");
  std::unique_ptr<Font> font;
  bool fontTried = false;

  RenderStats stats;

  // Per-frame scratch, kept to avoid reallocation.
  std::map<BatchKey, Batch> batches;
  std::vector<float> instanceData;
  std::vector<float> dynamicData;
  std::vector<DynamicDraw> dynamicDraws;
  std::vector<float> overlayData;
  std::vector<TransparentMesh> transparentMeshes;
  struct VoxelDraw {
    const VoxelBatchRenderer* renderer;
    bool inView, inShadowMap;
  };
  std::vector<VoxelDraw> voxelDraws;
  std::vector<const MeshRenderer*> opaqueMeshes;
  std::vector<Font::PlacedGlyph> glyphs;

  // Frame state.
  Matrix4x4 viewProj, lightVP;
  Vector3 cameraPos, cameraRight, cameraUp, cameraForward;
  Vector3 lightDir{0.3f, -1.0f, 0.4f};
  Color lightColor = Color::black();
  bool shadowsOn = false;
  float shadowStrength = 0, shadowBias = 0.002f;
  RenderSettings* renderSettings = nullptr;
  float sceneTime = 0;

  ~Impl() {
    for (auto& [k, m] : meshes) m.Release();
    for (auto& [k, v] : voxelBatches) v.Release();
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    GLuint buffers[] = {instanceVbo, dynamicVbo, overlayVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {emptyVao, dynamicVao, overlayVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &whiteTexture);
    ReleaseSceneTargets();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (outputFbo) glDeleteFramebuffers(1, &outputFbo);
    if (outputRb) glDeleteRenderbuffers(1, &outputRb);
  }

  bool Init(std::string& error) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
      error = "no current OpenGL context";
      return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool es = std::string_view(reinterpret_cast<const char*>(version)).starts_with("OpenGL ES");
    if (es ? major < 3 : (major < 3 || (major == 3 && minor < 3))) {
      error = std::string("OpenGL 3.3 or OpenGL ES 3.0 or newer needed, the context offers ") +
              reinterpret_cast<const char*>(version);
      return false;
    }
    using namespace shaders;
    const std::string h = es ? kEsHeader : kDesktopHeader;
    const std::string table = h + kPartTable;
    if (!lit.Build("lit", h + kLitInstancedVS, h + kLitFS, error) ||
        !voxel.Build("voxel", table + kVoxelBatchVS, h + kLitFS, error) ||
        !shadowInstanced.Build("shadow", h + kShadowInstancedVS, h + kDepthFS, error) ||
        !shadowVoxel.Build("voxel shadow", table + kShadowVoxelVS, h + kDepthFS, error) ||
        !sky.Build("sky", h + kSkyVS, h + kSkyFS, error) || !dynamic.Build("dynamic", h + kDynamicVS, h + kDynamicFS, error) ||
        !overlay.Build("overlay", h + kOverlayVS, h + kOverlayFS, error))
      return false;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVbo);
    gl.BindVertexArray(dynamicVao);
    gl.BindArrayBuffer(dynamicVbo);
    const GLsizei ds = kDynamicFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ds, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ds, Offset(5 * sizeof(float)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    gl.BindVertexArray(overlayVao);
    gl.BindArrayBuffer(overlayVbo);
    const GLsizei os = kOverlayFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, Offset(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, os, Offset(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, os, Offset(8 * sizeof(float)));
    gl.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return glGetError() == GL_NO_ERROR || (error = "OpenGL error while setting up the renderer", false);
  }

  // ---- GPU caches -------------------------------------------------------------------------

  void PurgeDead() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (!it->second.life->alive) {
        it->second.Release();
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (!it->second.life->alive) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void PurgeDeadVoxelBatches() {
    for (auto it = voxelBatches.begin(); it != voxelBatches.end();) {
      if (!it->second.mesh.life->alive) {
        it->second.Release();
        it = voxelBatches.erase(it);
      } else {
        ++it;
      }
    }
  }

  void UploadGeometry(const Mesh& mesh, const std::vector<float>* partIds, GpuMesh& gpu) {
    const int stride = partIds ? kVoxelFloats : kMeshFloats;
    const std::size_t n = mesh.vertices.size();
    std::vector<float> data(n * static_cast<std::size_t>(stride));
    for (std::size_t i = 0; i < n; ++i) {
      float* v = &data[i * static_cast<std::size_t>(stride)];
      const Vector3& p = mesh.vertices[i];
      Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
      Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
      Vector2 t2 = i < mesh.uv2.size() ? mesh.uv2[i] : Vector2{0, 2};  // no second channel: all surface
      Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
      const float values[kMeshFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, t2.x, t2.y, c.r, c.g, c.b, c.a};
      std::memcpy(v, values, sizeof(values));
      if (partIds) v[14] = i < partIds->size() ? (*partIds)[i] : 0.0f;
    }
    if (!gpu.vao) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vbo);
      glGenBuffers(1, &gpu.ibo);
    }
    gl.BindVertexArray(gpu.vao);
    gl.BindArrayBuffer(gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    stats.bytesUploaded += static_cast<int>(data.size() * sizeof(float));
    UploadIndices(gpu.ibo, mesh.triangles);
    SetVertexLayout(partIds != nullptr);
    gl.BindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    gpu.version = mesh.version();
  }

  // Per-frame data goes into fresh storage with every upload (the old one is orphaned), never
  // into storage a draw of an earlier frame may still read: the driver neither waits for the
  // GPU nor copies through a staging buffer. (Mesa's no-op driver, which stands for a GPU
  // driver's CPU cost in measurements, crashes when a buffer it drew from is updated in place.)
  void Stream(GLenum target, const void* data, std::size_t bytes) {
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, GL_STREAM_DRAW);
    stats.bytesUploaded += static_cast<int>(bytes);
  }

  // Into the element buffer of the bound vertex array.
  void UploadIndices(GLuint ibo, const std::vector<std::uint32_t>& indices) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    stats.bytesUploaded += static_cast<int>(indices.size() * sizeof(std::uint32_t));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  std::vector<std::uint16_t> shortScratch;
  void UploadShortIndices(GLuint ibo, const std::vector<std::uint32_t>& indices) {
    shortScratch.assign(indices.begin(), indices.end());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    stats.bytesUploaded += static_cast<int>(shortScratch.size() * sizeof(std::uint16_t));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortScratch.size() * sizeof(std::uint16_t)),
                 shortScratch.data(), GL_STATIC_DRAW);
  }

  // Attribute pointers of the bound vertex array into the bound array buffer, as
  // UploadGeometry lays it out.
  static void SetVertexLayout(bool withPart) {
    const GLsizei s = (withPart ? kVoxelFloats : kMeshFloats) * static_cast<GLsizei>(sizeof(float));
    const GLint sizes[5] = {3, 3, 2, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, s, Offset(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[a]);
    }
    if (withPart) {
      glEnableVertexAttribArray(5);
      glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, s, Offset(14 * sizeof(float)));
    }
  }

  // Makes the list's vertex array and index buffer when it has none, and binds them with the
  // batch's vertices, for setting up the attributes.
  void BindListArrays(VoxelIndexList& list, GLuint vertices) {
    if (!list.vao) {
      glGenVertexArrays(1, &list.vao);
      glGenBuffers(1, &list.ibo);
    }
    gl.BindVertexArray(list.vao);
    gl.BindArrayBuffer(vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.ibo);
  }

  // The batch's index lists (all triangles, kept on the CPU), and the vertex arrays that draw
  // them: the geometry's own, the one that shares corners between faces for the shadow pass
  // and, where the faces allow it, the one that shares them for the main pass.
  void PrepareIndexLists(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu) {
    const Mesh& geometry = r.geometry();
    const std::size_t vertexCount = geometry.vertices.size();
    gpu.shortIndices = vertexCount <= 0x10000;
    gpu.plain.vao = gpu.mesh.vao;
    gpu.plain.ibo = gpu.mesh.ibo;
    gpu.plain.all = geometry.triangles;
    BindListArrays(gpu.shadow, gpu.mesh.vbo);
    const GLsizei stride = kVoxelFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, Offset(14 * sizeof(float)));
    gpu.shadow.all = WeldedIndices(geometry, r.partIds(), WeldRule{});

    gpu.weldIgnoresUv = false;
    gpu.welded.all.clear();
    if (HasFaceNormals(geometry)) {
      // A part that takes its colour from its per-part uv (the flag is never cleared) does not
      // read the mesh uv, so corners with different uvs can be shared.
      std::vector<bool> ignoresUv(static_cast<std::size_t>(r.partCount()));
      for (int p = 0; p < r.partCount(); ++p) {
        const int flags = static_cast<int>(r.table()[static_cast<std::size_t>(p) * VoxelBatchRenderer::kFloatsPerPart + 15]);
        ignoresUv[static_cast<std::size_t>(p)] = (flags & VoxelBatchRenderer::kFlagVoxelUV) != 0;
      }
      gpu.welded.all = WeldedIndices(geometry, r.partIds(), WeldRule{true, &ignoresUv});
      const std::vector<std::uint32_t> keepingUv = WeldedIndices(geometry, r.partIds(), WeldRule{true, nullptr});
      gpu.weldIgnoresUv = gpu.welded.all != keepingUv;
    }
    if (!gpu.welded.all.empty() &&
        DistinctVertices(gpu.welded.all, vertexCount) < DistinctVertices(geometry.triangles, vertexCount)) {
      BindListArrays(gpu.welded, gpu.mesh.vbo);
      SetVertexLayout(true);
    } else if (gpu.welded.vao) {
      glDeleteVertexArrays(1, &gpu.welded.vao);
      glDeleteBuffers(1, &gpu.welded.ibo);
      gl.Invalidate();
      gpu.welded.vao = gpu.welded.ibo = 0;
    }
    for (VoxelIndexList* list : {&gpu.plain, &gpu.shadow, &gpu.welded}) list->drawnVersion = 0;
    gl.BindVertexArray(0);
  }

  // The list on the GPU holds the faces drawn now; binds its vertex array.
  const VoxelIndexList& BindDrawnList(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu, VoxelIndexList& list) {
    gl.BindVertexArray(list.vao);
    const DrawnVoxelFaces& drawn = drawnFaces[&r];
    if (list.drawnVersion == drawn.version && list.drawnVersion != 0) return list;
    drawn.faces.KeepDrawn(list.all, drawnIndices);
    if (gpu.shortIndices)
      UploadShortIndices(list.ibo, drawnIndices);
    else
      UploadIndices(list.ibo, drawnIndices);
    list.count = static_cast<GLsizei>(drawnIndices.size());
    list.vertices = static_cast<int>(DistinctVertices(drawnIndices, r.geometry().vertices.size()));
    list.drawnVersion = drawn.version;
    return list;
  }

  void DrawList(const GpuVoxelBatch& gpu, const VoxelIndexList& list) {
    glDrawElements(GL_TRIANGLES, list.count, gpu.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
  }

  // Prepare's part of the voxel batches: which faces each draws (no GL).
  void UpdateDrawnFaces() {
    for (const VoxelDraw& draw : voxelDraws) {
      const VoxelBatchRenderer* vb = draw.renderer;
      DrawnVoxelFaces& d = drawnFaces[vb];
      if (!d.life || !d.life->alive) {
        d = DrawnVoxelFaces{};
        d.life = vb->LifeToken();
      }
      if (!d.built || d.geometryVersion != vb->geometry().version()) {
        d.faces.Build(*vb);
        d.built = true;
        d.geometryVersion = vb->geometry().version();
        d.tableVersion = 0;
      }
      if (d.tableVersion != vb->tableVersion()) {
        d.tableVersion = vb->tableVersion();
        if (d.faces.Update(*vb)) ++d.version;
      }
    }
    for (auto it = drawnFaces.begin(); it != drawnFaces.end();) {
      if (!it->second.life->alive)
        it = drawnFaces.erase(it);
      else
        ++it;
    }
  }

  GpuMesh* MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = meshes[&mesh];
    if (!gpu.life || !gpu.life->alive) {
      gpu.Release();
      gl.Invalidate();
      gpu.life = mesh.LifeToken();
      gpu.version = 0;
    }
    if (gpu.version != mesh.version()) {
      std::string problem = mesh.Validate();
      if (!problem.empty()) {
        if (gpu.version != mesh.version() + (1ull << 63)) Log::Error("[SceneRenderer] " + problem);
        gpu.version = mesh.version() + (1ull << 63);  // report once per version
        return nullptr;
      }
      UploadGeometry(mesh, nullptr, gpu);
    }
    return gpu.indexCount > 0 ? &gpu : nullptr;
  }

  GpuVoxelBatch* VoxelBatchFor(const VoxelBatchRenderer& r) {
    GpuVoxelBatch& gpu = voxelBatches[&r];
    if (!gpu.mesh.life || !gpu.mesh.life->alive) {
      gpu.Release();
      gl.Invalidate();
      gpu = GpuVoxelBatch{};
      gpu.mesh.life = r.LifeToken();
    }
    const Mesh& geometry = r.geometry();
    if (gpu.mesh.version != geometry.version()) {
      UploadGeometry(geometry, &r.partIds(), gpu.mesh);
      PrepareIndexLists(r, gpu);
    }
    if (!gpu.tableTexture) {
      glGenTextures(1, &gpu.tableTexture);
      gl.BindTexture(1, GL_TEXTURE_2D, gpu.tableTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (gpu.tableVersion != r.tableVersion() || gpu.tableFloats != r.table().size()) {
      UploadPartTable(r.table(), gpu.tableTexture);
      gpu.tableVersion = r.tableVersion();
      gpu.tableFloats = r.table().size();
    }
    return gpu.mesh.indexCount > 0 ? &gpu : nullptr;
  }

  // Rows of up to kTableRowTexels texels (four per part); fresh storage with every upload, like
  // the streamed buffers.
  static constexpr int kTableRowTexels = 1024;
  std::vector<float> tableScratch;
  void UploadPartTable(const std::vector<float>& table, GLuint texture) {
    const int texels = std::max(1, static_cast<int>(table.size() / 4));
    const int width = std::min(texels, kTableRowTexels);
    const int rows = (texels + width - 1) / width;
    const float* data = table.data();
    if (table.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4) {
      tableScratch.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4, 0.0f);
      std::copy(table.begin(), table.end(), tableScratch.begin());
      data = tableScratch.data();
    }
    gl.BindTexture(1, GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, rows, 0, GL_RGBA, GL_FLOAT, data);
    stats.bytesUploaded += width * rows * 16;
  }

  GLuint TextureFor(const Texture* tex) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return whiteTexture;
    GpuTexture& gpu = textures[tex];
    if (!gpu.life || !gpu.life->alive) {
      if (gpu.id) glDeleteTextures(1, &gpu.id);
      gl.Invalidate();
      gpu = GpuTexture{tex->LifeToken(), 0, 0};
    }
    if (gpu.version != tex->version()) {
      if (!gpu.id) glGenTextures(1, &gpu.id);
      gl.BindTexture(0, GL_TEXTURE_2D, gpu.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      bool r8 = tex->format() == Texture::Format::R8;
      glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, tex->width(), tex->height(), 0, r8 ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, tex->pixels().data());
      stats.bytesUploaded += static_cast<int>(tex->pixels().size());
      if (r8) {
        // Single-channel images read as white with the channel as alpha (glyphs, masks). Few
        // mip levels, so glyphs do not bleed into their neighbours when text is small.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
      }
      bool point = tex->filter() == Texture::Filter::Point;
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      gpu.version = tex->version();
    }
    return gpu.id;
  }

  // ---- targets ----------------------------------------------------------------------------

  void ReleaseSceneTargets() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColorRb) glDeleteRenderbuffers(1, &sceneColorRb);
    if (sceneDepthRb) glDeleteRenderbuffers(1, &sceneDepthRb);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveTexture) glDeleteTextures(1, &resolveTexture);
    sceneFbo = sceneColorRb = sceneDepthRb = resolveFbo = resolveTexture = 0;
    gl.Invalidate();
  }

  void EnsureSceneTargets(int w, int h, int samples) {
    samples = std::min(samples, std::max(1, maxSamples));
    if (w == sceneW && h == sceneH && samples == sceneSamples && sceneFbo) return;
    ReleaseSceneTargets();
    sceneW = w;
    sceneH = h;
    sceneSamples = samples;
    glGenTextures(1, &resolveTexture);
    gl.BindTexture(0, GL_TEXTURE_2D, resolveTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &resolveFbo);
    gl.BindFramebuffer(resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);

    glGenFramebuffers(1, &sceneFbo);
    gl.BindFramebuffer(sceneFbo);
    glGenRenderbuffers(1, &sceneDepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb);
    if (samples > 1) {
      glGenRenderbuffers(1, &sceneColorRb);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColorRb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColorRb);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actualSamples);
    } else {
      // Without multisampling the scene draws straight into the resolve texture.
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      actualSamples = 1;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("[SceneRenderer] scene framebuffer incomplete at " + ToText(w) + "x" + ToText(h) + ", " +
                 ToText(samples) + " samples");
  }

  void EnsureShadowMap(int size) {
    if (size == shadowSize && shadowFbo) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    gl.Invalidate();
    glGenTextures(1, &shadowTexture);
    gl.BindTexture(0, GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.BindFramebuffer(shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    shadowSize = size;
  }

  void EnsureOutput(int w, int h) {
    if (outputFbo && w == outputW && h == outputH) return;
    if (!outputFbo) {
      glGenFramebuffers(1, &outputFbo);
      glGenRenderbuffers(1, &outputRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, outputRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.BindFramebuffer(outputFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, outputRb);
    outputW = w;
    outputH = h;
  }

  // ---- collection -------------------------------------------------------------------------

  // A property from the renderer's block, else from its material.
  static const MaterialProperties::Value* Prop(const Material& m, const MaterialProperties* block, std::string_view n) {
    if (block)
      if (const auto* v = block->Find(n)) return v;
    return m.properties.Find(n);
  }
  static float PropFloat(const Material& m, const MaterialProperties* block, std::string_view n, float fallback) {
    const auto* v = Prop(m, block, n);
    if (v)
      if (const float* f = std::get_if<float>(v)) return *f;
    return fallback;
  }
  static Color PropColor(const Material& m, const MaterialProperties* block, std::string_view n, Color fallback) {
    const auto* v = Prop(m, block, n);
    if (!v) return fallback;
    if (const Color* c = std::get_if<Color>(v)) return *c;
    if (const Vector4* x = std::get_if<Vector4>(v)) return {x->x, x->y, x->z, x->w};
    return fallback;
  }
  static const Texture* PropTexture(const Material& m, const MaterialProperties* block, std::string_view n) {
    const auto* v = Prop(m, block, n);
    if (v)
      if (auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) return t->get();
    return nullptr;
  }

  static void AppendInstance(std::vector<float>& out, const Matrix4x4& model, const Material& m,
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
    float flags = static_cast<float>(VoxelBatchRenderer::kFlagVisible | (uv ? VoxelBatchRenderer::kFlagVoxelUV : 0));
    out.insert(out.end(), {hp, voxelUV.x, voxelUV.y, flags});
  }

  void Collect(Scene& scene) {
    for (auto& [k, b] : batches) b.instances.clear();
    transparentMeshes.clear();
    voxelDraws.clear();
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
          const Material& mat = mr->sharedMaterial() ? *mr->sharedMaterial() : *defaultMaterial;
          if (mat.transparent()) {
            transparentMeshes.push_back({mr, 0});
            continue;
          }
          opaqueMeshes.push_back(mr);
        } else if (auto* vb = dynamic_cast<VoxelBatchRenderer*>(r)) {
          if (vb->partCount() > 0) voxelDraws.push_back({vb, true, true});
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
          if (ps->particleCount() > 0) particles.push_back(ps);
        } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
          if (tr->points().size() >= 2) trails.push_back(tr);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
          if (lr->positions.size() >= 2) lines.push_back(lr);
        }
      } else if (auto* l = dynamic_cast<Light*>(c)) {
        lights.push_back(l);
      } else if (auto* t = dynamic_cast<TextLabel*>(c)) {
        if (!t->text.empty()) labels.push_back(t);
      }
    }
  }

  // Leaves out what can reach neither the picture nor, casting a shadow, the shadow map (which
  // covers the part of the view that shows shadows), and batches the opaque meshes that remain.
  void Cull() {
    const ClipVolume view(viewProj);
    const ClipVolume light(lightVP);
    for (const MeshRenderer* mr : opaqueMeshes) {
      const Bounds b = mr->bounds();
      if (!view.MayContain(b) && !(shadowsOn && mr->castShadows && light.MayContain(b))) continue;
      const Material& mat = mr->sharedMaterial() ? *mr->sharedMaterial() : *defaultMaterial;
      const MaterialProperties& block = mr->propertyBlock();
      BatchKey key{mr->mesh(), mat.BatchSource(), BlockChangesSharedProperties(block) ? &block : nullptr,
                   mr->castShadows, mr->receiveShadows};
      Batch& batch = batches[key];
      batch.key = key;
      AppendInstance(batch.instances, mr->transform().localToWorldMatrix(), mat, block);
    }
    for (auto it = batches.begin(); it != batches.end();) {
      if (it->second.instances.empty())
        it = batches.erase(it);
      else
        ++it;
    }
    std::erase_if(transparentMeshes, [&](const TransparentMesh& t) { return !view.MayContain(t.renderer->bounds()); });
    for (VoxelDraw& d : voxelDraws) {
      const Bounds b = d.renderer->bounds();
      d.inView = view.MayContain(b);
      d.inShadowMap = shadowsOn && d.renderer->castShadows && light.MayContain(b);
    }
    std::erase_if(voxelDraws, [](const VoxelDraw& d) { return !d.inView && !d.inShadowMap; });
  }

  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particles;
  std::vector<TrailRenderer*> trails;
  std::vector<LineRenderer*> lines;
  std::vector<TextLabel*> labels;

  void BuildInstances() {
    instanceData.clear();
    for (auto& [k, b] : batches) {
      b.firstInstance = instanceData.size() / kInstanceFloats;
      b.count = static_cast<int>(b.instances.size() / kInstanceFloats);
      instanceData.insert(instanceData.end(), b.instances.begin(), b.instances.end());
    }
    for (const TransparentMesh& t : transparentMeshes) {
      const Material& mat = t.renderer->sharedMaterial() ? *t.renderer->sharedMaterial() : *defaultMaterial;
      AppendInstance(instanceData, t.renderer->transform().localToWorldMatrix(), mat, t.renderer->propertyBlock());
    }
  }

  void UploadInstances() {
    gl.BindArrayBuffer(instanceVbo);
    Stream(GL_ARRAY_BUFFER, instanceData.data(), instanceData.size() * sizeof(float));
  }

  void BindInstances(const GpuMesh& gpu, std::size_t firstInstance) {
    gl.BindVertexArray(gpu.vao);
    gl.BindArrayBuffer(instanceVbo);
    const GLsizei s = kInstanceFloats * sizeof(float);
    const std::size_t base = firstInstance * kInstanceFloats * sizeof(float);
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(5 + i);
      glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, s, Offset(base + i * 4 * sizeof(float)));
      glVertexAttribDivisor(5 + i, 1);
    }
  }

  // ---- passes -----------------------------------------------------------------------------

  void SetupLight(const Camera& cam, const RenderPipelineAsset& asset) {
    shadowsOn = false;
    Light* light = lights.empty() ? nullptr : lights.front();
    if (!light) {
      lightColor = Color::black();
      return;
    }
    lightDir = light->transform().forward().normalized();
    if (lightDir.sqrMagnitude() < 0.5f) lightDir = Vector3::down();
    lightColor = light->color * light->intensity;
    shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    shadowBias = light->shadowBias;
    if (light->shadows == Light::Shadows::None || shadowStrength <= 0) return;

    // Fit the light's box around the part of the view within the shadow distance.
    float dist = std::min(asset.shadowDistance(), cam.farClipPlane);
    float tanY = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    float tanX = tanY * cam.aspect();
    Vector3 center = cameraPos + cameraForward * (dist * 0.5f);
    Vector3 farCorner = cameraPos + cameraForward * dist + cameraRight * (dist * tanX) + cameraUp * (dist * tanY);
    float radius = std::max(1.0f, Vector3::Distance(center, farCorner));
    Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    Matrix4x4 view = Matrix4x4::LookAtLH(center - lightDir * (radius * 2.0f), center, up);
    Matrix4x4 proj = Matrix4x4::OrthoLH(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    // Snap to whole shadow texels so the edges do not crawl when the camera moves.
    int size = asset.mainLightShadowmapResolution();
    Vector4 origin = (proj * view) * Vector4(0, 0, 0, 1);
    float half = static_cast<float>(size) * 0.5f;
    proj(0, 3) += (std::round(origin.x * half) - origin.x * half) / half;
    proj(1, 3) += (std::round(origin.y * half) - origin.y * half) / half;
    lightVP = proj * view;
    shadowsOn = true;
    shadowSizeWanted = size;
  }
  int shadowSizeWanted = 0;

  int CountTriangles(GLsizei indices, int instances) { return static_cast<int>(indices / 3) * instances; }

  void ShadowPass() {
    gl.BindFramebuffer(shadowFbo);
    gl.Viewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST, true);
    gl.DepthMask(true);
    gl.Enable(GL_CULL_FACE, false);
    gl.Enable(GL_POLYGON_OFFSET_FILL, true);
    glPolygonOffset(1.5f, 3.0f);
    gl.UseProgram(shadowInstanced.id());
    gl.UniformMatrix(shadowInstanced.Uniform("u_lightVP"), lightVP.data());
    for (auto& [k, b] : batches) {
      if (!k.castShadows) continue;
      GpuMesh* gpu = MeshFor(*k.mesh);
      if (!gpu) continue;
      BindInstances(*gpu, b.firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
      ++stats.drawCalls;
      ++stats.shadowDrawCalls;
      stats.shadowTriangles += CountTriangles(gpu->indexCount, b.count);
    }
    gl.UseProgram(shadowVoxel.id());
    gl.UniformMatrix(shadowVoxel.Uniform("u_lightVP"), lightVP.data());
    gl.Uniform(shadowVoxel.Uniform("u_parts"), 1);
    for (const VoxelDraw& draw : voxelDraws) {
      const VoxelBatchRenderer* vb = draw.renderer;
      if (!draw.inShadowMap) continue;
      GpuVoxelBatch* gpu = VoxelBatchFor(*vb);
      if (!gpu) continue;
      // Parts are closed, so what the light sees first is always a face turned towards it:
      // the faces turned away leave the map as it is and need not be rasterised.
      const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : *defaultMaterial;
      gl.Enable(GL_CULL_FACE, !mat.doubleSided);
      gl.BindTexture(1, GL_TEXTURE_2D, gpu->tableTexture);
      gl.UniformMatrix(shadowVoxel.Uniform("u_model"), vb->transform().localToWorldMatrix().data());
      const VoxelIndexList& list = BindDrawnList(*vb, *gpu, gpu->shadow);
      if (list.count == 0) continue;
      DrawList(*gpu, list);
      ++stats.drawCalls;
      ++stats.shadowDrawCalls;
      stats.shadowTriangles += CountTriangles(list.count, 1);
    }
    gl.Enable(GL_CULL_FACE, false);
    gl.Enable(GL_POLYGON_OFFSET_FILL, false);
    stats.shadowMapSize = shadowSize;
  }

  void SetFrameUniforms(GlShader& s) {
    gl.UniformMatrix(s.Uniform("u_viewProj"), viewProj.data());
    gl.UniformMatrix(s.Uniform("u_lightVP"), lightVP.data());
    gl.Uniform(s.Uniform("u_lightDir"), lightDir.x, lightDir.y, lightDir.z);
    gl.Uniform(s.Uniform("u_lightColor"), lightColor.r, lightColor.g, lightColor.b);
    Color sky = renderSettings->ambientSkyColor * renderSettings->ambientIntensity;
    Color eq = renderSettings->ambientEquatorColor * renderSettings->ambientIntensity;
    Color gr = renderSettings->ambientGroundColor * renderSettings->ambientIntensity;
    if (renderSettings->ambientMode == RenderSettings::AmbientMode::Flat) eq = gr = sky;
    gl.Uniform(s.Uniform("u_ambSky"), sky.r, sky.g, sky.b);
    gl.Uniform(s.Uniform("u_ambEquator"), eq.r, eq.g, eq.b);
    gl.Uniform(s.Uniform("u_ambGround"), gr.r, gr.g, gr.b);
    gl.Uniform(s.Uniform("u_mainTex"), 0);
    gl.Uniform(s.Uniform("u_shadowMap"), 2);
    gl.Uniform(s.Uniform("u_shadowStrength"), shadowStrength);
    gl.Uniform(s.Uniform("u_shadowBias"), shadowBias);
    float texel = shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f;
    gl.Uniform(s.Uniform("u_shadowTexel"), texel, texel);
    gl.BindTexture(2, GL_TEXTURE_2D, shadowsOn ? shadowTexture : 0);
  }

  void SetMaterialUniforms(GlShader& s, const Material& m, const MaterialProperties* block, bool receiveShadows,
                           Color tint) {
    int mode = m.shader == ShaderKind::Voxel ? 1 : (m.shader == ShaderKind::Lit ? 0 : 2);
    gl.Uniform(s.Uniform("u_mode"), mode);
    gl.Uniform(s.Uniform("u_color"), tint.r, tint.g, tint.b, tint.a);
    const Texture* tex = PropTexture(m, block, "_MainTex");
    gl.BindTexture(0, GL_TEXTURE_2D, TextureFor(tex));
    gl.Uniform(s.Uniform("u_hasTex"), tex ? 1 : 0);
    float scroll = std::fmod(PropFloat(m, block, "_Speed", 0.0f) * sceneTime, 1.0f);
    gl.Uniform(s.Uniform("u_scroll"), scroll);
    gl.Uniform(s.Uniform("u_gage"), Prop(m, block, "_GageRate") ? PropFloat(m, block, "_GageRate", 1.0f) : -1.0f);
    Color inner = PropColor(m, block, "_InnerColor", {0.55f, 0.5f, 0.48f, 1});
    Color damage = PropColor(m, block, "_DamageColor", {0.45f, 0.12f, 0.1f, 1});
    gl.Uniform(s.Uniform("u_innerColor"), inner.r, inner.g, inner.b, inner.a);
    gl.Uniform(s.Uniform("u_damageColor"), damage.r, damage.g, damage.b, damage.a);
    gl.Uniform(s.Uniform("u_shadowOn"), shadowsOn && receiveShadows ? 1 : 0);
    gl.Enable(GL_CULL_FACE, !m.doubleSided);
  }

  void ApplyBlend(BlendMode b) {
    if (b == BlendMode::Opaque) {
      gl.Enable(GL_BLEND, false);
      gl.DepthMask(true);
      return;
    }
    gl.Enable(GL_BLEND, true);
    gl.DepthMask(false);
    if (b == BlendMode::Additive)
      gl.BlendFunc(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  void SkyPass(const Camera& cam) {
    Material* skyMat = renderSettings->skybox.get();
    if (!skyMat || skyMat->shader != ShaderKind::Sky) return;
    gl.Enable(GL_DEPTH_TEST, false);
    gl.DepthMask(false);
    gl.Enable(GL_CULL_FACE, false);
    gl.UseProgram(sky.id());
    // Direction only: the sky does not move with the camera.
    Matrix4x4 view = cam.viewMatrix();
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0;
    Matrix4x4 inv = (cam.projectionMatrix() * view).inverse();
    gl.UniformMatrix(sky.Uniform("u_invViewProj"), inv.data());
    Color top = skyMat->GetColor("_TopColor", {0.3f, 0.5f, 0.85f, 1});
    Color hor = skyMat->GetColor("_HorizonColor", {0.75f, 0.8f, 0.85f, 1});
    Color bot = skyMat->GetColor("_BottomColor", {0.3f, 0.28f, 0.25f, 1});
    gl.Uniform(sky.Uniform("u_top"), top.r, top.g, top.b);
    gl.Uniform(sky.Uniform("u_horizon"), hor.r, hor.g, hor.b);
    gl.Uniform(sky.Uniform("u_bottom"), bot.r, bot.g, bot.b);
    gl.Uniform(sky.Uniform("u_exponent"), skyMat->GetFloat("_Exponent", 1.5f));
    gl.BindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    gl.Enable(GL_DEPTH_TEST, true);
    gl.DepthMask(true);
  }

  void OpaquePass() {
    ApplyBlend(BlendMode::Opaque);
    gl.UseProgram(lit.id());
    SetFrameUniforms(lit);
    for (auto& [k, b] : batches) {
      GpuMesh* gpu = MeshFor(*k.mesh);
      if (!gpu) continue;
      SetMaterialUniforms(lit, *k.material, k.block, k.receiveShadows, Color::white());
      BindInstances(*gpu, b.firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
      ++stats.drawCalls;
      stats.triangles += CountTriangles(gpu->indexCount, b.count);
    }
    gl.UseProgram(voxel.id());
    SetFrameUniforms(voxel);
    gl.Uniform(voxel.Uniform("u_parts"), 1);
    for (const VoxelDraw& draw : voxelDraws) {
      const VoxelBatchRenderer* vb = draw.renderer;
      if (!draw.inView) continue;
      GpuVoxelBatch* gpu = VoxelBatchFor(*vb);
      if (!gpu) continue;
      const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : *defaultMaterial;
      const MaterialProperties* block = vb->propertyBlock().empty() ? nullptr : &vb->propertyBlock();
      ApplyBlend(mat.blend);
      SetMaterialUniforms(voxel, mat, block, vb->receiveShadows, Color::white());
      Color tint = PropColor(mat, block, "_Color", Color::white());
      gl.Uniform(voxel.Uniform("u_tint"), tint.r, tint.g, tint.b, tint.a);
      gl.BindTexture(1, GL_TEXTURE_2D, gpu->tableTexture);
      gl.UniformMatrix(voxel.Uniform("u_model"), vb->transform().localToWorldMatrix().data());
      // A gauge cuts by the mesh uv, which the shared corners may not keep.
      const bool welded = gpu->welded.vao && !(gpu->weldIgnoresUv && Prop(mat, block, "_GageRate"));
      gl.Uniform(voxel.Uniform("u_faceNormals"), welded ? 1 : 0);
      const VoxelIndexList& list = BindDrawnList(*vb, *gpu, welded ? gpu->welded : gpu->plain);
      if (list.count == 0) continue;
      DrawList(*gpu, list);
      stats.voxelVertices += list.vertices;
      ++stats.drawCalls;
      stats.triangles += CountTriangles(list.count, 1);
    }
    ApplyBlend(BlendMode::Opaque);
  }

  // ---- CPU-built world geometry -----------------------------------------------------------

  void PushVertex(Vector3 p, Vector2 uv, Color c) {
    dynamicData.insert(dynamicData.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  }
  void PushQuad(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr, Vector2 uvBL, Vector2 uvTR, Color cb, Color ct) {
    PushVertex(bl, uvBL, cb);
    PushVertex(tl, {uvBL.x, uvTR.y}, ct);
    PushVertex(tr, uvTR, ct);
    PushVertex(bl, uvBL, cb);
    PushVertex(tr, uvTR, ct);
    PushVertex(br, {uvTR.x, uvBL.y}, cb);
  }
  std::size_t VertexCount() const { return dynamicData.size() / kDynamicFloats; }
  float ViewDepth(Vector3 p) const { return Vector3::Dot(p - cameraPos, cameraForward); }

  DynamicDraw& BeginDraw(int mode, const Material* m, float depth) {
    DynamicDraw d;
    d.mode = mode;
    d.first = VertexCount();
    d.depth = depth;
    if (m) {
      d.blend = m->blend == BlendMode::Opaque ? BlendMode::Alpha : m->blend;
      d.texture = m->mainTexture().get();
    }
    dynamicDraws.push_back(d);
    return dynamicDraws.back();
  }
  void EndDraw() { dynamicDraws.back().count = VertexCount() - dynamicDraws.back().first; }

  void BuildParticles() {
    for (ParticleSystem* ps : particles) {
      const Material* m = ps->sharedMaterial().get();
      Color tint = m ? m->color() : Color::white();
      bool world = ps->simulationSpace == ParticleSystem::SimulationSpace::World;
      const Matrix4x4& local = ps->transform().localToWorldMatrix();
      BeginDraw(m && m->mainTexture() ? 0 : 1, m, ViewDepth(ps->transform().position()));
      if (!m) dynamicDraws.back().blend = BlendMode::Alpha;
      for (const ParticleSystem::Particle& p : ps->particles()) {
        Vector3 c = world ? p.position : local.MultiplyPoint3x4(p.position);
        float h = ps->SizeOf(p) * 0.5f;
        Color col = ps->ColorOf(p) * tint;
        Vector3 r = cameraRight * h, u = cameraUp * h;
        PushQuad(c - r - u, c + r - u, c - r + u, c + r + u, {0, 0}, {1, 1}, col, col);
      }
      EndDraw();
    }
  }

  // A camera-facing ribbon through points, widths and colours given per point.
  void BuildRibbon(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors) {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      auto side = [&](std::size_t k) {
        Vector3 a = pts[k > 0 ? k - 1 : k], b = pts[k + 1 < pts.size() ? k + 1 : k];
        Vector3 tangent = (b - a).normalized();
        Vector3 toCam = (cameraPos - pts[k]).normalized();
        Vector3 s = Vector3::Cross(tangent, toCam).normalized();
        if (s.sqrMagnitude() < 0.5f) s = cameraUp;
        return s * (widths[k] * 0.5f);
      };
      Vector3 s0 = side(i), s1 = side(i + 1);
      float v0 = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
      float v1 = static_cast<float>(i + 1) / static_cast<float>(pts.size() - 1);
      PushVertex(pts[i] - s0, {0, v0}, colors[i]);
      PushVertex(pts[i] + s0, {1, v0}, colors[i]);
      PushVertex(pts[i + 1] + s1, {1, v1}, colors[i + 1]);
      PushVertex(pts[i] - s0, {0, v0}, colors[i]);
      PushVertex(pts[i + 1] + s1, {1, v1}, colors[i + 1]);
      PushVertex(pts[i + 1] - s1, {0, v1}, colors[i + 1]);
    }
  }

  std::vector<Vector3> ribbonPoints;
  std::vector<float> ribbonWidths;
  std::vector<Color> ribbonColors;

  void BuildTrails() {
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
      if (lr->loop) ribbonPoints.push_back(ribbonPoints.front());
      std::size_t n = ribbonPoints.size();
      for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        ribbonWidths.push_back(lr->startWidth + (lr->endWidth - lr->startWidth) * t);
        ribbonColors.push_back(Color::Lerp(lr->startColor, lr->endColor, t) * tint);
      }
      BeginDraw(0, m, ViewDepth(ribbonPoints[n / 2]));
      BuildRibbon(ribbonPoints, ribbonWidths, ribbonColors);
      EndDraw();
    }
  }

  const Font* DefaultFont() {
    if (!fontTried) {
      fontTried = true;
      std::string error;
      font = Font::Load(Font::DefaultPath(), error);
      if (!font) Log::Error("[SceneRenderer] no default font for world labels: " + error);
    }
    return font.get();
  }

  void BuildLabels() {
    for (TextLabel* label : labels) {
      const Font* f = label->font ? label->font.get() : DefaultFont();
      if (!f) continue;
      float px = f->bakeHeight();
      float unit = label->characterSize / f->LineHeight(px);  // world units per baked pixel
      float width = f->MeasureWidth(label->text, px);
      float x0 = label->alignment == TextLabel::Alignment::Left ? 0.0f
                 : label->alignment == TextLabel::Alignment::Right ? -width
                                                                    : -width * 0.5f;
      // Centre the first line's letters on the object.
      float y0 = -(f->Ascent(px) + f->Descent(px)) * 0.5f;
      glyphs.clear();
      f->Layout(label->text, {x0, y0}, px, glyphs);
      const Transform& t = label->transform();
      Vector3 origin = t.position();
      Vector3 right, up;
      if (label->faceCamera) {
        float s = std::fabs(t.lossyScale().x);
        right = cameraRight * (unit * s);
        up = cameraUp * (unit * s);
      } else {
        right = t.TransformVector(Vector3::right()) * unit;
        up = t.TransformVector(Vector3::up()) * unit;
      }
      DynamicDraw& d = BeginDraw(2, nullptr, ViewDepth(origin));
      d.texture = &f->atlas();
      d.outlineColor = label->outlineColor;
      float texels = std::clamp(label->outlineWidth, 0.0f, 1.0f) * static_cast<float>(Font::kMaxOutlineTexels);
      d.outlineOffset = {texels / static_cast<float>(f->atlas().width()), texels / static_cast<float>(f->atlas().height())};
      for (const Font::PlacedGlyph& g : glyphs) {
        // Grow each quad into the atlas padding so the outline has room.
        float pad = texels + 0.5f * static_cast<float>(texels > 0);
        float gx0 = g.rect.x - pad, gy0 = g.rect.y - pad, gx1 = g.rect.xMax() + pad, gy1 = g.rect.yMax() + pad;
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

  void BuildDebugLines(Scene& scene) {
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
    dynamicDraws.push_back(d);
  }

  // One step of the transparent pass: a mesh with blending, or a run of CPU-built triangles.
  struct TransparentStep {
    int meshIndex;  // -1: dynamicDraws[dynamicIndex]
    std::size_t dynamicIndex;
  };
  std::vector<TransparentStep> transparentSteps;
  std::vector<DynamicDraw> unsortedDraws;
  std::vector<float> unsortedData;

  // Two CPU-built draws in a row that need the same state become one. Labels never join: all
  // of a label's outlines go down before its letters, which must not cover the next label's.
  static bool Joins(const DynamicDraw& a, const DynamicDraw& b) {
    return a.kind == DynamicDraw::Kind::Triangles && b.kind == DynamicDraw::Kind::Triangles && a.mode == b.mode &&
           a.mode != 2 && a.texture == b.texture && a.blend == b.blend;
  }

  // Meshes with blending and the CPU-built draws in one back-to-front order, the vertices
  // rewritten in that order so that neighbours needing the same state are drawn at once (the
  // same triangles in the same order: the same picture). Lines follow, unsorted.
  void SortTransparent() {
    struct Item {
      float depth;
      int meshIndex;  // -1: dynamic draw
      std::size_t dynamicIndex;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < transparentMeshes.size(); ++i)
      items.push_back({ViewDepth(transparentMeshes[i].renderer->bounds().center), static_cast<int>(i), 0});
    for (std::size_t i = 0; i < dynamicDraws.size(); ++i)
      if (dynamicDraws[i].kind == DynamicDraw::Kind::Triangles && dynamicDraws[i].count > 0)
        items.push_back({dynamicDraws[i].depth, -1, i});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    unsortedDraws.swap(dynamicDraws);
    unsortedData.swap(dynamicData);
    dynamicDraws.clear();
    dynamicData.clear();
    transparentSteps.clear();
    auto copy = [&](const DynamicDraw& d) {
      const auto first = unsortedData.begin() + static_cast<std::ptrdiff_t>(d.first * kDynamicFloats);
      dynamicData.insert(dynamicData.end(), first, first + static_cast<std::ptrdiff_t>(d.count * kDynamicFloats));
    };
    for (const Item& it : items) {
      if (it.meshIndex >= 0) {
        transparentSteps.push_back({it.meshIndex, 0});
        continue;
      }
      const DynamicDraw& d = unsortedDraws[it.dynamicIndex];
      TransparentStep* last = transparentSteps.empty() ? nullptr : &transparentSteps.back();
      if (last && last->meshIndex < 0 && Joins(dynamicDraws[last->dynamicIndex], d)) {
        dynamicDraws[last->dynamicIndex].count += d.count;
      } else {
        transparentSteps.push_back({-1, dynamicDraws.size()});
        dynamicDraws.push_back(d);
        dynamicDraws.back().first = VertexCount();
      }
      copy(d);
    }
    for (const DynamicDraw& d : unsortedDraws) {
      if (d.kind != DynamicDraw::Kind::Lines) continue;
      dynamicDraws.push_back(d);
      dynamicDraws.back().first = VertexCount();
      copy(d);
    }
  }

  void TransparentPass() {
    gl.BindArrayBuffer(dynamicVbo);
    Stream(GL_ARRAY_BUFFER, dynamicData.data(), dynamicData.size() * sizeof(float));

    gl.Enable(GL_CULL_FACE, false);
    std::size_t instanceBase = 0;
    for (auto& [k, b] : batches) instanceBase += static_cast<std::size_t>(b.count);
    for (const TransparentStep& it : transparentSteps) {
      if (it.meshIndex >= 0) {
        const MeshRenderer* r = transparentMeshes[static_cast<std::size_t>(it.meshIndex)].renderer;
        GpuMesh* gpu = MeshFor(*r->mesh());
        if (!gpu) continue;
        const Material& mat = r->sharedMaterial() ? *r->sharedMaterial() : *defaultMaterial;
        gl.UseProgram(lit.id());
        SetFrameUniforms(lit);
        ApplyBlend(mat.blend);
        SetMaterialUniforms(lit, mat, &r->propertyBlock(), r->receiveShadows, Color::white());
        BindInstances(*gpu, instanceBase + static_cast<std::size_t>(it.meshIndex));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
        stats.triangles += CountTriangles(gpu->indexCount, 1);
        continue;
      }
      const DynamicDraw& d = dynamicDraws[it.dynamicIndex];
      gl.UseProgram(dynamic.id());
      gl.UniformMatrix(dynamic.Uniform("u_viewProj"), viewProj.data());
      gl.Uniform(dynamic.Uniform("u_mode"), d.mode);
      gl.Uniform(dynamic.Uniform("u_tex"), 0);
      gl.Uniform(dynamic.Uniform("u_hasTex"), d.texture ? 1 : 0);
      gl.Uniform(dynamic.Uniform("u_outlineColor"), d.outlineColor.r, d.outlineColor.g, d.outlineColor.b,
                  d.outlineColor.a);
      gl.Uniform(dynamic.Uniform("u_outlineOffset"), d.outlineOffset.x, d.outlineOffset.y);
      gl.BindTexture(0, GL_TEXTURE_2D, TextureFor(d.texture));
      ApplyBlend(d.blend);
      gl.BindVertexArray(dynamicVao);
      bool outlinePass = d.mode == 2 && d.outlineOffset.x > 0;
      for (int pass = outlinePass ? 0 : 1; pass < 2; ++pass) {
        if (d.mode == 2) gl.Uniform(dynamic.Uniform("u_mode"), pass == 0 ? 2 : 3);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(d.count / 3);
      }
    }
    ApplyBlend(BlendMode::Opaque);
    for (const DynamicDraw& d : dynamicDraws) {
      if (d.kind != DynamicDraw::Kind::Lines) continue;
      gl.UseProgram(dynamic.id());
      gl.UniformMatrix(dynamic.Uniform("u_viewProj"), viewProj.data());
      gl.Uniform(dynamic.Uniform("u_mode"), 0);
      gl.Uniform(dynamic.Uniform("u_hasTex"), 0);
      gl.BindVertexArray(dynamicVao);
      glDrawArrays(GL_LINES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
      ++stats.drawCalls;
    }
  }

  // ---- overlay ----------------------------------------------------------------------------

  struct OverlayRun {
    const Texture* texture;
    std::size_t first, count;
  };
  std::vector<OverlayRun> runs;

  void BuildOverlay(Scene& scene) {
    overlayData.clear();
    runs.clear();
    Overlay* ov = scene.GetSystem<Overlay>();
    if (!ov) return;
    for (auto& [order, list] : ov->layers()) {
      for (const OverlayQuad& q : list.quads()) {
        float a = q.color.a * q.alpha;
        if (a <= 0.0f || q.rect.width <= 0 || q.rect.height <= 0) continue;
        float clip[4] = {1, 1, 0, 0};  // x1 < x0: no clip
        if (q.clipped) {
          clip[0] = q.clip.x;
          clip[1] = q.clip.y;
          clip[2] = q.clip.xMax();
          clip[3] = q.clip.yMax();
          if (clip[2] < clip[0]) continue;  // an empty clip hides the quad
        }
        const Texture* tex = q.texture;
        if (runs.empty() || runs.back().texture != tex) runs.push_back({tex, overlayData.size() / kOverlayFloats, 0});
        auto vert = [&](float x, float y, float u, float v) {
          overlayData.insert(overlayData.end(), {x, y, u, v, q.color.r, q.color.g, q.color.b, a, clip[0], clip[1], clip[2], clip[3]});
        };
        float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.xMax(), y1 = q.rect.yMax();
        float u0 = q.uvTopLeft.x, v0 = q.uvTopLeft.y, u1 = q.uvBottomRight.x, v1 = q.uvBottomRight.y;
        vert(x0, y0, u0, v1);
        vert(x0, y1, u0, v0);
        vert(x1, y1, u1, v0);
        vert(x0, y0, u0, v1);
        vert(x1, y1, u1, v0);
        vert(x1, y0, u1, v1);
        runs.back().count += 6;
        ++stats.overlayQuads;
      }
    }
  }

  void DrawOverlay(int width, int height) {
    if (runs.empty()) return;
    gl.BindArrayBuffer(overlayVbo);
    Stream(GL_ARRAY_BUFFER, overlayData.data(), overlayData.size() * sizeof(float));
    gl.Viewport(0, 0, width, height);
    gl.Enable(GL_DEPTH_TEST, false);
    gl.Enable(GL_CULL_FACE, false);
    ApplyBlend(BlendMode::Alpha);
    gl.UseProgram(overlay.id());
    gl.Uniform(overlay.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
    gl.Uniform(overlay.Uniform("u_tex"), 0);
    gl.BindVertexArray(overlayVao);
    for (const OverlayRun& r : runs) {
      gl.BindTexture(0, GL_TEXTURE_2D, TextureFor(r.texture));
      gl.Uniform(overlay.Uniform("u_hasTex"), r.texture ? 1 : 0);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
      ++stats.drawCalls;
    }
    ApplyBlend(BlendMode::Opaque);
  }

  // ---- frame ------------------------------------------------------------------------------

  // What Prepare worked out for Submit.
  Camera* frameCamera = nullptr;
  int frameW = 1, frameH = 1, frameSceneW = 1, frameSceneH = 1, frameSamples = 1;

  // Everything the CPU works out for a frame, with no GL call: what is drawn, in which
  // batches, with which instance data, plus the particle, trail, label and overlay geometry.
  void Prepare(Scene& scene, int width, int height) {
    stats = RenderStats{};
    frameW = std::max(1, width);
    frameH = std::max(1, height);
    stats.outputWidth = frameW;
    stats.outputHeight = frameH;
    frameCamera = Camera::Main(scene);
    BuildOverlay(scene);
    Camera* cam = frameCamera;
    if (!cam) return;
    renderSettings = &scene.EnsureSystem<RenderSettings>();
    const GraphicsSettings& gs = scene.EnsureSystem<GraphicsSettings>();
    const RenderPipelineAsset& asset = *gs.renderPipeline();
    int baseW = gs.resolutionWidth() > 0 ? gs.resolutionWidth() : frameW;
    int baseH = gs.resolutionHeight() > 0 ? gs.resolutionHeight() : frameH;
    frameSceneW = std::max(1, static_cast<int>(std::ceil(static_cast<float>(baseW) * asset.renderScale() - 1e-4f)));
    frameSceneH = std::max(1, static_cast<int>(std::ceil(static_cast<float>(baseH) * asset.renderScale() - 1e-4f)));
    frameSamples = asset.msaaSampleCount();
    stats.sceneWidth = frameSceneW;
    stats.sceneHeight = frameSceneH;

    cam->SetAspect(static_cast<float>(frameSceneW) / static_cast<float>(frameSceneH));
    viewProj = cam->viewProjection();
    const Transform& ct = cam->transform();
    cameraPos = ct.position();
    cameraForward = ct.forward();
    cameraRight = ct.right();
    cameraUp = ct.up();
    sceneTime = scene.time().time();

    Collect(scene);
    SetupLight(*cam, asset);
    Cull();
    UpdateDrawnFaces();
    BuildInstances();
    dynamicData.clear();
    dynamicDraws.clear();
    BuildParticles();
    BuildTrails();
    BuildLabels();
    BuildDebugLines(scene);
    SortTransparent();
  }

  // The GL half of a frame: uploads, the shadow, scene and overlay passes, and the stretch of
  // the scene onto the output framebuffer.
  void Submit(GLuint target) {
    gl.Invalidate();
    gl.ResetCounts();
    SubmitPasses(target);
    stats.stateCalls = gl.requested();
    stats.stateCallsSkipped = gl.skipped();
  }

  void SubmitPasses(GLuint target) {
    const int width = frameW, height = frameH;
    PurgeDead();
    PurgeDeadVoxelBatches();
    gl.Invalidate();  // the purge may have deleted what was bound
    glFrontFace(GL_CW);  // the content's front faces wind clockwise
    glCullFace(GL_BACK);
    if (!frameCamera) {
      gl.BindFramebuffer(target);
      gl.Viewport(0, 0, width, height);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      DrawOverlay(width, height);
      return;
    }
    const int sw = frameSceneW, sh = frameSceneH;
    EnsureSceneTargets(sw, sh, frameSamples);
    stats.msaaSamples = actualSamples;
    UploadInstances();
    if (shadowsOn) {
      EnsureShadowMap(shadowSizeWanted);
      ShadowPass();
    }

    gl.BindFramebuffer(sceneFbo);
    gl.Viewport(0, 0, sw, sh);
    gl.Enable(GL_DEPTH_TEST, true);
    glDepthFunc(GL_LEQUAL);
    gl.DepthMask(true);
    Color bg = frameCamera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SkyPass(*frameCamera);
    OpaquePass();
    TransparentPass();

    // Resolve the samples, then stretch the scene onto the output.
    if (actualSamples > 1) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      (sw == width && sh == height) ? GL_NEAREST : GL_LINEAR);
    gl.ForgetFramebuffer();
    gl.BindFramebuffer(target);
    DrawOverlay(width, height);
    gl.BindVertexArray(0);
    frameCamera = nullptr;  // the scene may change before the next Prepare
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  if (!r->impl_->Init(error)) return nullptr;
  return r;
}

void SceneRenderer::Render(Scene& scene, unsigned framebuffer, int width, int height) {
  impl_->Prepare(scene, width, height);
  impl_->Submit(framebuffer);
}

void SceneRenderer::Prepare(Scene& scene, int width, int height) { impl_->Prepare(scene, width, height); }
void SceneRenderer::Submit(unsigned framebuffer) { impl_->Submit(framebuffer); }

Image SceneRenderer::RenderToImage(Scene& scene, int width, int height) {
  impl_->EnsureOutput(std::max(1, width), std::max(1, height));
  Render(scene, impl_->outputFbo, width, height);
  return ReadPixels(impl_->outputFbo, width, height);
}

Image SceneRenderer::ReadPixels(unsigned framebuffer, int width, int height) const {
  Image img;
  img.width = std::max(1, width);
  img.height = std::max(1, height);
  img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL reads bottom row first; pictures are stored top row first.
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < img.height / 2; ++y) {
    std::uint8_t* a = img.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = img.rgba.data() + static_cast<std::size_t>(img.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the frame is opaque
  return img;
}

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }
const Font* SceneRenderer::defaultFont() { return impl_->DefaultFont(); }

}  // namespace engine
