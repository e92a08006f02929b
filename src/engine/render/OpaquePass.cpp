#include "engine/render/ScenePasses.h"

#include "engine/render/MaterialLookup.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

void ScenePasses::OpaquePass() {
  ApplyBlend(BlendMode::Opaque);
  gl.UseProgram(shaders.lit.id());
  SetFrameUniforms(shaders.lit);
  for (auto& [k, b] : frame.batches) {
    GpuMesh* gpu = resources.MeshFor(*k.mesh);
    if (!gpu) continue;
    SetMaterialUniforms(shaders.lit, *k.material, k.block, k.receiveShadows, Color::white());
    resources.BindInstances(*gpu, b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats.drawCalls;
    stats.triangles += CountTriangles(gpu->indexCount, b.count);
  }
  gl.UseProgram(shaders.voxel.id());
  SetFrameUniforms(shaders.voxel);
  gl.Uniform(shaders.voxel.Uniform("u_parts"), 1);
  for (const VoxelDraw& draw : frame.voxelDraws) {
    const VoxelBatchRenderer* vb = draw.renderer;
    if (!draw.inView) continue;
    GpuVoxelBatch* gpu = resources.VoxelBatchFor(*vb);
    if (!gpu) continue;
    const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : DefaultMaterial();
    const MaterialProperties* block = vb->propertyBlock().empty() ? nullptr : &vb->propertyBlock();
    ApplyBlend(mat.blend);
    SetMaterialUniforms(shaders.voxel, mat, block, vb->receiveShadows, Color::white());
    Color tint = PropColor(mat, block, "_Color", Color::white());
    gl.Uniform(shaders.voxel.Uniform("u_tint"), tint.r, tint.g, tint.b, tint.a);
    gl.BindTexture(1, gpu->tableTexture);
    gl.UniformMatrix(shaders.voxel.Uniform("u_model"), vb->transform().localToWorldMatrix().data());
    // A gauge cuts by the mesh uv, which the shared corners may not keep.
    const bool welded = gpu->welded.vao && !(gpu->weldIgnoresUv && Prop(mat, block, "_GageRate"));
    gl.Uniform(shaders.voxel.Uniform("u_faceNormals"), welded ? 1 : 0);
    const VoxelIndexList& list = resources.BindDrawnList(*vb, *gpu, welded ? gpu->welded : gpu->plain, frame.drawnFaces.at(vb));
    if (list.count == 0) continue;
    resources.DrawList(*gpu, list);
    stats.voxelVertices += list.vertices;
    ++stats.drawCalls;
    stats.triangles += CountTriangles(list.count, 1);
  }
  ApplyBlend(BlendMode::Opaque);
}

}  // namespace engine
