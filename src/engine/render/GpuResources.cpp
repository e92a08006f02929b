/*
 * Owns the GL objects of the renderer and brings them up to date with the CPU data. Meshes,
 * textures and voxel batches are looked up by the address of their source object, with a life
 * token that tells when that object has died and a version that tells when its content has
 * changed. MeshFor and TextureFor upload on demand, while voxel batches are uploaded by
 * UploadVoxelBatches before VoxelBatchFor and DrawVoxelList use them. The Ensure methods make
 * render targets again when their size or sample count changes. Binds go mostly through the shared
 * state cache gl, which is invalidated where a deleted name could come back for a new object.
 */
#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

namespace {

constexpr int kMeshFloats = 14;                   // position, normal, uv, uv2, colour
constexpr int kVoxelFloats = kVoxelVertexFloats;  // the same plus the part index
// SetVertexLayout depends on this: the first 14 floats are laid out alike in both formats, and the
// part index follows as float 14.
static_assert(kVoxelFloats == kMeshFloats + 1);
// Parts to a row of the per-part table textures (as the shaders read them): 3 x 512 texels,
// within the 2048 OpenGL ES 3.0 promises.
constexpr std::size_t kTablePartsPerRow = 512;

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer.
void* Offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

// Needs the GL context to be current still. Names that are still 0 do no harm in the unguarded
// calls, as glDelete* ignores 0.
GpuResources::~GpuResources() {
  for (auto& [k, m] : meshes) m.Release();
  for (auto& [k, v] : voxelBatches) v.Release();
  for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
  GLuint buffers[] = {instanceVbo, dynamicVbo, dynamicIbo, overlayVbo, stagingBuffer};
  glDeleteBuffers(5, buffers);
  GLuint vaos[] = {emptyVao, dynamicVao, overlayVao};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &whiteTexture);
  ReleaseSceneTargets();
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTexture) glDeleteTextures(1, &shadowTexture);
  if (outputFbo) glDeleteFramebuffers(1, &outputFbo);
  if (outputRb) glDeleteRenderbuffers(1, &outputRb);
}

// Makes the objects whose number does not depend on the scene. Render targets, meshes and textures
// come later, when they are first asked for.
bool GpuResources::Init(std::string& error) {
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &stagingBuffer);

  // Float attributes packed one after another, `sizes` floats each, from location 0 on.
  auto packedArrays = [&](GLuint& vao, GLuint& vbo, std::initializer_list<GLint> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    gl.BindVertexArray(vao);
    gl.BindArrayBuffer(vbo);
    GLsizei stride = 0;
    // The stride has to be known before the first pointer is set, hence two loops. Sizes {3, 2, 4}
    // give a stride of 36 bytes and offsets 0, 12 and 20; {2, 2, 4, 4, 4} give 64 bytes and
    // offsets 0, 8, 16, 32 and 48.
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
  // Must come before the next packedArrays call, which binds another vertex array: the element
  // buffer is recorded in whichever one is bound.
  glGenBuffers(1, &dynamicIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);         // kept by the dynamic vertex array
  packedArrays(overlayVao, overlayVbo, {2, 2, 4, 4, 4});     // position, uv, colour, clip, gauge fill
  gl.BindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter needs mip levels. With level 0 alone the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The comma expression stores the message and then yields false. One check at the end is enough
  // because GL keeps an error flag until it is read.
  return glGetError() == GL_NO_ERROR || (error = "OpenGL error while setting up the renderer", false);
}

// The maps hold the life token themselves, so it can be read after the mesh or texture is gone;
// the key is then a dangling address and is not dereferenced. erase returns the next entry, which
// is why the loop steps forward only in the else branch.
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
    if (!it->second.life->alive) {
      it->second.Release();
      it = voxelBatches.erase(it);
    } else {
      ++it;
    }
  }
}

