// Voxel batches as the renderer draws them: faces merged into rectangles without a seam, what
// each frame sends to the GPU, and the CPU-built geometry of trails.
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "RenderTestContext.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VoxelBatchHiddenFaces.h"
#include "engine/render/VoxelBatchMesh.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine::test {
namespace {

using Cell = std::array<int, 3>;

// A part made of voxels as the baker makes them: a square face on each side of a voxel that
// has no voxel of the part beside it, each face its own four corners with the rim's uv2 (x 0..1
// across, y 2..3 on the outer surface), triangles (00, 10, 01) and (10, 11, 01).
std::shared_ptr<Mesh> VoxelPart(const std::set<Cell>& cells, float size, Vector2 colourUv = {0.25f, 0.25f}) {
  auto mesh = std::make_shared<Mesh>();
  for (const Cell& c : cells) {
    for (int axis = 0; axis < 3; ++axis)
      for (int sign : {-1, 1}) {
        Cell n = c;
        n[static_cast<std::size_t>(axis)] += sign;
        if (cells.count(n)) continue;
        Vector3 normal, u, v;
        normal[axis] = static_cast<float>(sign);
        u[(axis + 1) % 3] = 1;
        v = Vector3::Cross(normal, u);  // Cross(u, v) = normal
        Vector3 centre{static_cast<float>(c[0]) * size, static_cast<float>(c[1]) * size,
                       static_cast<float>(c[2]) * size};
        centre += normal * (size * 0.5f);
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 2; ++x) {
            mesh->vertices.push_back(centre + u * ((static_cast<float>(x) - 0.5f) * size) +
                                     v * ((static_cast<float>(y) - 0.5f) * size));
            mesh->normals.push_back(normal);
            mesh->uv.push_back(colourUv);
            mesh->uv2.push_back({static_cast<float>(x), 2.0f + static_cast<float>(y)});
          }
        for (std::uint32_t i : {0u, 1u, 2u, 1u, 3u, 2u}) mesh->triangles.push_back(base + i);
      }
  }
  mesh->MarkChanged();
  return mesh;
}

std::set<Cell> Block(int w, int h, int d) {
  std::set<Cell> cells;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      for (int z = 0; z < d; ++z) cells.insert({x, y, z});
  return cells;
}

class VoxelBatchDrawing : public RenderTest {};

// A part's squares side by side become one rectangle each side: the picture of the part drawn
// face by face from a fraction of the triangles, rims and all.
TEST_F(VoxelBatchDrawing, MergedFacesDrawTheSamePixelsFromFewerTriangles) {
  Scene scene;
  AddCamera(scene);
  AddLight(scene, {50, 30, 0}).shadows = Light::Shadows::None;
  auto m = std::make_shared<Material>(ShaderKind::Voxel, "Voxel");
  m->SetMainColor({0.9f, 0.6f, 0.2f, 1});
  auto part = VoxelPart(Block(4, 3, 2), 0.25f);
  const Vector3 pose{-25, 40, 0};
  GameObject& reference = scene.CreateGameObject("Reference");
  reference.transform().SetPosition({-0.5f, 0.6f, 0});
  reference.transform().SetEulerAngles(pose);
  reference.AddComponent<MeshFilter>().sharedMesh = part;
  reference.AddComponent<MeshRenderer>().SetSharedMaterial(m);
  Image separate = Render(scene);
  const int faceByFace = renderer().stats().triangles;
  reference.SetActive(false);

  GameObject& body = scene.CreateGameObject("Body");
  body.transform().SetPosition({-0.5f, 0.6f, 0});
  body.transform().SetEulerAngles(pose);
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  batch.SetSharedMaterial(m);
  batch.AddPart(*part, Matrix4x4::identity());
  Image merged = Render(scene);
  EXPECT_EQ(faceByFace, 2 * (2 * 12 + 2 * 8 + 2 * 6));
  EXPECT_EQ(renderer().stats().triangles, 6 * 2);  // a rectangle a side, no corner on an edge
  EXPECT_EQ(DifferingPixels(separate, merged), 0);
}

