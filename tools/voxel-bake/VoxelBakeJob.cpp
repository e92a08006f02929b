/*
 * Runs one bake from start to finish: the reader loads the model into memory, the baker turns it
 * into a body, and then the texture and the body files are written to the output folder. Failures
 * leave as exceptions, so a returned summary means that every file is in place. The summary's
 * counts come from the finished body.
 */
#include "VoxelBakeJob.h"

#include <stb_image_write.h>

#include <chrono>
#include <filesystem>

#include "BakeError.h"
#include "GltfSourceReader.h"
#include "VoxelBodyBaker.h"
#include "engine/core/Format.h"
#include "voxel/mesh/VoxelBodyFile.h"

namespace VoxelBake {

std::string BakeSummary::Line() const {
  // Adding 0.5 before the cast rounds to the nearest millisecond: 119.6 becomes 120.1 and prints
  // as 120.
  return engine::Str(Name, ": ", Voxels, " voxels, ", Parts, " parts, ", Bones, " bones, ", Vertices, " vertices, ",
                     static_cast<long long>(Milliseconds + 0.5), " ms");
}

BakeSummary VoxelBakeJob::Run(const BakeRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  const SourceModel source = GltfSourceReader::Read(request.ModelPath, request.Settings.Forward, !request.Settings.Static);
  const MeshVoxelization::VoxelBodyData body = VoxelBodyBaker::Bake(source, request.Name, request.Settings);

  // The texture is written under a temporary name too and renamed once the body is in place, so
  // a failed bake leaves the three files of an earlier one as they were.
  std::error_code ec;
  // The error code is not read here; a folder that could not be made shows up as a failed PNG
  // write below.
  std::filesystem::create_directories(request.OutDir, ec);
  const std::filesystem::path texture = std::filesystem::path(request.OutDir) / body.Texture;
  const std::filesystem::path partial = MeshVoxelization::VoxelBodyFile::PartialName(texture);
  if (!stbi_write_png(partial.string().c_str(), source.TextureWidth, source.TextureHeight, 4, source.TexturePixels.data(),
                      source.TextureWidth * 4)) {
    std::filesystem::remove(partial, ec);
    throw BakeError("cannot write " + texture.string());
  }
  std::string error;
  // Save can fail by returning a message or by throwing, so the temporary texture is removed on
  // both paths.
  try {
    error = MeshVoxelization::VoxelBodyFile::Save(body, request.OutDir);
  } catch (...) {
    std::filesystem::remove(partial, ec);
    throw;
  }
  if (!error.empty()) {
    std::filesystem::remove(partial, ec);
    throw BakeError(error);
  }
  std::filesystem::rename(partial, texture, ec);
  if (ec) throw BakeError("cannot write " + texture.string() + ": " + ec.message());

  BakeSummary summary;
  summary.Name = body.Name;
  summary.Voxels = body.VoxelsCount();
  summary.Parts = static_cast<int>(body.Parts.size());
  summary.Bones = static_cast<int>(body.Bones.size());
  summary.Vertices = body.VertexCount();
  summary.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

}  // namespace VoxelBake