// Interleaves the mesh's separate arrays into one buffer of 14 floats (56 bytes) a vertex. The
// positions decide the vertex count; an attribute array that is shorter or empty is filled up with
// defaults from where it ends.
void GpuResources::UploadGeometry(const Mesh& mesh, GpuMesh& gpu) {
  const std::size_t n = mesh.vertices.size();
  std::vector<float> data(n * static_cast<std::size_t>(kMeshFloats));
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * static_cast<std::size_t>(kMeshFloats)];
    const Vector3& p = mesh.vertices[i];
    Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
    Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
    Vector2 t2 = i < mesh.uv2.size() ? mesh.uv2[i] : Vector2{0, 2};  // no second channel: all surface
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
    const float values[kMeshFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, t2.x, t2.y, c.r, c.g, c.b, c.a};
    std::memcpy(v, values, sizeof(values));
  }
  // The objects are made once. Later uploads replace the storage behind the same names, so the
  // vertex array stays valid.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  gl.BindVertexArray(gpu.vao);
  gl.BindArrayBuffer(gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  stats.bytesUploaded += static_cast<int>(data.size() * sizeof(float));
  // The mesh's vertex array has to be bound here, as the index buffer is attached to it. Unbinding
  // it below keeps later element buffer binds from replacing that attachment.
  UploadIndices(gpu.ibo, mesh.triangles);
  SetVertexLayout(false);
  gl.BindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.triangles.size());
  gpu.version = mesh.version();
}

// Per-frame data goes into fresh storage with every upload (the old one is orphaned), never
// into storage a draw of an earlier frame may still read: the driver neither waits for the
// GPU nor copies through a staging buffer. (Mesa's no-op driver, which stands for a GPU
// driver's CPU cost in measurements, crashes when a buffer it drew from is updated in place.)
void GpuResources::Stream(GLenum target, const void* data, std::size_t bytes) {
  // Zero bytes leave the buffer empty and pass no pointer, whatever data() of an empty vector
  // returns.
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

// Returns null for a mesh that fails Validate or has no indices, so callers must be ready to skip
// the draw. The returned pointer refers into the map and ends with the entry when PurgeDead
// removes it.
GpuMesh* GpuResources::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes[&mesh];
  // A new mesh can be allocated at the address of a dead one and so find its entry. The dead token
  // shows this, and the old buffers are released instead of being taken for the new mesh's own.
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
      // The top bit marks a version as rejected. Version 5 is stored as 5 + 2^63, which still
      // differs from 5, so every call validates again and returns null, but the message is not
      // repeated. Once the mesh reaches version 6 it is checked afresh, and uploaded if valid.
      gpu.version = mesh.version() + (1ull << 63);  // report once per version
      return nullptr;
    }
    UploadGeometry(mesh, gpu);
  }
  return gpu.indexCount > 0 ? &gpu : nullptr;
}

// Has to run before the batches are drawn, because VoxelBatchFor only looks up and uploads
// nothing.
void GpuResources::UploadVoxelBatches(const RenderFrame& frame) {
  for (const VoxelDraw& draw : frame.voxelDraws) {
    GpuVoxelBatch& gpu = voxelBatches[draw.renderer];
    if (!gpu.life || !gpu.life->alive) {
      gpu.Release();
      gl.Invalidate();
      gpu = GpuVoxelBatch{};
      gpu.life = draw.renderer->LifeToken();
    }
    UploadVoxelBatch(*draw.renderer, *draw.drawn, gpu);
  }
  gl.BindVertexArray(0);
}

const GpuVoxelBatch* GpuResources::VoxelBatchFor(const VoxelBatchRenderer& r) const {
  auto it = voxelBatches.find(&r);
  return it != voxelBatches.end() && it->second.count > 0 ? &it->second : nullptr;
}

// The order matters: UploadVoxelVertices resets listVersion to 0, and the check after it has to
// see that, so that indices into the old vertices are not kept.
void GpuResources::UploadVoxelBatch(const VoxelBatchRenderer& r, const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu) {
  if (gpu.meshVersion != drawn.meshVersion) UploadVoxelVertices(drawn, gpu);
  if (gpu.listVersion != drawn.lists.version()) UploadVoxelLists(drawn.lists, gpu);
  UploadVoxelTables(r, drawn, gpu);
}