// Where a rectangle's edge runs past the corner of another face (here: an L of squares, and a
// step), the edge is cut there, so every edge is shared whole by the faces on its two sides
// and no pixel shows through the seam; the faces still cover exactly the squares they replace.
TEST(VoxelBatchMesh, NoCornerLiesOnTheMiddleOfAnEdgeAndTheAreaStays) {
  Scene scene;
  GameObject& body = scene.CreateGameObject("Body");
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  std::set<Cell> cells = Block(4, 1, 3);
  cells.erase({3, 0, 2});
  cells.erase({2, 0, 2});
  cells.insert({0, 1, 0});
  cells.insert({1, 1, 0});
  cells.insert({0, 2, 0});
  const float size = 0.032f;
  auto part = VoxelPart(cells, size);
  batch.AddPart(*part, Matrix4x4::identity());
  batch.AddPart(*VoxelPart({{5, 0, 0}, {6, 0, 0}}, size), Matrix4x4::identity());  // a second part
  VoxelBatchHiddenFaces hidden;
  hidden.Build(batch);
  hidden.Update(batch);
  VoxelBatchMesh mesh;
  mesh.Build(batch, hidden);
  EXPECT_LT(mesh.faces().size(), static_cast<std::size_t>(hidden.faces().size()));

  const std::vector<float>& v = mesh.vertices();
  auto at = [&](std::uint32_t i) {
    const float* p = v.data() + static_cast<std::size_t>(i) * kVoxelVertexFloats;
    return Vector3{p[0], p[1], p[2]};
  };
  const std::vector<std::uint32_t>& tris = mesh.plain();
  std::set<std::array<long, 3>> corners;
  auto snap = [&](Vector3 p) {
    return std::array<long, 3>{std::lround(p.x / size * 2), std::lround(p.y / size * 2), std::lround(p.z / size * 2)};
  };
  for (std::uint32_t i : tris) corners.insert(snap(at(i)));
  float area = 0;
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Vector3 a = at(tris[t]), b = at(tris[t + 1]), c = at(tris[t + 2]);
    area += Vector3::Cross(b - a, c - a).magnitude() * 0.5f;
    for (int e = 0; e < 3; ++e) {
      const auto p = snap(at(tris[t + static_cast<std::size_t>(e)])),
                 q = snap(at(tris[t + static_cast<std::size_t>((e + 1) % 3)]));
      for (const auto& k : corners) {
        if (k == p || k == q) continue;
        // k strictly between p and q on their line?
        std::array<long, 3> d{}, f{};
        for (int i = 0; i < 3; ++i) {
          d[static_cast<std::size_t>(i)] = q[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(i)];
          f[static_cast<std::size_t>(i)] = k[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(i)];
        }
        const long cx = d[1] * f[2] - d[2] * f[1], cy = d[2] * f[0] - d[0] * f[2], cz = d[0] * f[1] - d[1] * f[0];
        if (cx || cy || cz) continue;
        const long dot = d[0] * f[0] + d[1] * f[1] + d[2] * f[2], len = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        EXPECT_FALSE(dot > 0 && dot < len) << "a corner on the middle of an edge";
      }
    }
  }
  float squares = 0;
  for (std::size_t t = 0; t + 2 < part->triangles.size(); t += 3) {
    const Vector3 a = part->vertices[part->triangles[t]], b = part->vertices[part->triangles[t + 1]],
                  c = part->vertices[part->triangles[t + 2]];
    squares += Vector3::Cross(b - a, c - a).magnitude() * 0.5f;
  }
  EXPECT_NEAR(area, squares + 10 * size * size, 1e-6f);
}

