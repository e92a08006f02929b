/*
 * Loads a glTF model and turns it into one merged mesh with a single texture and, for skinned
 * bodies, a single skeleton, all in the engine's axes. Read drives the work: it screens the
 * extensions, lets tinygltf parse, walks the scene for world matrices, appends each primitive's
 * data, copies the texture and then builds the skeleton. Accessor data goes through AccessorView,
 * which checks its range before anything is read. The skin is placed in the scene last, because
 * that step rewrites vertices and bind poses already collected. Input that cannot be used ends in
 * a BakeError naming the file.
 */
#include "GltfSourceReader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "BakeError.h"
#include "engine/core/Format.h"
#include "engine/core/JsonParse.h"
#include "engine/math/Matrix4x4.h"

namespace VoxelBake {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using MeshVoxelization::VoxelSourceMeshForward;

// Reads the elements of one accessor, whatever its component type, with bounds checked.
class AccessorView {
 public:
  // Checks the whole range once, so that Get can read without testing it again. The view keeps a
  // raw pointer into the model's buffer, so the model must outlive it and its buffers must not
  // change meanwhile.
  AccessorView(const tinygltf::Model& model, int index, const std::string& what, const std::string& file)
      : _what(file + ": " + what) {
    // `fail` throws and does not return, which is why the lines after each check can use the index
    // just tested.
    auto fail = [&](const std::string& why) { throw BakeError(_what + " " + why); };
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) fail("refers to a missing accessor");
    const tinygltf::Accessor& a = model.accessors[index];
    if (a.sparse.isSparse) fail("uses a sparse accessor, which is not supported");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) fail("has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) fail("has no buffer");
    const std::vector<unsigned char>& buffer = model.buffers[view.buffer].data;
    _components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    _componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (_components <= 0 || _componentSize <= 0) fail("has an unknown element type");
    _componentType = a.componentType;
    _normalized = a.normalized;
    _count = a.count;
    const std::size_t elementSize = static_cast<std::size_t>(_components * _componentSize);
    // A stride of 0 means tightly packed elements, so three floats step by 12 bytes.
    _stride = view.byteStride != 0 ? view.byteStride : elementSize;
    if (_stride < elementSize) fail("has a byte stride smaller than its elements");
    // Every size here comes from the file: each sum and product is checked, none may wrap.
    std::size_t viewEnd = 0, start = 0, span = 0, end = 0;
    if (__builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) || viewEnd > buffer.size())
      fail("lies beyond its buffer");
    // The last element needs only its own bytes and not a full stride: 3 elements of 12 bytes at
    // stride 16 span 2 * 16 + 12 = 44. With a count of 0 the subtraction would wrap, so that case
    // skips the test.
    if (_count > 0 && (__builtin_mul_overflow(_count - 1, _stride, &span) || __builtin_add_overflow(span, elementSize, &span) ||
                       __builtin_add_overflow(span, a.byteOffset, &end) || end > view.byteLength))
      fail("lies beyond its buffer view");
    if (__builtin_add_overflow(view.byteOffset, a.byteOffset, &start) || (_count > 0 && start > buffer.size()))
      fail("lies beyond its buffer");
    // An empty accessor points at the buffer's start, and since its count is 0 there is no valid
    // element to read.
    _data = buffer.data() + (_count > 0 ? start : 0);
  }
  std::size_t Count() const { return _count; }
  int Components() const { return _components; }
  // Unsigned whole numbers, read as they are: what glTF allows for indices and joints.
  bool IsUnsignedWhole() const {
    return !_normalized && (_componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                            _componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                            _componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
  }

  // The caller keeps `element` below Count() and `component` below Components(); neither is tested
  // here. A double holds each 32-bit integer exactly, so indices survive the trip through this
  // return type.
  double Get(std::size_t element, int component) const {
    const unsigned char* p = _data + element * _stride + static_cast<std::size_t>(component * _componentSize);
    switch (_componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        // Copied byte by byte because the file's offsets need not suit the alignment of a float.
        // The wider integer cases below do the same.
        std::memcpy(&v, p, 4);
        if (!std::isfinite(v)) throw BakeError(_what + " holds a value that is not a finite number");
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Scale(*p, 255.0);
      case TINYGLTF_COMPONENT_TYPE_BYTE: return Scale(static_cast<signed char>(*p), 127.0);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t v; std::memcpy(&v, p, 2); return Scale(v, 65535.0); }
      case TINYGLTF_COMPONENT_TYPE_SHORT: { std::int16_t v; std::memcpy(&v, p, 2); return Scale(v, 32767.0); }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { std::uint32_t v; std::memcpy(&v, p, 4); return Scale(v, 4294967295.0); }
      default: return 0;
    }
  }

 private:
  // Normalised integers map to -1..1 or 0..1. Signed types have one value more below zero, so a
  // byte of -128 gives about -1.008 and is held at -1.
  double Scale(double v, double max) const { return _normalized ? std::fmax(v / max, -1.0) : v; }

  std::string _what;
  const unsigned char* _data = nullptr;
  std::size_t _count = 0, _stride = 0;
  int _components = 0, _componentSize = 0, _componentType = 0;
  bool _normalized = false;
};