// The mesh's vertices, and the two vertex arrays that read them: every attribute for the main
// pass, position and part for the shadow pass.
void GpuResources::UploadVoxelVertices(const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu) {
  const std::vector<float>& vertices = drawn.mesh.vertices();
  if (!gpu.vbo) {
    glGenBuffers(1, &gpu.vbo);
    glGenVertexArrays(2, gpu.vao);
    glGenBuffers(2, gpu.ibo);
    // Both vertex arrays read the same vertex buffer, but each records an element buffer of its
    // own, so choosing a vertex array also chooses the index list.
    for (int list : {VoxelBatchDrawnLists::kMain, VoxelBatchDrawnLists::kShadow}) {
      gl.BindVertexArray(gpu.vao[list]);
      gl.BindArrayBuffer(gpu.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo[list]);
      if (list == VoxelBatchDrawnLists::kMain) {
        SetVertexLayout(true);
      } else {
        const GLsizei stride = kVoxelFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, Offset(14 * sizeof(float)));
      }
    }
    gl.BindVertexArray(0);
  }
  gl.BindArrayBuffer(gpu.vbo);
  // Giving the buffer new storage keeps its name, so the attribute pointers recorded in both
  // vertex arrays go on working when the vertex count changes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  stats.bytesUploaded += static_cast<int>(vertices.size() * sizeof(float));
  gpu.meshVersion = drawn.meshVersion;
  gpu.listVersion = 0;  // the lists index the old vertices
}

// The lists whole when they started over (or the GPU missed a change), else only the changed
// stretches, through the staging buffer and a copy on the GPU: never into storage that a draw
// of an earlier frame may still read.
void GpuResources::UploadVoxelLists(const VoxelBatchDrawnLists& lists, GpuVoxelBatch& gpu) {
  const std::size_t size = lists.bytesPerIndex();
  const int both[] = {VoxelBatchDrawnLists::kMain, VoxelBatchDrawnLists::kShadow};
  // A patch is possible only from exactly one version back, with the same capacity and index
  // width. A GPU copy at version 7 can be patched to 8, but for version 9 it is sent whole.
  const bool whole = lists.rebuilt() || gpu.listVersion + 1 != lists.version() ||
                     gpu.listCapacity != lists.capacity() || gpu.shortIndices != lists.shortIndices();
  if (whole) {
    for (int list : both) {
      // The copy target is used because it belongs to no vertex array. Binding to
      // GL_ELEMENT_ARRAY_BUFFER here would change whichever vertex array is bound.
      glBindBuffer(GL_COPY_WRITE_BUFFER, gpu.ibo[list]);
      // Storage is reserved for the full capacity though only count indices are filled, which lets
      // the lists grow up to the capacity without new storage.
      glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(lists.capacity() * size), nullptr, GL_STATIC_DRAW);
      if (lists.count())
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(lists.count() * size), lists.data(list));
      stats.bytesUploaded += static_cast<int>(lists.count() * size);
      stats.voxelIndexBytes += static_cast<int>(lists.count() * size);
    }
    gpu.listCapacity = lists.capacity();
    gpu.shortIndices = lists.shortIndices();
  } else if (!lists.changed().empty()) {
    stagingScratch.clear();
    // The stretches are packed back to back, the main list's first and then the shadow list's. The
    // copy loop below walks both in the same order, since `from` is all that tells where a stretch
    // lies.
    for (int list : both) {
      const auto* data = static_cast<const std::uint8_t*>(lists.data(list));
      for (const VoxelBatchDrawnLists::Range& r : lists.changed())
        stagingScratch.insert(stagingScratch.end(), data + r.first * size, data + (r.first + r.count) * size);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, stagingBuffer);
    glBufferData(GL_COPY_READ_BUFFER, static_cast<GLsizeiptr>(stagingScratch.size()), stagingScratch.data(),
                 GL_STREAM_DRAW);
    stats.bytesUploaded += static_cast<int>(stagingScratch.size());
    stats.voxelIndexBytes += static_cast<int>(stagingScratch.size());
    std::size_t from = 0;
    for (int list : both) {
      glBindBuffer(GL_COPY_WRITE_BUFFER, gpu.ibo[list]);
      for (const VoxelBatchDrawnLists::Range& r : lists.changed()) {
        // With 2-byte indices and the ranges (first 6, count 3) and (first 30, count 6), staging
        // holds 36 bytes. The copies read from 0, 6, 18 and 24 and write to bytes 12 and 60 of the
        // main list, then 12 and 60 of the shadow list.
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(from),
                            static_cast<GLintptr>(r.first * size), static_cast<GLsizeiptr>(r.count * size));
        from += r.count * size;
      }
    }
  }
  // Also reached when no stretch changed, so that the next version is again one step ahead of the
  // GPU's copy.
  gpu.count = static_cast<GLsizei>(lists.count());
  gpu.listVersion = lists.version();
}