// A frame sends only what changed: the transform of the one part that moved, the parameters
// of the one part that was hidden, and a few faces of the index lists, not whole tables or
// lists; and the pixels are those of a renderer that sees the scene for the first time.
TEST_F(VoxelBatchDrawing, AFrameSendsOnlyWhatChanged) {
  Scene scene;
  Camera& cam = AddCamera(scene);
  AddLight(scene, {50, 30, 0});
  GameObject& body = scene.CreateGameObject("Body");
  VoxelBatchRenderer& batch = body.AddComponent<VoxelBatchRenderer>();
  auto m = std::make_shared<Material>(ShaderKind::Voxel, "Voxel");
  m->SetMainColor({0.9f, 0.6f, 0.2f, 1});
  batch.SetSharedMaterial(m);
  auto cube = VoxelPart({{0, 0, 0}}, 0.3f);
  std::vector<int> parts;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 6; ++y)
      parts.push_back(batch.AddPart(*cube, Matrix4x4::Translate({-1.35f + 0.3f * x, 0.25f + 0.3f * y, 0})));
  Render(scene);
  Render(scene);
  EXPECT_EQ(renderer().stats().voxelTableBytes, 0);
  EXPECT_EQ(renderer().stats().voxelIndexBytes, 0);
  const int allFaces = renderer().stats().triangles;

  batch.SetPartTransform(parts[7], Matrix4x4::Translate({-1.35f + 0.3f * 1, 0.25f + 0.3f * 1, -0.3f}));
  Image moved = Render(scene);
  EXPECT_EQ(renderer().stats().voxelTableBytes, 3 * 16);  // one transform: three texels
  // The faces between it and its four neighbours show now: a few faces in both lists, nowhere
  // near the whole lists.
  EXPECT_GT(renderer().stats().voxelIndexBytes, 0);
  EXPECT_LT(renderer().stats().voxelIndexBytes, allFaces * 3 * 2 / 4);

  batch.SetPartVisible(parts[20], false);
  Image hidden = Render(scene);
  EXPECT_EQ(renderer().stats().voxelTableBytes, 16);  // one part's parameters
  EXPECT_LT(renderer().stats().voxelIndexBytes, allFaces * 3 * 2 / 4);

  // Another renderer drawing the same scene from scratch draws the same picture.
  std::string error;
  auto fresh = SceneRenderer::Create(error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(DifferingPixels(fresh->RenderToImage(scene, kWidth, kHeight), hidden), 0);
  EXPECT_NE(PixelAt(hidden, cam, {-1.35f + 0.3f * 3, 0.25f + 0.3f * 2, -0.15f}),
            PixelAt(moved, cam, {-1.35f + 0.3f * 3, 0.25f + 0.3f * 2, -0.15f}));
}

// A trail's ribbon goes to the GPU as two corners per point, its quads sharing them.
TEST_F(VoxelBatchDrawing, ATrailSendsTwoCornersPerPoint) {
  Scene scene;
  AddCamera(scene);
  GameObject& tip = scene.CreateGameObject("Tip");
  TrailRenderer& trail = tip.AddComponent<TrailRenderer>();
  trail.minVertexDistance = 0.1f;
  trail.lifetime = 10;
  trail.startWidth = 0.3f;
  for (int i = 0; i <= 10; ++i) {
    tip.transform().SetPosition({-1.0f + 0.2f * static_cast<float>(i), 1, 0});
    scene.time().BeginFrame(0.02f);
    while (scene.time().NextFixedStep()) scene.time().EndFixedStep();
    scene.RunUpdate();
    scene.RunLateUpdate();
    scene.time().EndFrame();
  }
  const auto points = static_cast<int>(trail.points().size());
  ASSERT_GE(points, 10);
  Image img = Render(scene);
  EXPECT_EQ(renderer().stats().dynamicVertexBytes, points * 2 * 9 * 4 + (points - 1) * 6 * 2);
  EXPECT_EQ(renderer().stats().triangles, (points - 1) * 2);
  int lit = 0;
  for (int x = 0; x < kWidth; ++x) lit += Brightness(img.At(x, kHeight / 2)) > 0.1f ? 1 : 0;
  EXPECT_GT(lit, 20);
}

}  // namespace
}  // namespace engine::test
