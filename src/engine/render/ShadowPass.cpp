/*
 * Fills the shadow map with depth seen from the light: first the instanced mesh batches, then the
 * voxel batches, each group with its own program. Both loops read what frame already holds and
 * skip entries that cast no shadow or have no GPU copy. One depth offset covers both loops and is
 * switched off at the end.
 */
#include "engine/render/ScenePasses.h"

#include "engine/render/MaterialLookup.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

void ScenePasses::ShadowPass() {
  gl.BindFramebuffer(resources.shadowFbo);
  gl.Viewport(0, 0, resources.shadowSize, resources.shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  gl.Enable(GL_DEPTH_TEST, true);
  gl.DepthMask(true);
  gl.Enable(GL_CULL_FACE, false);
  gl.Enable(GL_POLYGON_OFFSET_FILL, true);
  // Pushes the stored depth away from the light, more on slopes, so that rounding does not make a
  // lit surface shade itself.
  glPolygonOffset(1.5f, 3.0f);
  gl.UseProgram(shaders.shadowInstanced.id());
  gl.UniformMatrix(shaders.shadowInstanced.Uniform("u_lightVP"), frame.lightVP.data());
  for (auto& [k, b] : frame.batches) {
    if (!k.castShadows) continue;
    GpuMesh* gpu = resources.MeshFor(*k.mesh);
    if (!gpu) continue;
    resources.BindInstances(*gpu, b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    stats.shadowTriangles += CountTriangles(gpu->indexCount, b.count);
  }
  gl.UseProgram(shaders.shadowVoxel.id());
  // Uniforms belong to one program, so the matrix given to the instanced program does not reach
  // this one.
  gl.UniformMatrix(shaders.shadowVoxel.Uniform("u_lightVP"), frame.lightVP.data());
  gl.Uniform(shaders.shadowVoxel.Uniform("u_parts"), 1);
  for (const VoxelDraw& draw : frame.voxelDraws) {
    const VoxelBatchRenderer* vb = draw.renderer;
    if (!draw.inShadowMap) continue;
    const GpuVoxelBatch* gpu = resources.VoxelBatchFor(*vb);
    if (!gpu) continue;
    // Parts are closed, so what the light sees first is always a face turned towards it:
    // the faces turned away leave the map as it is and need not be rasterised.
    const Material& mat = vb->sharedMaterial() ? *vb->sharedMaterial() : DefaultMaterial();
    // Set per batch, so a double-sided material is rasterised from both sides whatever the batch
    // before it used.
    gl.Enable(GL_CULL_FACE, !mat.doubleSided);
    gl.UniformMatrix(shaders.shadowVoxel.Uniform("u_model"), vb->transform().localToWorldMatrix().data());
    resources.DrawVoxelList(*gpu, VoxelBatchDrawnLists::kShadow);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    stats.shadowTriangles += CountTriangles(gpu->count, 1);
  }
  gl.Enable(GL_CULL_FACE, false);
  gl.Enable(GL_POLYGON_OFFSET_FILL, false);
  stats.shadowMapSize = resources.shadowSize;
}

}  // namespace engine
