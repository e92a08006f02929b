#pragma once
// The CPU half of a frame (internal to the renderer, no GL call): which renderers are drawn,
// in which batches and passes, with which instance data, the CPU-built geometry of particles,
// trails, lines, labels and debug lines, the transparent draws in order, and the overlay.
#include <memory>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class ParticleSystem;
class RenderPipelineAsset;
class Scene;
class TextLabel;
class TrailRenderer;

class FrameCollector {
 public:
  // Prepare fills in the stats it knows (sizes, overlay quads) after clearing them.
  explicit FrameCollector(RenderStats& stats) : stats(stats) {}

  // Works the frame out; the scene must not change until the frame is drawn.
  void Prepare(Scene& scene, int width, int height);
  const RenderFrame& frame() const { return frame_; }
  // After drawing: the scene may change before the next Prepare.
  void EndFrame() { frame_.camera = nullptr; }
  // The font world labels use when they name none (null when it could not be loaded).
  const Font* DefaultFont();

 private:
  void Collect(Scene& scene);
  void SetupLight(const Camera& cam, const RenderPipelineAsset& asset);
  void Cull();
  void UpdateDrawnFaces();
  void BuildInstances();
  static void AppendInstance(std::vector<float>& out, const Matrix4x4& model, const Material& m,
                             const MaterialProperties& block);

  void PushVertex(Vector3 p, Vector2 uv, Color c);
  // A triangle of vertices already pushed (their indices in the frame).
  void PushTriangle(std::size_t a, std::size_t b, std::size_t c);
  void PushQuad(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr, Vector2 uvBL, Vector2 uvTR, Color cb, Color ct);
  std::size_t VertexCount() const;
  float ViewDepth(Vector3 p) const;
  DynamicDraw& BeginDraw(int mode, const Material* m, float depth);
  void EndDraw();
  void BuildParticles();
  void BuildRibbon(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors);
  void BuildTrails();
  void BuildLabels();
  void BuildDebugLines(Scene& scene);
  static bool Joins(const DynamicDraw& a, const DynamicDraw& b);
  void SortTransparent();
  void BuildOverlay(Scene& scene);

  RenderStats& stats;
  RenderFrame frame_;
  std::unique_ptr<Font> font;
  bool fontTried = false;

  // Per-frame scratch, kept to avoid reallocation.
  std::vector<Light*> lights;
  std::vector<const MeshRenderer*> opaqueMeshes;
  std::vector<ParticleSystem*> particles;
  std::vector<TrailRenderer*> trails;
  std::vector<LineRenderer*> lines;
  std::vector<TextLabel*> labels;
  std::vector<Font::PlacedGlyph> glyphs;
  std::vector<Vector3> ribbonPoints;
  std::vector<float> ribbonWidths;
  std::vector<Color> ribbonColors;
  std::vector<DynamicDraw> unsortedDraws;
  std::vector<float> unsortedData;
  std::vector<std::uint32_t> indices;  // of the draws as built, by absolute vertex
};

}  // namespace engine