// glTF is right-handed with +X on the model's left; the engine is left-handed with +X on the
// right. Both conversions are reflections, which is exactly the change of handedness.
struct FrameConversion {
  // Picks the reflection for the methods below: PositiveY swaps Y and Z, anything else negates X.
  // Points, matrices, rotations and scales must go through the same conversion, or the skeleton
  // and the mesh end up in different frames.
  VoxelSourceMeshForward Forward;
  Vector3 Point(Vector3 p) const {
    return Forward == VoxelSourceMeshForward::PositiveY ? Vector3{p.x, p.z, p.y} : Vector3{-p.x, p.y, p.z};
  }
  Matrix4x4 Matrix(const Matrix4x4& m) const {
    Matrix4x4 c;
    if (Forward == VoxelSourceMeshForward::PositiveY) {
      c.m[1][1] = 0; c.m[2][2] = 0; c.m[1][2] = 1; c.m[2][1] = 1;
    } else {
      c.m[0][0] = -1;
    }
    // The reflection is its own inverse, so multiplying by it on both sides is a full change of
    // basis: into the file's frame, through `m`, and back out.
    return c * m * c;
  }
  // A rotation seen through a reflection R keeps its angle and turns about -R * axis.
  Quaternion Rotation(Quaternion q) const {
    // With X negated, an axis (x, y, z) becomes (-x, y, z) and after the sign change (x, -y, -z);
    // `w` carries the angle and stays.
    const Vector3 axis = Point({q.x, q.y, q.z});
    return {-axis.x, -axis.y, -axis.z, q.w};
  }
  // Scale factors carry no direction, so negating X leaves them alone and only the axis swap moves
  // them.
  Vector3 Scale(Vector3 s) const { return Forward == VoxelSourceMeshForward::PositiveY ? Vector3{s.x, s.z, s.y} : s; }
};

// A node's numbers must be finite floats; anything else would bake a body of NaNs.
void RequireFiniteTransform(const tinygltf::Node& node, const std::string& file) {
  // The values are later cast to float, whose largest value is about 3.4e38; the bound of 1e30
  // keeps each cast finite.
  for (const std::vector<double>* list : {&node.matrix, &node.translation, &node.rotation, &node.scale})
    for (double v : *list)
      if (!std::isfinite(v) || std::fabs(v) > 1e30) throw BakeError(file + ": node " + node.name + " has a transform that is not finite");
}

// A full matrix takes precedence over separate translation, rotation and scale. Parts the node
// does not give keep their defaults, with scale at 1.
Matrix4x4 NodeLocalMatrix(const tinygltf::Node& node) {
  Matrix4x4 m;
  if (node.matrix.size() == 16) {
    // Elements are stored column by column on both sides, so elements 12 to 14 land in m[3][0..2],
    // the translation.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
    return m;
  }
  Vector3 t, s{1, 1, 1};
  Quaternion r;
  if (node.translation.size() == 3) t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
  if (node.rotation.size() == 4) r = {float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3])};
  if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
  return Matrix4x4::TRS(t, r, s);
}

// The same choice as NodeLocalMatrix, but with the parts kept separate, as a skeleton bone stores
// them; a node given as a matrix is taken apart. The two functions must keep reading a node alike,
// since PlaceSkinInScene combines their results.
void NodeLocalPose(const tinygltf::Node& node, Vector3& t, Quaternion& r, Vector3& s) {
  if (node.matrix.size() == 16) {
    const Matrix4x4 m = NodeLocalMatrix(node);
    t = m.GetPosition();
    r = m.rotation();
    s = m.lossyScale();
    return;
  }
  t = {}; r = {}; s = {1, 1, 1};
  if (node.translation.size() == 3) t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
  if (node.rotation.size() == 4) r = {float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3])};
  if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
}

