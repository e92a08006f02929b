/*
 * Draws the blended part of the frame, then the lines. The dynamic vertices and indices are
 * uploaded once, and the steps are then drawn strictly in list order, switching between lit meshes
 * and ranges of the dynamic buffers, because blending depends on what is already there. Lines come
 * last, unblended and without indices.
 */
#include "engine/render/ScenePasses.h"

#include "engine/render/MaterialLookup.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void ScenePasses::TransparentPass() {
  gl.BindArrayBuffer(resources.dynamicVbo);
  resources.Stream(GL_ARRAY_BUFFER, frame.dynamicData.data(), frame.dynamicData.size() * sizeof(float));
  // The index buffer belongs to the dynamic vertex array.
  gl.BindVertexArray(resources.dynamicVao);
  // One index width holds for the whole frame; the upload size, the byte offsets and the draw type
  // below must all follow it.
  const bool shortIndices = frame.dynamicIndicesShort;
  const std::size_t indexBytes = shortIndices ? frame.dynamicShortIndices.size() * sizeof(std::uint16_t)
                                              : frame.dynamicLongIndices.size() * sizeof(std::uint32_t);
  resources.Stream(GL_ELEMENT_ARRAY_BUFFER,
                   shortIndices ? static_cast<const void*>(frame.dynamicShortIndices.data())
                                : static_cast<const void*>(frame.dynamicLongIndices.data()),
                   indexBytes);
  stats.dynamicVertexBytes += static_cast<int>(frame.dynamicData.size() * sizeof(float) + indexBytes);
  const std::size_t indexSize = shortIndices ? sizeof(std::uint16_t) : sizeof(std::uint32_t);

  // Both sides of a surface are drawn here, whatever its material says.
  gl.Enable(GL_CULL_FACE, false);
  std::size_t instanceBase = 0;
  // The instances of the transparent meshes follow those of all batches. With batches of 3 and 5
  // instances the base is 8, so mesh 2 reads instance 10.
  for (auto& [k, b] : frame.batches) instanceBase += static_cast<std::size_t>(b.count);
  for (const TransparentStep& it : frame.transparentSteps) {
    // A negative mesh index marks a dynamic draw, which is then found through dynamicIndex.
    if (it.meshIndex >= 0) {
      const MeshRenderer* r = frame.transparentMeshes[static_cast<std::size_t>(it.meshIndex)].renderer;
      GpuMesh* gpu = resources.MeshFor(*r->mesh());
      if (!gpu) continue;
      const Material& mat = r->sharedMaterial() ? *r->sharedMaterial() : DefaultMaterial();
      // Program, frame uniforms and blending are set for each step, since the step before may have
      // been of the other kind.
      gl.UseProgram(shaders.lit.id());
      SetFrameUniforms(shaders.lit);
      ApplyBlend(mat.blend);
      SetMaterialUniforms(shaders.lit, mat, &r->propertyBlock(), r->receiveShadows, Color::white());
      resources.BindInstances(*gpu, instanceBase + static_cast<std::size_t>(it.meshIndex));
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, 1);
      ++stats.drawCalls;
      stats.triangles += CountTriangles(gpu->indexCount, 1);
      continue;
    }
    const DynamicDraw& d = frame.dynamicDraws[it.dynamicIndex];
    gl.UseProgram(shaders.dynamic.id());
    gl.UniformMatrix(shaders.dynamic.Uniform("u_viewProj"), frame.viewProj.data());
    gl.Uniform(shaders.dynamic.Uniform("u_mode"), d.mode);
    gl.Uniform(shaders.dynamic.Uniform("u_tex"), 0);
    gl.Uniform(shaders.dynamic.Uniform("u_hasTex"), d.texture ? 1 : 0);
    gl.Uniform(shaders.dynamic.Uniform("u_outlineColor"), d.outlineColor.r, d.outlineColor.g, d.outlineColor.b,
                d.outlineColor.a);
    gl.Uniform(shaders.dynamic.Uniform("u_outlineOffset"), d.outlineOffset.x, d.outlineOffset.y);
    gl.BindTexture(0, resources.TextureFor(d.texture));
    ApplyBlend(d.blend);
    // The indices are found through the bound vertex array, and a mesh step in between may have
    // left another one bound.
    gl.BindVertexArray(resources.dynamicVao);
    // Mode 2 with an outline is drawn twice over the same indices, first with u_mode 2, then with
    // 3 on top. Without an outline it starts at pass 1 and draws only with 3. Other modes also
    // draw once, with the mode set above.
    bool outlinePass = d.mode == 2 && d.outlineOffset.x > 0;
    for (int pass = outlinePass ? 0 : 1; pass < 2; ++pass) {
      if (d.mode == 2) gl.Uniform(shaders.dynamic.Uniform("u_mode"), pass == 0 ? 2 : 3);
      // The last argument is an offset in bytes: first index 600 with 16-bit indices gives 1200.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount),
                     shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(d.firstIndex * indexSize));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(d.indexCount / 3);
    }
  }
  // Ends blending for the lines and leaves the state opaque afterwards.
  ApplyBlend(BlendMode::Opaque);
  for (const DynamicDraw& d : frame.dynamicDraws) {
    if (d.kind != DynamicDraw::Kind::Lines) continue;
    gl.UseProgram(shaders.dynamic.id());
    gl.UniformMatrix(shaders.dynamic.Uniform("u_viewProj"), frame.viewProj.data());
    gl.Uniform(shaders.dynamic.Uniform("u_mode"), 0);
    gl.Uniform(shaders.dynamic.Uniform("u_hasTex"), 0);
    gl.BindVertexArray(resources.dynamicVao);
    glDrawArrays(GL_LINES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    ++stats.drawCalls;
  }
}

}  // namespace engine
