#include "voxel/VoxelBodyLibrary.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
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
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

std::shared_ptr<const VoxelBodyLibrary::Entry> VoxelBodyLibrary::Add(const std::string& name, VoxelBodyData body) {
  auto entry = std::make_shared<Entry>();
  entry->Body = std::move(body);
  entry->PartMeshes.reserve(entry->Body.Parts.size());
  for (const VoxelBodyPart& part : entry->Body.Parts) entry->PartMeshes.push_back(ToMesh(part));
  _entries[name] = entry;
  return entry;
}

std::shared_ptr<const VoxelBodyLibrary::Entry> VoxelBodyLibrary::Load(const std::string& name) {
  if (auto it = _entries.find(name); it != _entries.end()) return it->second;
  const auto& root = scene().EnsureSystem<engine::Assets>().root();
  VoxelBodyFile::LoadResult result = VoxelBodyFile::LoadByName(root, name);
  if (!result.Body) {
    engine::Log::Error("[DestructibleVoxelMesh.InstantiateMesh] " + result.Error);
    return nullptr;
  }
  return Add(name, std::move(*result.Body));
}

}  // namespace MeshVoxelization