// Texels [first, end) of a table texture `width` texels wide: a part of a row, whole rows, and a
// part of a row, as the range falls.
void GpuResources::UploadTexels(GLuint texture, int width, const float* data, std::size_t first, std::size_t end) {
  if (first >= end) return;
  gl.BindTexture(1, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const auto w = static_cast<std::size_t>(width);
  auto put = [&](std::size_t at, std::size_t texels, std::size_t rows) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(at % w), static_cast<GLint>(at / w),
                    static_cast<GLsizei>(texels), static_cast<GLsizei>(rows), GL_RGBA, GL_FLOAT, data + at * 4);
    // A texel is four floats, hence 16 bytes.
    stats.bytesUploaded += static_cast<int>(texels * rows * 16);
    stats.voxelTableBytes += static_cast<int>(texels * rows * 16);
  };
  std::size_t at = first;
  if (at % w != 0) {
    // The range may end within this same row, so the piece stops at whichever comes first, the end
    // of the range or of the row.
    const std::size_t n = std::min(end, (at / w + 1) * w) - at;
    put(at, n, 1);
    at += n;
  }
  if (end - at >= w) {
    const std::size_t rows = (end - at) / w;
    put(at, w, rows);
    at += rows * w;
  }
  if (at < end) put(at, end - at, 1);
}

// The two per-part tables: made again (and sent whole) when the parts or the GPU's copy do not
// match, else only the parts that changed since the version the GPU holds.
void GpuResources::UploadVoxelTables(const VoxelBatchRenderer& r, const DrawnVoxelFaces& drawn, GpuVoxelBatch& gpu) {
  const auto parts = static_cast<std::size_t>(r.partCount());
  // Rows of 512 parts (as many as there are when fewer), texel after texel as in the tables.
  auto make = [&](GLuint& texture, int& width, std::size_t texelsPerPart) {
    if (!texture) glGenTextures(1, &texture);
    gl.BindTexture(1, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // 1300 parts give 3 rows, with 1536 texels to a row for the transforms and 512 for the params.
    // 20 parts give one row of 60 and of 20. No parts still give one row, as a texture of size 0
    // could not be sampled.
    const std::size_t rows = std::max<std::size_t>(1, (parts + kTablePartsPerRow - 1) / kTablePartsPerRow);
    width = static_cast<int>(texelsPerPart * std::clamp<std::size_t>(parts, 1, kTablePartsPerRow));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, static_cast<GLsizei>(rows), 0, GL_RGBA, GL_FLOAT, nullptr);
  };
  PartRange transforms = drawn.transformsChanged, params = drawn.paramsChanged;
  // The changed ranges lead from tableVersionBefore to tableVersion, so they are enough only for a
  // GPU copy at tableVersionBefore. A copy already at tableVersion needs nothing; one at another
  // version, or with another part count, is made again and filled from part 0 to the end.
  if (gpu.tableParts != parts || !gpu.transforms || gpu.tableVersion != drawn.tableVersionBefore) {
    if (gpu.tableParts == parts && gpu.transforms && gpu.tableVersion == drawn.tableVersion) return;
    make(gpu.transforms, gpu.transformsWidth, 3);
    make(gpu.params, gpu.paramsWidth, 1);
    gpu.tableParts = parts;
    transforms = params = {0, parts};
  }
  // Ranges count parts while UploadTexels counts texels, and a transform takes three. Part 513
  // starts at texel 1539, which is row 1, column 3 in a texture 1536 wide.
  UploadTexels(gpu.transforms, gpu.transformsWidth, r.transforms().data(), transforms.first * 3, transforms.end * 3);
  UploadTexels(gpu.params, gpu.paramsWidth, r.params().data(), params.first, params.end);
  gpu.tableVersion = drawn.tableVersion;
}