// `World` is still in the file's own axes; Read applies the frame conversion after it.
struct MeshInstance {
  int Node;
  Matrix4x4 World;
};

// Walks the scene tree without recursion (a file may nest nodes as deep as it likes), noting
// each node's world matrix and the nodes that carry a mesh.
void CollectMeshes(const tinygltf::Model& model, const std::vector<int>& roots, std::vector<MeshInstance>& out,
                   std::vector<bool>& visited, std::vector<Matrix4x4>& world, const std::string& file) {
  std::vector<std::pair<int, Matrix4x4>> pending;
  // Pushed in reverse because the stack pops from the back: roots {0, 1} go in as 1, 0 and are
  // visited as 0, 1. The children below follow suit, so meshes are merged in the file's order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back({*it, Matrix4x4{}});
  while (!pending.empty()) {
    // Copied, not referenced, because the entry is removed on the next line.
    const auto [node, parent] = pending.back();
    pending.pop_back();
    if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) throw BakeError(file + ": a node refers to a missing child");
    // Besides shared nodes this catches loops: a node listing its own ancestor as a child would
    // otherwise keep the walk going forever.
    if (visited[node]) throw BakeError(file + ": node " + model.nodes[node].name + " appears twice in the scene tree");
    visited[node] = true;
    RequireFiniteTransform(model.nodes[node], file);
    // The parent stands on the left, so a point passes through the node's own transform first and
    // its ancestors' after that.
    world[node] = parent * NodeLocalMatrix(model.nodes[node]);
    if (model.nodes[node].mesh >= 0) out.push_back({node, world[node]});
    const std::vector<int>& children = model.nodes[node].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, world[node]});
  }
}

// A material's base colour texture: the image and the texture coordinates it is read with.
struct BaseColour {
  // -1 means that no usable texture was found, which Read reports with the primitive's name.
  int Image = -1;
  int TexCoord = 0;
  // KHR_texture_transform: uv' = offset + rotation * scale * uv.
  double Offset[2] = {0, 0};
  double Rotation = 0;
  double Scale[2] = {1, 1};
  bool Transformed = false;

  // Scales first, then rotates, then shifts. Without rotation, u = 0.25 with scale 2 and offset
  // 0.5 gives 0.5 + 0.5 = 1.0.
  Vector2 Apply(double u, double v) const {
    if (!Transformed) return {float(u), float(v)};
    const double c = std::cos(Rotation), s = std::sin(Rotation);
    const double su = Scale[0] * u, sv = Scale[1] * v;
    return {float(c * su + s * sv + Offset[0]), float(-s * su + c * sv + Offset[1])};
  }
};

BaseColour FindBaseColour(const tinygltf::Model& model, const tinygltf::Primitive& primitive, const std::string& file,
                          const std::string& where) {
  BaseColour colour;
  // A missing material, texture or image returns the empty result here rather than throwing, so
  // the caller has one case to report.
  if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= model.materials.size()) return colour;
  const tinygltf::TextureInfo& info = model.materials[primitive.material].pbrMetallicRoughness.baseColorTexture;
  const int texture = info.index;
  if (texture < 0 || static_cast<std::size_t>(texture) >= model.textures.size()) return colour;
  const int image = model.textures[texture].source;
  if (image < 0 || static_cast<std::size_t>(image) >= model.images.size()) return colour;
  colour.Image = image;
  colour.TexCoord = info.texCoord;
  auto transform = info.extensions.find("KHR_texture_transform");
  if (transform != info.extensions.end() && transform->second.IsObject()) {
    const tinygltf::Value& t = transform->second;
    auto fail = [&](const char* key) {
      throw BakeError(file + ": " + where + " base colour texture: KHR_texture_transform " + key + " is not a finite number");
    };
    auto number = [&](const tinygltf::Value& v, const char* key) {
      if (!v.IsNumber() || !std::isfinite(v.GetNumberAsDouble())) fail(key);
      return v.GetNumberAsDouble();
    };
    auto pair = [&](const char* key, double (&out)[2]) {
      // An absent key keeps the default from BaseColour, which leaves the coordinates unchanged
      // for that part.
      if (!t.Has(key)) return;
      const tinygltf::Value& v = t.Get(key);
      if (!v.IsArray() || v.ArrayLen() != 2) fail(key);
      out[0] = number(v.Get(0), key);
      out[1] = number(v.Get(1), key);
    };
    pair("offset", colour.Offset);
    pair("scale", colour.Scale);
    if (t.Has("rotation")) colour.Rotation = number(t.Get("rotation"), "rotation");
    if (t.Has("texCoord")) {
      const double set = number(t.Get("texCoord"), "texCoord");
      // The extension may name another coordinate set, which replaces the texture's own. Only
      // whole numbers from 0 to 7 pass, so 1.5 is refused before the cast could cut it to 1.
      if (set < 0 || set > 7 || set != std::floor(set)) fail("texCoord");
      colour.TexCoord = static_cast<int>(set);
    }
    colour.Transformed = true;
  }
  return colour;
}

