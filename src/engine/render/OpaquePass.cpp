/*
 * Draws the opaque part of the scene from the lists in the frame, instanced meshes first and voxel
 * bodies second. Each half binds its program and sets the frame uniforms once, then sets material
 * uniforms for each draw. Entries whose GPU data is not available are skipped and not counted in
 * the statistics.
 */
#include "engine/render/ScenePasses.h"

#include "engine/render/MaterialLookup.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

void ScenePasses::OpaquePass() {
  OpaqueBatches();
  OpaqueVoxels();
}

void ScenePasses::OpaqueBatches() {
  ApplyBlend(BlendMode::Opaque);
  gl.UseProgram(shaders.lit.id());
  SetFrameUniforms(shaders.lit);
  for (auto& [k, b] : frame.batches) {
    GpuMesh* gpu = resources.MeshFor(*k.mesh);
    if (!gpu) continue;
    SetMaterialUniforms(shaders.lit, *k.material, k.block, k.receiveShadows, Color::white());
    // glDrawElementsInstanced has no base-instance argument, so the batch's start in the shared
    // instance buffer goes in through the binding.
    resources.BindInstances(*gpu, b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats.drawCalls;
    stats.triangles += CountTriangles(gpu->indexCount, b.count);
  }
}

void ScenePasses::OpaqueVoxels() {
  gl.UseProgram(shaders.voxel.id());
  SetFrameUniforms(shaders.voxel);
  gl.Uniform(shaders.voxel.Uniform("u_parts"), 1);
  gl.Uniform(shaders.voxel.Uniform("u_partParams"), 3);
  for (const VoxelDraw& draw : frame.voxelDraws) {
    const VoxelBatchRenderer* vb = draw.renderer;
    // A body can be listed for the shadow map alone; such entries are not drawn here.
    if (!draw.inView) continue;
    const GpuVoxelBatch* gpu = resources.VoxelBatchFor(*vb);
    if (!gpu) continue;
    const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : DefaultMaterial();
    const MaterialProperties* block = vb->propertyBlock().empty() ? nullptr : &vb->propertyBlock();
    // Voxel materials choose their own blend mode, even in this pass.
    ApplyBlend(mat.blend);
    SetMaterialUniforms(shaders.voxel, mat, block, vb->receiveShadows, Color::white());
    Color tint = PropColor(mat, block, "_Color", Color::white());
    gl.Uniform(shaders.voxel.Uniform("u_tint"), tint.r, tint.g, tint.b, tint.a);
    gl.UniformMatrix(shaders.voxel.Uniform("u_model"), vb->transform().localToWorldMatrix().data());
    gl.Uniform(shaders.voxel.Uniform("u_faceNormals"), draw.drawn->lists.welded() ? 1 : 0);
    resources.DrawVoxelList(*gpu, VoxelBatchDrawnLists::kMain);
    stats.voxelVertices += draw.drawn->lists.vertices();
    ++stats.drawCalls;
    stats.triangles += CountTriangles(gpu->count, 1);
  }
  // Undoes the last body's blend mode so that it does not carry over into later drawing.
  ApplyBlend(BlendMode::Opaque);
}

}  // namespace engine