// Both lists have the same number of indices, so one count serves either pass. The program and its
// uniforms must be set beforehand; the index type has to match the width the lists were uploaded
// with.
void GpuResources::DrawVoxelList(const GpuVoxelBatch& gpu, int list) {
  gl.BindVertexArray(gpu.vao[list]);
  gl.BindTexture(1, gpu.transforms);
  gl.BindTexture(3, gpu.params);
  glDrawElements(GL_TRIANGLES, gpu.count, gpu.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
}

// Gives a usable name in every case: a missing or empty texture becomes the white one. The upload
// happens on the first use and again whenever the version has moved on.
GLuint GpuResources::TextureFor(const Texture* tex) {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return whiteTexture;
  GpuTexture& gpu = textures[tex];
  if (!gpu.life || !gpu.life->alive) {
    // The entry belonged to a dead texture at the same address. Its GL name is deleted, and the
    // cache must forget it, since glGenTextures may return the same name below and the bind would
    // then be skipped.
    if (gpu.id) glDeleteTextures(1, &gpu.id);
    gl.Invalidate();
    gpu = GpuTexture{tex->LifeToken(), 0, 0};
  }
  if (gpu.version != tex->version()) {
    if (!gpu.id) glGenTextures(1, &gpu.id);
    gl.BindTexture(0, gpu.id);
    // Rows of one-byte pixels are packed without padding. With the default alignment of 4, GL
    // would step 8 bytes for a row 5 pixels wide and skew the image.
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
      // Must be set before glGenerateMipmap, which stops at this level: a 256-pixel image gets
      // levels of 256, 128 and 64.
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

// Setting the names to 0 makes EnsureSceneTargets build again and lets this be called twice. The
// cache is cleared because deleting bound objects changes the GL bindings and frees their names
// for reuse.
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
  // Clamped before the comparison, so that asking for 8 samples where 4 is the most finds the
  // existing 4-sample targets instead of making them again with each call.
  samples = std::min(samples, std::max(1, maxSamples));
  if (w == sceneW && h == sceneH && samples == sceneSamples && sceneFbo) return;
  ReleaseSceneTargets();
  sceneW = w;
  sceneH = h;
  sceneSamples = samples;
  glGenTextures(1, &resolveTexture);
  gl.BindTexture(0, resolveTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is only level 0, so the filter must be one without mip levels for the texture to be
  // complete.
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
    // Bound again because the colour buffer has taken its place. Colour and depth need the same
    // sample count for the framebuffer to be complete.
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    // The driver may allocate more samples than were asked for, so the real number is read back.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actualSamples);
  } else {
    // Without multisampling the scene draws straight into the resolve texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    actualSamples = 1;
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepthRb);
  // An incomplete framebuffer is logged and the targets are kept, so the message comes once per
  // size and sample count, not with each call.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("[SceneRenderer] scene framebuffer incomplete at " + ToText(w) + "x" + ToText(h) + ", " +
               ToText(samples) + " samples");
}

// A new size replaces the texture and keeps the framebuffer. The cache is cleared in between, as
// the new texture may get the deleted one's name.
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
  // Makes a shadow sampler return the result of a comparison instead of a depth: it passes where
  // the reference depth is less than or equal to the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl.BindFramebuffer(shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  const GLenum noColour = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are switched off. Both settings
  // belong to the bound framebuffer and must follow its bind.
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
  // A new size gives the same renderbuffer new storage, so neither object has to be deleted and
  // the cache needs no clearing.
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

// Points the mesh's vertex array at one batch's stretch of the instance buffer and leaves it bound
// for the draw. glDrawElementsInstanced takes no first instance, so the start goes into the
// attribute offsets, and this has to be called again for each batch.
void GpuResources::BindInstances(const GpuMesh& gpu, std::size_t firstInstance) {
  gl.BindVertexArray(gpu.vao);
  // glVertexAttribPointer records the buffer bound at that moment, so this bind has to come before
  // the loop. Attributes 0 to 4 keep pointing at the mesh's own vertices.
  gl.BindArrayBuffer(instanceVbo);
  const GLsizei s = kInstanceFloats * sizeof(float);
  const std::size_t base = firstInstance * kInstanceFloats * sizeof(float);
  for (GLuint i = 0; i < 6; ++i) {
    // Six vectors of four floats take locations 5 to 10, at 0, 16, 32, 48, 64 and 80 bytes into
    // the instance. The divisor 1 moves them on once per instance instead of once per vertex.
    glEnableVertexAttribArray(5 + i);
    glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, s, Offset(base + i * 4 * sizeof(float)));
    glVertexAttribDivisor(5 + i, 1);
  }
}

}  // namespace engine
