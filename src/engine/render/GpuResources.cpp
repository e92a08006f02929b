#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "engine/render/VoxelBatchWelding.h"

namespace engine {

namespace {

constexpr int kMeshFloats = 14;   // position, normal, uv, uv2, colour
constexpr int kVoxelFloats = 15;  // the same plus the part index
// Rows of the per-part table texture, in texels (four per part).
constexpr int kTableRowTexels = 1024;

void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

GpuResources::~GpuResources() {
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

bool GpuResources::Init(std::string& error) {
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);

  // Float attributes packed one after another, `sizes` floats each, from location 0 on.
  auto packedArrays = [&](GLuint& vao, GLuint& vbo, std::initializer_list<GLint> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    gl.BindVertexArray(vao);
    gl.BindArrayBuffer(vbo);
    GLsizei stride = 0;
    for (GLint n : sizes) stride += n * static_cast<GLsizei>(sizeof(float));
    GLuint location = 0;
    std::size_t offset = 0;
    for (GLint n : sizes) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location++, n, GL_FLOAT, GL_FALSE, stride, Offset(offset));
      offset += static_cast<std::size_t>(n) * sizeof(float);
    }
  };
  packedArrays(dynamicVao, dynamicVbo, {3, 2, 4});           // position, uv, colour
  packedArrays(overlayVao, overlayVbo, {2, 2, 4, 4, 4});     // position, uv, colour, clip, gauge fill
  gl.BindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return glGetError() == GL_NO_ERROR || (error = "OpenGL error while setting up the renderer", false);
}

void GpuResources::PurgeDead() {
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

void GpuResources::PurgeDeadVoxelBatches() {
  for (auto it = voxelBatches.begin(); it != voxelBatches.end();) {
    if (!it->second.mesh.life->alive) {
      it->second.Release();
      it = voxelBatches.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuResources::UploadGeometry(const Mesh& mesh, const std::vector<float>* partIds, GpuMesh& gpu) {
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
void GpuResources::Stream(GLenum target, const void* data, std::size_t bytes) {
  glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, GL_STREAM_DRAW);
  stats.bytesUploaded += static_cast<int>(bytes);
}

// Into the element buffer of the bound vertex array.
void GpuResources::UploadIndices(GLuint ibo, const std::vector<std::uint32_t>& indices) {
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  stats.bytesUploaded += static_cast<int>(indices.size() * sizeof(std::uint32_t));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
}

void GpuResources::UploadShortIndices(GLuint ibo, const std::vector<std::uint32_t>& indices) {
  shortScratch.assign(indices.begin(), indices.end());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  stats.bytesUploaded += static_cast<int>(shortScratch.size() * sizeof(std::uint16_t));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortScratch.size() * sizeof(std::uint16_t)),
               shortScratch.data(), GL_STATIC_DRAW);
}

// Attribute pointers of the bound vertex array into the bound array buffer, as
// UploadGeometry lays it out.
void GpuResources::SetVertexLayout(bool withPart) {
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
void GpuResources::BindListArrays(VoxelIndexList& list, GLuint vertices) {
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
void GpuResources::PrepareIndexLists(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu) {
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
const VoxelIndexList& GpuResources::BindDrawnList(const VoxelBatchRenderer& r, GpuVoxelBatch& gpu, VoxelIndexList& list,
                                   const DrawnVoxelFaces& drawn) {
  gl.BindVertexArray(list.vao);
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

void GpuResources::DrawList(const GpuVoxelBatch& gpu, const VoxelIndexList& list) {
  glDrawElements(GL_TRIANGLES, list.count, gpu.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
}

GpuMesh* GpuResources::MeshFor(const Mesh& mesh) {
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

GpuVoxelBatch* GpuResources::VoxelBatchFor(const VoxelBatchRenderer& r) {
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
    gl.BindTexture(1, gpu.tableTexture);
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

void GpuResources::UploadPartTable(const std::vector<float>& table, GLuint texture) {
  const int texels = std::max(1, static_cast<int>(table.size() / 4));
  const int width = std::min(texels, kTableRowTexels);
  const int rows = (texels + width - 1) / width;
  const float* data = table.data();
  if (table.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4) {
    tableScratch.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4, 0.0f);
    std::copy(table.begin(), table.end(), tableScratch.begin());
    data = tableScratch.data();
  }
  gl.BindTexture(1, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, rows, 0, GL_RGBA, GL_FLOAT, data);
  stats.bytesUploaded += width * rows * 16;
}

GLuint GpuResources::TextureFor(const Texture* tex) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return whiteTexture;
  GpuTexture& gpu = textures[tex];
  if (!gpu.life || !gpu.life->alive) {
    if (gpu.id) glDeleteTextures(1, &gpu.id);
    gl.Invalidate();
    gpu = GpuTexture{tex->LifeToken(), 0, 0};
  }
  if (gpu.version != tex->version()) {
    if (!gpu.id) glGenTextures(1, &gpu.id);
    gl.BindTexture(0, gpu.id);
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

void GpuResources::ReleaseSceneTargets() {
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColorRb) glDeleteRenderbuffers(1, &sceneColorRb);
  if (sceneDepthRb) glDeleteRenderbuffers(1, &sceneDepthRb);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (resolveTexture) glDeleteTextures(1, &resolveTexture);
  sceneFbo = sceneColorRb = sceneDepthRb = resolveFbo = resolveTexture = 0;
  gl.Invalidate();
}

void GpuResources::EnsureSceneTargets(int w, int h, int samples) {
  samples = std::min(samples, std::max(1, maxSamples));
  if (w == sceneW && h == sceneH && samples == sceneSamples && sceneFbo) return;
  ReleaseSceneTargets();
  sceneW = w;
  sceneH = h;
  sceneSamples = samples;
  glGenTextures(1, &resolveTexture);
  gl.BindTexture(0, resolveTexture);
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

void GpuResources::EnsureShadowMap(int size) {
  if (size == shadowSize && shadowFbo) return;
  if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
  if (shadowTexture) glDeleteTextures(1, &shadowTexture);
  gl.Invalidate();
  glGenTextures(1, &shadowTexture);
  gl.BindTexture(0, shadowTexture);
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

void GpuResources::EnsureOutput(int w, int h) {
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

void GpuResources::UploadInstances(const std::vector<float>& instanceData) {
  gl.BindArrayBuffer(instanceVbo);
  Stream(GL_ARRAY_BUFFER, instanceData.data(), instanceData.size() * sizeof(float));
}

void GpuResources::BindInstances(const GpuMesh& gpu, std::size_t firstInstance) {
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

}  // namespace engine
