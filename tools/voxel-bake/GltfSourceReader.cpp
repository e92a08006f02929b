#include "GltfSourceReader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "BakeError.h"
#include "engine/core/Format.h"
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
  AccessorView(const tinygltf::Model& model, int index, const std::string& what, const std::string& file) {
    auto fail = [&](const std::string& why) { throw BakeError(file + ": " + what + " " + why); };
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
    _stride = view.byteStride != 0 ? view.byteStride : elementSize;
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (view.byteOffset + view.byteLength > buffer.size()) fail("lies beyond its buffer");
    if (_count > 0 && (a.byteOffset + (_count - 1) * _stride + elementSize > view.byteLength)) fail("lies beyond its buffer view");
    _data = buffer.data() + start;
  }
  std::size_t Count() const { return _count; }
  int Components() const { return _components; }
  bool IsInteger() const { return _componentType != TINYGLTF_COMPONENT_TYPE_FLOAT; }

  double Get(std::size_t element, int component) const {
    const unsigned char* p = _data + element * _stride + static_cast<std::size_t>(component * _componentSize);
    switch (_componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Scale(*p, 255.0);
      case TINYGLTF_COMPONENT_TYPE_BYTE: return Scale(static_cast<signed char>(*p), 127.0);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t v; std::memcpy(&v, p, 2); return Scale(v, 65535.0); }
      case TINYGLTF_COMPONENT_TYPE_SHORT: { std::int16_t v; std::memcpy(&v, p, 2); return Scale(v, 32767.0); }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { std::uint32_t v; std::memcpy(&v, p, 4); return Scale(v, 4294967295.0); }
      default: return 0;
    }
  }

 private:
  double Scale(double v, double max) const { return _normalized ? std::fmax(v / max, -1.0) : v; }

  const unsigned char* _data = nullptr;
  std::size_t _count = 0, _stride = 0;
  int _components = 0, _componentSize = 0, _componentType = 0;
  bool _normalized = false;
};

// glTF is right-handed with +X on the model's left; the engine is left-handed with +X on the
// right. Both conversions are reflections, which is exactly the change of handedness.
struct FrameConversion {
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
    return c * m * c;
  }
  // A rotation seen through a reflection R keeps its angle and turns about -R * axis.
  Quaternion Rotation(Quaternion q) const {
    const Vector3 axis = Point({q.x, q.y, q.z});
    return {-axis.x, -axis.y, -axis.z, q.w};
  }
  Vector3 Scale(Vector3 s) const { return Forward == VoxelSourceMeshForward::PositiveY ? Vector3{s.x, s.z, s.y} : s; }
};

Matrix4x4 NodeLocalMatrix(const tinygltf::Node& node) {
  Matrix4x4 m;
  if (node.matrix.size() == 16) {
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

struct MeshInstance {
  int Node;
  Matrix4x4 World;
};

void CollectMeshes(const tinygltf::Model& model, int node, const Matrix4x4& parent, std::vector<MeshInstance>& out,
                   std::vector<bool>& visited, const std::string& file) {
  if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) throw BakeError(file + ": a node refers to a missing child");
  if (visited[node]) throw BakeError(file + ": node " + model.nodes[node].name + " appears twice in the scene tree");
  visited[node] = true;
  const Matrix4x4 world = parent * NodeLocalMatrix(model.nodes[node]);
  if (model.nodes[node].mesh >= 0) out.push_back({node, world});
  for (int child : model.nodes[node].children) CollectMeshes(model, child, world, out, visited, file);
}

int FindTextureImage(const tinygltf::Model& model, const tinygltf::Primitive& primitive) {
  if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= model.materials.size()) return -1;
  const int texture = model.materials[primitive.material].pbrMetallicRoughness.baseColorTexture.index;
  if (texture < 0 || static_cast<std::size_t>(texture) >= model.textures.size()) return -1;
  const int image = model.textures[texture].source;
  if (image < 0 || static_cast<std::size_t>(image) >= model.images.size()) return -1;
  return image;
}

}  // namespace