std::string ImageLabel(const tinygltf::Model& model, int image) {
  const tinygltf::Image& i = model.images[image];
  if (!i.name.empty()) return "\"" + i.name + "\"";
  // A data URI holds the encoded image itself and would flood the message, so such an image is
  // named by its index.
  if (!i.uri.empty() && i.uri.rfind("data:", 0) != 0) return "\"" + i.uri + "\"";
  return std::to_string(image);
}

// The extensions a model may require: the texture transform is applied, quantised attributes
// are read like any other accessor, and material extensions do not change the base colour.
bool SupportedExtension(const std::string& name) {
  // rfind with position 0 can only match at the start, which makes it a prefix test.
  return name == "KHR_texture_transform" || name == "KHR_mesh_quantization" || name.rfind("KHR_materials_", 0) == 0;
}

// Compressed meshes and other required extensions are refused by name before tinygltf tries
// (and fails with a message about accessors) to read them.
void RequireReadableExtensions(const std::string& path, bool binary) {
  // Reads the file separately from tinygltf, so these checks finish before the loader sees it.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view json = bytes;
  if (binary) {
    // 12-byte header, then the JSON chunk: its length and type ("JSON") and its text.
    std::uint32_t length = 0, type = 0;
    // A file too short or without a proper JSON chunk returns quietly here; the load that follows
    // reports it. The size test also keeps the subtraction below from wrapping.
    if (bytes.size() < 20) return;
    std::memcpy(&length, bytes.data() + 12, 4);
    std::memcpy(&type, bytes.data() + 16, 4);
    if (type != 0x4E4F534Au || length > bytes.size() - 20) return;
    json = std::string_view(bytes).substr(20, length);
  }
  std::string error;
  const std::optional<nlohmann::json> doc = engine::ParseJson(json, error);
  if (!doc || !doc->is_object()) return;  // tinygltf names what is wrong
  for (const char* list : {"extensionsRequired", "extensionsUsed"}) {
    auto it = doc->find(list);
    if (it == doc->end() || !it->is_array()) continue;
    for (const nlohmann::json& e : *it) {
      if (!e.is_string()) continue;
      const std::string name = e.get<std::string>();
      if (name == "KHR_draco_mesh_compression" || name == "EXT_meshopt_compression")
        throw BakeError(path + ": its meshes are compressed (" + name +
                        "), which voxel-bake does not read; export the model without mesh compression");
      // Compression is refused from either list, but other unknown extensions only when required.
      // One that is merely used is optional, and the model can be read without it.
      if (std::string(list) == "extensionsRequired" && !SupportedExtension(name))
        throw BakeError(path + ": it requires the glTF extension " + name + ", which voxel-bake does not support");
    }
  }
}

// tinygltf hands an image's buffer view to the decoder without checking that the view lies inside
// its buffer; this check runs first, and the decoding stays tinygltf's own.
bool LoadImageInsideItsBuffer(tinygltf::Image* image, int index, std::string* err, std::string* warn, int width, int height,
                              const unsigned char* bytes, int size, void* model) {
  // Only an image stored in a buffer view needs the test; other images go straight to the decoder.
  // `model` is the pointer that Read registered along with this callback.
  if (image->bufferView >= 0) {
    const auto& m = *static_cast<const tinygltf::Model*>(model);
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(image->bufferView)];
    const std::vector<unsigned char>& buffer = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    std::size_t end = 0;
    if (size <= 0 || __builtin_add_overflow(view.byteOffset, view.byteLength, &end) || end > buffer.size()) {
      if (err) *err += "image " + std::to_string(index) + " lies beyond its buffer\n";
      return false;
    }
  }
  // The model pointer is not passed on, because tinygltf's decoder expects its own options in that
  // last argument.
  return tinygltf::LoadImageData(image, index, err, warn, width, height, bytes, size, nullptr);
}

