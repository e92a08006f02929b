/*
 * Loads voxel bodies by name and keeps them, so that each file is read once and its meshes are
 * shared. Load looks in the cache, then reads the body and its optional texture from disk and
 * hands both to Add, which builds one mesh per part and stores the entry. Add can also be called
 * directly with a body made elsewhere.
 */
#include "voxel/VoxelBodyLibrary.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureFile.h"
#include "voxel/mesh/MeshVoxelization.h"
#include "voxel/mesh/VoxelBodyFile.h"

namespace MeshVoxelization {

namespace {

std::shared_ptr<engine::Mesh> ToMesh(const VoxelBodyPart& part) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = part.Name;
  mesh->vertices = part.Mesh.Positions;
  mesh->normals = part.Mesh.Normals;
  mesh->uv = part.Mesh.Uv0;
  mesh->uv2 = part.Mesh.Uv1;
  mesh->triangles = part.Mesh.Indices;
  // Called after all the arrays are filled, so the change it marks covers the whole geometry.
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

std::shared_ptr<const VoxelBodyLibrary::Entry> VoxelBodyLibrary::Add(const std::string& name, VoxelBodyData body,
                                                                     std::shared_ptr<const engine::Texture> texture) {
  auto entry = std::make_shared<Entry>();
  entry->Texture = std::move(texture);
  entry->Body = std::move(body);
  entry->PartMeshes.reserve(entry->Body.Parts.size());
  // Reads the parts from the entry because the parameter has been moved from. Meshes keep the
  // order of the parts, so one index serves both lists.
  for (const VoxelBodyPart& part : entry->Body.Parts) entry->PartMeshes.push_back(ToMesh(part));
  // An entry of the same name is replaced; holders of the old one keep it alive through their
  // pointer.
  _entries[name] = entry;
  return entry;
}

std::shared_ptr<const VoxelBodyLibrary::Entry> VoxelBodyLibrary::Load(const std::string& name) {
  if (auto it = _entries.find(name); it != _entries.end()) return it->second;
  const auto& root = scene().EnsureSystem<engine::Assets>().root();
  VoxelBodyFile::LoadResult result = VoxelBodyFile::LoadByName(root, name);
  // A failure is not cached, so the next Load of this name tries the file again.
  if (!result.Body) {
    engine::Log::Error("[DestructibleVoxelMesh.InstantiateMesh] " + result.Error);
    return nullptr;
  }
  std::shared_ptr<const engine::Texture> texture;
  if (!result.Body->Texture.empty()) {
    // The texture sits beside the body file; a body without it still plays, only uncoloured.
    std::filesystem::path file = root / MeshVoxelization::DIR_NAME / std::filesystem::path(name).parent_path() / result.Body->Texture;
    std::string error;
    texture = engine::LoadTextureFile(file, error);
    if (!texture) engine::Log::Warning("[DestructibleVoxelMesh.InstantiateMesh] " + error);
  }
  return Add(name, std::move(*result.Body), std::move(texture));
}

}  // namespace MeshVoxelization
