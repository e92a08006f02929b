#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

class Scene;
class Font;

// What the last frame cost and which sizes it used.
struct RenderStats {
  int drawCalls = 0;        // every draw, shadow pass included
  int shadowDrawCalls = 0;
  int triangles = 0;        // main pass (sky, opaque, transparent)
  int shadowTriangles = 0;
  int voxelVertices = 0;    // distinct vertices the voxel batches' main-pass draws shade
  int outputWidth = 0, outputHeight = 0;
  int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's framebuffer (render scale applied)
  int msaaSamples = 0;                  // samples of that framebuffer as the driver made it
  int shadowMapSize = 0;                // 0 when no shadow was drawn
  int overlayQuads = 0;
  // GL state calls (bindings, switches, uniforms) the frame asked for, and how many of them
  // were skipped because they would have set what was already set.
  int stateCalls = 0;
  int stateCallsSkipped = 0;
  int bytesUploaded = 0;  // vertex, index, instance, table and texture data sent this frame
  // Of them: the voxel bodies' index lists and per-part tables, and the vertices built on the
  // CPU for particles, trails, lines, labels and debug lines.
  int voxelIndexBytes = 0;
  int voxelTableBytes = 0;
  int dynamicVertexBytes = 0;
};

// Draws a scene with OpenGL 3.3 core or OpenGL ES 3.0 (the same shaders and calls): sky, lit and shadowed meshes (instanced where renderers
// share a mesh and a material), batched voxel bodies, particles, trails, lines, world text,
// debug lines, and the overlay UI on top at the output's full resolution. The 3D scene goes
// into a framebuffer of the output size times the active pipeline asset's render scale, with
// its multisampling, and is then stretched onto the output. The same code serves a window and
// an offscreen context. One renderer belongs to one GL context.
class SceneRenderer {
 public:
  // Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context. Returns null with the reason when it cannot start.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws one frame into `framebuffer` (0: the window's back buffer) of width x height pixels:
  // Prepare, then Submit.
  void Render(Scene& scene, unsigned framebuffer, int width, int height);
  // The CPU half of a frame, without a GL call: what to draw, batched, and the CPU-built
  // geometry. The scene must not change between Prepare and SubmitScene.
  void Prepare(Scene& scene, int width, int height);
  // The GL half: uploads and draws what Prepare worked out. SubmitScene, then Present.
  void Submit(unsigned framebuffer);
  // The GL half in steps, so that the driver draws while the CPU goes on (one frame in flight):
  // SubmitShadows uploads and draws the shadow map; SubmitScene (after SubmitShadows, or doing
  // it first) draws the 3D scene into the renderer's own framebuffer. Each hands its work to
  // the driver at once (glFlush). Present stretches the scene SubmitScene drew last onto
  // `framebuffer` and draws that frame's overlay over it; it reads nothing of the scene, which
  // may have changed since, and may come after the next frame's Prepare and SubmitShadows.
  // Present without a frame submitted does nothing.
  void SubmitShadows();
  void SubmitScene();
  void Present(unsigned framebuffer);
  // A frame was submitted and not presented yet.
  bool framePending() const;
  // Draws one frame into the renderer's own offscreen target and reads it back.
  Image RenderToImage(Scene& scene, int width, int height);
  // Reads a framebuffer back (top row first).
  Image ReadPixels(unsigned framebuffer, int width, int height) const;

  const RenderStats& stats() const;
  // The font world labels use when they name none (null when it could not be loaded).
  const Font* defaultFont();

 private:
  SceneRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