bool NearIdentity(const Matrix4x4& m) {
  const Matrix4x4 identity;
  // Compares entry by entry with an absolute tolerance, since a world matrix times its inverse
  // bind matrix rarely comes out exact in floats.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(m.m[c][r] - identity.m[c][r]) > 1e-5f) return false;
  return true;
}

// The nodes above a skeleton (a root node turning a Z-up model upright, an armature's scale) move
// the skeleton and, through the joints, the skinned vertices. The body is baked as the scene
// shows it at rest: the root bone takes its world pose, each vertex is skinned by its joints'
// world matrices times their inverse bind matrices, and the bind poses become the inverses of
// the joints' world matrices. A model without such nodes and with matching bind matrices (every
// joint's world matrix times its inverse bind matrix is the identity) is left exactly as read.
void PlaceSkinInScene(const tinygltf::Model& model, const tinygltf::Skin& skin, const std::vector<Matrix4x4>& world,
                      const std::vector<bool>& visited, const FrameConversion& convert, SourceModel& source) {
  // Needs the bind poses, bone weights and skeleton root already filled in by Read, with the
  // joints in the skin's order.
  const std::size_t joints = skin.joints.size();
  for (int node : skin.joints)
    if (!visited[node]) return;  // joints outside the scene: only their own poses are known
  std::vector<Matrix4x4> jointWorld(joints), skinning(joints);
  bool moved = false;
  for (std::size_t j = 0; j < joints; ++j) {
    jointWorld[j] = convert.Matrix(world[skin.joints[j]]);
    // Where a vertex goes when the joint stands in its scene pose. The bind poses were converted
    // on reading, so the joint's world matrix is converted as well before the two are multiplied.
    skinning[j] = jointWorld[j] * source.Mesh.BindPoses[j];
    moved = moved || !NearIdentity(skinning[j]);
  }
  const int rootNode = skin.joints[source.SkeletonRoot];
  // The walk stored world = parent * local, so multiplying by the inverse of local gives the
  // parent's matrix back.
  const Matrix4x4 rootParent = world[rootNode] * NodeLocalMatrix(model.nodes[rootNode]).inverse();
  if (!NearIdentity(rootParent)) {
    // Nodes above the root are not bones, so their effect is folded into the root bone here. The
    // other bones keep their local poses and inherit it.
    MeshVoxelization::SkeletonNode& root = source.Skeleton[source.SkeletonRoot];
    const Matrix4x4& w = world[rootNode];
    root.LocalPosition = convert.Point(w.GetPosition());
    root.LocalRotation = convert.Rotation(w.rotation());
    root.LocalScale = convert.Scale(w.lossyScale());
  }
  // Comes after the root is placed, because bind matrices may already include the nodes above: the
  // vertices then need no move although the root does.
  if (!moved) return;
  for (std::size_t v = 0; v < source.Mesh.Vertices.size(); ++v) {
    const MeshVoxelization::BoneWeight& bw = source.Mesh.BoneWeights[v];
    Vector3 position, normal;
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      // Written as a negated test so that a NaN is skipped along with zero and negative weights.
      if (!(bw.Weight[k] > 0)) continue;
      const Matrix4x4& m = skinning[static_cast<std::size_t>(bw.BoneIndex[k])];
      position = position + m.MultiplyPoint3x4(source.Mesh.Vertices[v]) * bw.Weight[k];
      normal = normal + m.MultiplyVector(source.Mesh.Normals[v]) * bw.Weight[k];
      total += bw.Weight[k];
    }
    // A vertex without any positive weight follows its first bone fully; without this the division
    // below would be by zero.
    if (!(total > 0)) {
      const Matrix4x4& m = skinning[static_cast<std::size_t>(bw.BoneIndex[0])];
      position = m.MultiplyPoint3x4(source.Mesh.Vertices[v]);
      normal = m.MultiplyVector(source.Mesh.Normals[v]);
      total = 1;
    }
    // Dividing by the sum allows for weights that do not add up to 1: with 0.5 and 0.3 the blended
    // position is scaled by 1 / 0.8 = 1.25.
    source.Mesh.Vertices[v] = position * (1.0f / total);
    source.Mesh.Normals[v] = normal.normalized();
  }
  // Each joint's world matrix times its new bind pose is the identity, so the skeleton at rest
  // shows the vertices just as they were placed above.
  for (std::size_t j = 0; j < joints; ++j) source.Mesh.BindPoses[j] = jointWorld[j].inverse();
}

}  // namespace