SourceModel GltfSourceReader::Read(const std::string& path, VoxelSourceMeshForward forward, bool requireSkin) {
  if (!std::filesystem::is_regular_file(path)) throw BakeError(path + ": no such model file");
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  const bool binary = std::filesystem::path(path).extension() == ".glb";
  const bool loaded = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                             : loader.LoadASCIIFromFile(&model, &error, &warning, path);
  if (!loaded) throw BakeError(path + ": not a readable glTF 2.0 model: " + (error.empty() ? warning : error));

  const FrameConversion convert{forward};
  SourceModel source;
  source.Path = path;

  std::vector<MeshInstance> instances;
  std::vector<bool> visited(model.nodes.size(), false);
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (!model.scenes.empty()) {
    if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size()) throw BakeError(path + ": the default scene does not exist");
    for (int node : model.scenes[sceneIndex].nodes) CollectMeshes(model, node, Matrix4x4{}, instances, visited, path);
  }
  if (instances.empty()) throw BakeError(path + ": no mesh in the scene");

  int skinIndex = -1;
  for (const MeshInstance& instance : instances) {
    const int skin = model.nodes[instance.Node].skin;
    if (skin < 0) continue;
    if (skinIndex >= 0 && skin != skinIndex) throw BakeError(path + ": more than one skin; a body follows one skeleton");
    skinIndex = skin;
  }
  if (requireSkin && skinIndex < 0) throw BakeError(path + ": no skin (a fighter body needs a skinned mesh; bake props with --static)");
  if (skinIndex >= static_cast<int>(model.skins.size())) throw BakeError(path + ": a node refers to a missing skin");
  source.Skinned = requireSkin;

  int imageIndex = -1;
  for (const MeshInstance& instance : instances) {
    const tinygltf::Node& node = model.nodes[instance.Node];
    if (source.Skinned && node.skin != skinIndex) continue;
    if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) throw BakeError(path + ": node " + node.name + " refers to a missing mesh");
    const tinygltf::Mesh& mesh = model.meshes[node.mesh];
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
      const tinygltf::Primitive& primitive = mesh.primitives[p];
      const std::string where = "mesh " + mesh.name + " primitive " + std::to_string(p);
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
        throw BakeError(path + ": " + where + " is not made of triangles");
      }
      auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -1 : it->second;
      };
      if (attribute("POSITION") < 0) throw BakeError(path + ": " + where + " has no POSITION");
      if (attribute("TEXCOORD_0") < 0) throw BakeError(path + ": " + where + " has no texture coordinates (TEXCOORD_0)");
      const int image = FindTextureImage(model, primitive);
      if (image < 0) throw BakeError(path + ": " + where + " has no texture (its material needs a base colour texture)");
      if (imageIndex >= 0 && image != imageIndex) throw BakeError(path + ": more than one texture; a body is coloured from one texture");
      imageIndex = image;

      const AccessorView positions(model, attribute("POSITION"), where + " POSITION", path);
      const AccessorView uvs(model, attribute("TEXCOORD_0"), where + " TEXCOORD_0", path);
      if (positions.Components() != 3) throw BakeError(path + ": " + where + " POSITION is not a 3-vector");
      if (uvs.Count() != positions.Count() || uvs.Components() != 2) throw BakeError(path + ": " + where + " TEXCOORD_0 does not match its vertices");
      const std::size_t base = source.Mesh.Vertices.size();
      const std::size_t count = positions.Count();
      const Matrix4x4 toModel = source.Skinned ? Matrix4x4{} : instance.World;
      for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p{float(positions.Get(i, 0)), float(positions.Get(i, 1)), float(positions.Get(i, 2))};
        source.Mesh.Vertices.push_back(convert.Point(toModel.MultiplyPoint3x4(p)));
        source.Mesh.Uv.push_back({float(uvs.Get(i, 0)), float(uvs.Get(i, 1))});
      }
      if (attribute("NORMAL") >= 0) {
        const AccessorView normals(model, attribute("NORMAL"), where + " NORMAL", path);
        if (normals.Count() != count || normals.Components() != 3) throw BakeError(path + ": " + where + " NORMAL does not match its vertices");
        for (std::size_t i = 0; i < count; ++i) {
          const Vector3 n{float(normals.Get(i, 0)), float(normals.Get(i, 1)), float(normals.Get(i, 2))};
          source.Mesh.Normals.push_back(convert.Point(toModel.MultiplyVector(n)).normalized());
        }
      } else {
        source.Mesh.Normals.resize(source.Mesh.Vertices.size());
      }
      if (source.Skinned) {
        if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) {
          throw BakeError(path + ": " + where + " has no skin weights (JOINTS_0 and WEIGHTS_0)");
        }
        const AccessorView joints(model, attribute("JOINTS_0"), where + " JOINTS_0", path);
        const AccessorView weights(model, attribute("WEIGHTS_0"), where + " WEIGHTS_0", path);
        if (joints.Count() != count || weights.Count() != count || joints.Components() != 4 || weights.Components() != 4 ||
            !joints.IsInteger()) {
          throw BakeError(path + ": " + where + " skin weights do not match its vertices");
        }
        const std::size_t jointCount = model.skins[skinIndex].joints.size();
        for (std::size_t i = 0; i < count; ++i) {
          MeshVoxelization::BoneWeight w;
          for (int k = 0; k < 4; ++k) {
            const double j = joints.Get(i, k);
            w.Weight[k] = float(weights.Get(i, k));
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
        if (indices.Count() % 3 != 0 || !indices.IsInteger()) throw BakeError(path + ": " + where + " indices are not whole triangles");
        for (std::size_t i = 0; i < indices.Count(); ++i) {
          const double index = indices.Get(i, 0);
          if (index >= double(count)) throw BakeError(path + ": " + where + " has a triangle index beyond its vertices");
          source.Mesh.Triangles.push_back(static_cast<int>(base + std::size_t(index)));
        }
      } else {
        if (count % 3 != 0) throw BakeError(path + ": " + where + " vertices are not whole triangles");
        for (std::size_t i = 0; i < count; ++i) source.Mesh.Triangles.push_back(static_cast<int>(base + i));
      }
    }
  }
  if (source.Mesh.Triangles.empty()) throw BakeError(path + ": the mesh has no triangles");

  const tinygltf::Image& image = model.images[imageIndex];
  if (image.image.empty() || image.width <= 0 || image.height <= 0 || image.bits != 8) {
    throw BakeError(path + ": the texture image " + image.name + " could not be read (8-bit PNG or JPEG expected)");
  }
  source.TextureWidth = image.width;
  source.TextureHeight = image.height;
  source.TexturePixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
    for (int c = 0; c < 4; ++c) {
      source.TexturePixels[i * 4 + c] = c < image.component ? image.image[i * image.component + c] : 255;
    }
  }

  if (source.Skinned) {
    const tinygltf::Skin& skin = model.skins[skinIndex];
    if (skin.joints.empty()) throw BakeError(path + ": the skin has no joints");
    std::map<int, int> jointOfNode;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int node = skin.joints[j];
      if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) throw BakeError(path + ": the skin names a missing joint node");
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
        if (found == jointOfNode.end()) continue;
        bone.Children.push_back(found->second);
        hasJointParent[found->second] = true;
      }
    }
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      if (hasJointParent[j]) continue;
      if (source.SkeletonRoot >= 0) throw BakeError(path + ": the skeleton has more than one root joint");
      source.SkeletonRoot = static_cast<int>(j);
    }
    if (source.SkeletonRoot < 0) throw BakeError(path + ": the skeleton has no root joint");

    source.Mesh.BindPoses.assign(skin.joints.size(), Matrix4x4{});
    if (skin.inverseBindMatrices >= 0) {
      const AccessorView ibm(model, skin.inverseBindMatrices, "inverse bind matrices", path);
      if (ibm.Count() != skin.joints.size() || ibm.Components() != 16) throw BakeError(path + ": inverse bind matrices do not match the joints");
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Matrix4x4 m;
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(ibm.Get(j, i));
        source.Mesh.BindPoses[j] = convert.Matrix(m);
      }
    }
  }
  return source;
}

}  // namespace VoxelBake
