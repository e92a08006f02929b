/*
 * Turns a ModelDescription into a single binary glTF file, or returns a message saying why it
 * could not. All bulk data (vertex arrays, indices, PNG bytes, bind matrices) goes through AddView
 * into one shared buffer, and glTF's parts then refer to each other by index in the model's lists.
 * The geometry comes first, then the texture and material, the nodes, the optional skin and the
 * scene. Because links are plain indices, the order in which nodes and accessors are pushed
 * matters.
 */
#include "GltfModelWriter.h"

#include <stb_image_write.h>
#include <tiny_gltf.h>

#include <cstring>

namespace ModelGen {
namespace {

// Appends raw bytes as a new buffer view and returns its index.
int AddView(tinygltf::Model& m, const void* data, std::size_t bytes, int target) {
  // The caller must already have created buffers[0]. Zero padding starts every view on a multiple
  // of four, as glTF needs for float and integer accessors: after a 66-byte view the next one
  // starts at 68.
  auto& buffer = m.buffers[0].data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  // Read after the padding and before the insert, so that it points at the first byte of the new
  // data.
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  // Zero leaves the target unset, which is right for views that hold neither vertex nor index
  // data: the PNG and the inverse bind matrices.
  if (target != 0) view.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  m.bufferViews.push_back(view);
  return static_cast<int>(m.bufferViews.size()) - 1;
}

// Copies the items as raw bytes, so T's memory layout must match componentType and type exactly;
// an array of four uint16 goes with UNSIGNED_SHORT and VEC4. The count is in whole items, not in
// single numbers.
template <class T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& items, int componentType, int type, int target) {
  tinygltf::Accessor accessor;
  accessor.bufferView = AddView(m, items.data(), items.size() * sizeof(T), target);
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = items.size();
  m.accessors.push_back(accessor);
  return static_cast<int>(m.accessors.size()) - 1;
}

// Output callback for stb_image_write, with the target vector passed as the context. It appends
// instead of assigning, so the PNG may arrive in several pieces.
void AppendPng(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* p = static_cast<const unsigned char*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

std::string GltfModelWriter::Write(const ModelDescription& model, const std::string& path) {
  const ModelGeometry& g = model.Geometry;
  // The bounds below start from Positions[0], so an empty model has to be turned away here.
  if (g.Positions.empty() || g.Indices.empty()) return "model " + model.Name + " has no geometry";
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "Crumbleduel model-gen";
  // AddView writes into buffers[0], so the buffer must exist before the first accessor is added.
  m.buffers.emplace_back();

  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  const int position = AddAccessor(m, g.Positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
  // glTF requires min and max on the POSITION accessor. Starting from the first vertex instead of
  // zero keeps the origin out of the bounds when the model does not reach it.
  engine::Vector3 lo = g.Positions[0], hi = g.Positions[0];
  for (const auto& p : g.Positions) {
    lo = engine::Vector3::Min(lo, p);
    hi = engine::Vector3::Max(hi, p);
  }
  m.accessors[position].minValues = {lo.x, lo.y, lo.z};
  m.accessors[position].maxValues = {hi.x, hi.y, hi.z};
  primitive.attributes["POSITION"] = position;
  primitive.attributes["NORMAL"] = AddAccessor(m, g.Normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
  primitive.attributes["TEXCOORD_0"] = AddAccessor(m, g.Uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
  // The geometry carries joints and weights even for a prop, but they mean nothing without a
  // skeleton, so they are written only when there are bones.
  const bool skinned = !model.Bones.empty();
  if (skinned) {
    primitive.attributes["JOINTS_0"] = AddAccessor(m, g.Joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["WEIGHTS_0"] = AddAccessor(m, g.Weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
  }
  primitive.indices = AddAccessor(m, g.Indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);

  // Texture: PNG bytes embedded in the binary chunk, sampled without filtering (flat palette).
  std::vector<unsigned char> png;
  // The row stride is width * 4 because the pixels are tightly packed RGBA.
  if (!stbi_write_png_to_func(AppendPng, &png, model.TextureWidth, model.TextureHeight, 4, model.TexturePixels.data(),
                              model.TextureWidth * 4)) {
    return "cannot encode the texture of " + model.Name;
  }
  tinygltf::Image image;
  image.name = model.Name + "Texture";
  image.mimeType = "image/png";
  image.bufferView = AddView(m, png.data(), png.size(), 0);
  m.images.push_back(image);
  tinygltf::Sampler sampler;
  sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
  sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
  sampler.wrapS = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
  m.samplers.push_back(sampler);
  tinygltf::Texture texture;
  // The image, sampler, texture, material and mesh lists hold one entry each, hence the zero
  // indices here and below.
  texture.source = 0;
  texture.sampler = 0;
  m.textures.push_back(texture);
  tinygltf::Material material;
  material.name = model.Name + "Material";
  material.pbrMetallicRoughness.baseColorTexture.index = 0;
  material.pbrMetallicRoughness.metallicFactor = 0;
  material.pbrMetallicRoughness.roughnessFactor = 0.9;
  m.materials.push_back(material);
  primitive.material = 0;

  tinygltf::Mesh mesh;
  mesh.name = model.Name;
  mesh.primitives.push_back(primitive);
  m.meshes.push_back(mesh);

  // Node 0 is the model's root; the mesh sits on a child, the skeleton beside it.
  tinygltf::Node root;
  root.name = model.Name;
  m.nodes.push_back(root);
  tinygltf::Node body;
  body.name = model.Name + "Mesh";
  body.mesh = 0;
  m.nodes.push_back(body);
  m.nodes[0].children.push_back(1);
  if (skinned) {
    // The root and mesh nodes come first, so this is 2 and bone i becomes node 2 + i. A node
    // pushed before this point shifts the bones along with it.
    const int firstBone = static_cast<int>(m.nodes.size());
    tinygltf::Skin skin;
    std::vector<float> inverseBind;
    for (std::size_t i = 0; i < model.Bones.size(); ++i) {
      const ModelBone& bone = model.Bones[i];
      tinygltf::Node node;
      node.name = bone.Name;
      engine::Vector3 local = bone.WorldPosition;
      // glTF wants translations relative to the parent. With no rotations a subtraction is enough:
      // the humanoid's Hips at y 0.95 and Spine at 1.07 give the Spine a local y of 0.12.
      if (bone.Parent >= 0) local -= model.Bones[bone.Parent].WorldPosition;
      node.translation = {local.x, local.y, local.z};
      m.nodes.push_back(node);
      // Joints are listed in the order of model.Bones, so the bone indices stored in JOINTS_0 work
      // as they are. The inverse bind matrices must keep the same order.
      skin.joints.push_back(firstBone + static_cast<int>(i));
      // Bones have no rotation, so the inverse bind pose is a plain translation (column-major).
      const float ibm[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -bone.WorldPosition.x, -bone.WorldPosition.y, -bone.WorldPosition.z, 1};
      inverseBind.insert(inverseBind.end(), ibm, ibm + 16);
    }
    // Linking in a second pass, once every bone has its node, lets a parent stand anywhere in the
    // list. Bones without a parent hang from the root node.
    for (std::size_t i = 0; i < model.Bones.size(); ++i) {
      const int parent = model.Bones[i].Parent;
      m.nodes[parent < 0 ? 0 : firstBone + parent].children.push_back(firstBone + static_cast<int>(i));
    }
    tinygltf::Accessor ibmAccessor;
    ibmAccessor.bufferView = AddView(m, inverseBind.data(), inverseBind.size() * sizeof(float), 0);
    ibmAccessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    ibmAccessor.type = TINYGLTF_TYPE_MAT4;
    ibmAccessor.count = model.Bones.size();
    m.accessors.push_back(ibmAccessor);
    skin.inverseBindMatrices = static_cast<int>(m.accessors.size()) - 1;
    // Names bone 0 as the skeleton's root, so the first bone in the list has to be the ancestor of
    // all the others, as Hips is in the humanoid.
    skin.skeleton = firstBone;
    skin.name = model.Name + "Skeleton";
    m.skins.push_back(skin);
    // The skin goes on the mesh node (node 1), not on the root.
    m.nodes[1].skin = 0;
  }
  tinygltf::Scene scene;
  scene.name = model.Name;
  scene.nodes.push_back(0);
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  // The flags are, in order: embed images, embed buffers, pretty print, write binary. The image
  // needs no embedding because its bytes already sit in a buffer view.
  if (!writer.WriteGltfSceneToFile(&m, path, false, true, false, true)) return "cannot write " + path;
  return {};
}

}  // namespace ModelGen