// Fills a SourceModel from the file or throws. With `requireSkin` the result has bone weights and
// a skeleton; without it the meshes are placed by their nodes alone. The per-vertex lists grow
// together, so the same index refers to the same vertex in each of them.
SourceModel GltfSourceReader::Read(const std::string& path, VoxelSourceMeshForward forward, bool requireSkin) {
  if (!std::filesystem::is_regular_file(path)) throw BakeError(path + ": no such model file");
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  // The match is exact and lower case; a file with any other extension is read as text glTF.
  const bool binary = std::filesystem::path(path).extension() == ".glb";
  RequireReadableExtensions(path, binary);
  // Has to be set before loading, since the images are decoded during the load. The callback
  // receives the address of the model being filled and looks up the buffers there.
  loader.SetImageLoader(LoadImageInsideItsBuffer, &model);
  const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                             : loader.LoadASCIIFromFile(&model, &error, &warning, path);
  if (!loaded) throw BakeError(path + ": not a readable glTF 2.0 model: " + (error.empty() ? warning : error));

  const FrameConversion convert{forward};
  SourceModel source;
  source.Path = path;

  std::vector<MeshInstance> instances;
  // Both lists are indexed by node number. Nodes outside the chosen scene stay unvisited, and
  // PlaceSkinInScene relies on that to recognise joints without a world pose.
  std::vector<bool> visited(model.nodes.size(), false);
  std::vector<Matrix4x4> world(model.nodes.size());
  // Without a default scene the first one is used.
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (!model.scenes.empty()) {
    if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size()) throw BakeError(path + ": the default scene does not exist");
    CollectMeshes(model, model.scenes[sceneIndex].nodes, instances, visited, world, path);
  }
  if (instances.empty()) throw BakeError(path + ": no mesh in the scene");

  int skinIndex = -1;
  for (const MeshInstance& instance : instances) {
    const int skin = model.nodes[instance.Node].skin;
    // A mesh without a skin does not count here; only two different skins are refused.
    if (skin < 0) continue;
    if (skinIndex >= 0 && skin != skinIndex) throw BakeError(path + ": more than one skin; a body follows one skeleton");
    skinIndex = skin;
  }
  if (requireSkin && skinIndex < 0) throw BakeError(path + ": no skin (a fighter body needs a skinned mesh; bake props with --static)");
  if (skinIndex >= static_cast<int>(model.skins.size())) throw BakeError(path + ": a node refers to a missing skin");
  // Follows the caller's flag, not the file: a model that has a skin can still be baked as a
  // static one.
  source.Skinned = requireSkin;

  int imageIndex = -1;
  for (const MeshInstance& instance : instances) {
    const tinygltf::Node& node = model.nodes[instance.Node];
    // In a skinned bake, meshes that do not follow the skeleton are left out.
    if (source.Skinned && node.skin != skinIndex) continue;
    if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) throw BakeError(path + ": node " + node.name + " refers to a missing mesh");
    const tinygltf::Mesh& mesh = model.meshes[node.mesh];
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
      const tinygltf::Primitive& primitive = mesh.primitives[p];
      const std::string where = "mesh " + mesh.name + " primitive " + std::to_string(p);
      // -1 stands for a mode the file does not give, and glTF takes that as triangles.
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
        throw BakeError(path + ": " + where + " is not made of triangles");
      }
      auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
      };
      if (attribute("POSITION") < 0) throw BakeError(path + ": " + where + " has no POSITION");
      const BaseColour colour = FindBaseColour(model, primitive, path, where);
      if (colour.Image < 0) throw BakeError(path + ": " + where + " has no texture (its material needs a base colour texture)");
      // `imageIndex` is kept across all primitives, so materials may differ as long as they read
      // the same image.
      if (imageIndex >= 0 && colour.Image != imageIndex) throw BakeError(path + ": more than one texture; a body is coloured from one texture");
      imageIndex = colour.Image;
      const std::string texCoord = "TEXCOORD_" + std::to_string(colour.TexCoord);
      if (attribute(texCoord.c_str()) < 0)
        throw BakeError(path + ": " + where + " has no texture coordinates (" + texCoord + ", which its base colour texture reads)");

      const AccessorView positions(model, attribute("POSITION"), where + " POSITION", path);
      const AccessorView uvs(model, attribute(texCoord.c_str()), where + " " + texCoord, path);
      if (positions.Components() != 3) throw BakeError(path + ": " + where + " POSITION is not a 3-vector");
      if (uvs.Count() != positions.Count() || uvs.Components() != 2) throw BakeError(path + ": " + where + " " + texCoord + " does not match its vertices");
      // Indices in the file count from 0 within each primitive. After 100 earlier vertices, index
      // 5 is stored as 105.
      const std::size_t base = source.Mesh.Vertices.size();
      const std::size_t count = positions.Count();
      // Triangles hold int indices, so the merged vertex count must fit in one. Subtracting on the
      // right avoids an overflow in the sum.
      if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) - base)
        throw BakeError(path + ": more vertices than a body can hold");
      // A skinned mesh is placed by its joints and glTF ignores its node's transform, so the
      // identity is used; a static mesh takes its node's world matrix.
      const Matrix4x4 toModel = source.Skinned ? Matrix4x4{} : instance.World;
      for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p{float(positions.Get(i, 0)), float(positions.Get(i, 1)), float(positions.Get(i, 2))};
        // The node's matrix is in the file's axes, so it must be applied before the conversion.
        source.Mesh.Vertices.push_back(convert.Point(toModel.MultiplyPoint3x4(p)));
        source.Mesh.Uv.push_back(colour.Apply(uvs.Get(i, 0), uvs.Get(i, 1)));
      }
      if (attribute("NORMAL") >= 0) {
        const AccessorView normals(model, attribute("NORMAL"), where + " NORMAL", path);
        if (normals.Count() != count || normals.Components() != 3) throw BakeError(path + ": " + where + " NORMAL does not match its vertices");
        for (std::size_t i = 0; i < count; ++i) {
          const Vector3 n{float(normals.Get(i, 0)), float(normals.Get(i, 1)), float(normals.Get(i, 2))};
          source.Mesh.Normals.push_back(convert.Point(toModel.MultiplyVector(n)).normalized());
        }
      } else {
        // Keeps the normals as long as the vertices when a primitive has none; otherwise the next
        // primitive's normals would attach to the wrong vertices.
        source.Mesh.Normals.resize(source.Mesh.Vertices.size());
      }
      if (source.Skinned) {
        if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) {
          throw BakeError(path + ": " + where + " has no skin weights (JOINTS_0 and WEIGHTS_0)");
        }
        const AccessorView joints(model, attribute("JOINTS_0"), where + " JOINTS_0", path);
        const AccessorView weights(model, attribute("WEIGHTS_0"), where + " WEIGHTS_0", path);
        if (joints.Count() != count || weights.Count() != count || joints.Components() != 4 || weights.Components() != 4 ||
            !joints.IsUnsignedWhole()) {
          throw BakeError(path + ": " + where + " skin weights do not match its vertices");
        }
        const std::size_t jointCount = model.skins[skinIndex].joints.size();
        for (std::size_t i = 0; i < count; ++i) {
          MeshVoxelization::BoneWeight w;
          for (int k = 0; k < 4; ++k) {
            const double j = joints.Get(i, k);
            w.Weight[k] = float(weights.Get(i, k));
            // Exporters may leave any joint number in a slot of no weight, so that is tolerated.
            // The slot is set to bone 0, which keeps later lookups by bone index in range.
            if (j < 0 || j >= double(jointCount)) {
              if (w.Weight[k] > 0) throw BakeError(path + ": " + where + " weights a joint the skin does not have");
              w.BoneIndex[k] = 0;
            } else {
              w.BoneIndex[k] = int(j);
            }
          }
          source.Mesh.BoneWeights.push_back(w);
        }
      }
      if (primitive.indices >= 0) {
        const AccessorView indices(model, primitive.indices, where + " indices", path);
        // The count must divide by 3, and floats or normalised integers are refused, since the
        // values are used directly as vertex numbers.
        if (indices.Count() % 3 != 0 || !indices.IsUnsignedWhole()) throw BakeError(path + ": " + where + " indices are not whole triangles");
        for (std::size_t i = 0; i < indices.Count(); ++i) {
          const double index = indices.Get(i, 0);
          if (index >= double(count)) throw BakeError(path + ": " + where + " has a triangle index beyond its vertices");
          source.Mesh.Triangles.push_back(static_cast<int>(base + std::size_t(index)));
        }
      } else {
        // Without indices the vertices themselves form the triangles, three in a row.
        if (count % 3 != 0) throw BakeError(path + ": " + where + " vertices are not whole triangles");
        for (std::size_t i = 0; i < count; ++i) source.Mesh.Triangles.push_back(static_cast<int>(base + i));
      }
    }
  }
  // Also covers a mesh without primitives, so below this line `imageIndex` is known to be set.
  if (source.Mesh.Triangles.empty()) throw BakeError(path + ": the mesh has no triangles");

  const tinygltf::Image& image = model.images[imageIndex];
  // Divides the byte count instead of multiplying the dimensions, so large sizes cannot overflow:
  // a 4 x 4 RGB image has 48 bytes, and 48 / 4 / 4 = 3 meets its 3 channels.
  if (image.image.empty() || image.width <= 0 || image.height <= 0 || image.bits != 8 || image.component < 1 ||
      image.image.size() / static_cast<std::size_t>(image.width) / static_cast<std::size_t>(image.height) <
          static_cast<std::size_t>(image.component)) {
    throw BakeError(path + ": the texture image " + ImageLabel(model, imageIndex) +
                    " is missing or could not be read (8-bit PNG or JPEG expected)");
  }
  source.TextureWidth = image.width;
  source.TextureHeight = image.height;
  source.TexturePixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
    for (int c = 0; c < 4; ++c) {
      // The output has four channels per pixel, so an RGB image gets an alpha of 255.
      source.TexturePixels[i * 4 + c] = c < image.component ? image.image[i * image.component + c] : 255;
    }
  }

  if (source.Skinned) {
    const tinygltf::Skin& skin = model.skins[skinIndex];
    if (skin.joints.empty()) throw BakeError(path + ": the skin has no joints");
    // Maps node numbers to positions in the skin's joint list, which is how bones and weights
    // refer to joints. With joints {7, 3}, node 3 is bone 1.
    std::map<int, int> jointOfNode;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int node = skin.joints[j];
      if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) throw BakeError(path + ": the skin names a missing joint node");
      // emplace does not replace an existing entry, so a false result means the node was listed
      // before.
      if (!jointOfNode.emplace(node, static_cast<int>(j)).second) throw BakeError(path + ": the skin names a joint twice");
    }
    std::vector<bool> hasJointParent(skin.joints.size(), false);
    source.Skeleton.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const tinygltf::Node& node = model.nodes[skin.joints[j]];
      MeshVoxelization::SkeletonNode& bone = source.Skeleton[j];
      bone.Name = node.name;
      Vector3 t, s;
      Quaternion r;
      NodeLocalPose(node, t, r, s);
      bone.LocalPosition = convert.Point(t);
      bone.LocalRotation = convert.Rotation(r);
      bone.LocalScale = convert.Scale(s);
      for (int child : node.children) {
        auto found = jointOfNode.find(child);
        // Children that are not joints are left out of the skeleton. A joint below such a node
        // gets no joint parent and so counts as a root.
        if (found == jointOfNode.end()) continue;
        bone.Children.push_back(found->second);
        hasJointParent[found->second] = true;
      }
    }
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      // The root is the joint that no other joint lists as its child. The test below relies on
      // SkeletonRoot being negative until one is found.
      if (hasJointParent[j]) continue;
      if (source.SkeletonRoot >= 0) throw BakeError(path + ": the skeleton has more than one root joint");
      source.SkeletonRoot = static_cast<int>(j);
    }
    // Reached when each joint has a joint as parent, which means the joints form a loop.
    if (source.SkeletonRoot < 0) throw BakeError(path + ": the skeleton has no root joint");

    // The identity stays in place when the skin gives no inverse bind matrices.
    source.Mesh.BindPoses.assign(skin.joints.size(), Matrix4x4{});
    if (skin.inverseBindMatrices >= 0) {
      const AccessorView ibm(model, skin.inverseBindMatrices, "inverse bind matrices", path);
      if (ibm.Count() != skin.joints.size() || ibm.Components() != 16) throw BakeError(path + ": inverse bind matrices do not match the joints");
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Matrix4x4 m;
        // The same column order as in NodeLocalMatrix, and then converted to the engine's frame
        // like the positions.
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(ibm.Get(j, i));
        source.Mesh.BindPoses[j] = convert.Matrix(m);
      }
    }
    // Must come last, as it reads the finished vertices, weights, bind poses and root, and then
    // overwrites them where the scene moves the skeleton.
    PlaceSkinInScene(model, skin, world, visited, convert, source);
  }
  return source;
}

}  // namespace VoxelBake
