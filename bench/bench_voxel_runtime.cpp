// Costs of the voxel bodies at play: hits on a baked fighter, its death burst, one physics step
// of the limb-cut sweep over four fighters, and making a fighter body from its baked file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/VoxelBodyLibrary.h"
#include "voxel/mesh/VoxelBodyFile.h"

namespace {

using namespace engine;
using namespace MeshVoxelization;

// The baked fighter, read from disk once for the whole program.
const VoxelBodyData& HumanoidData() {
  static const VoxelBodyData data = [] {
    auto result = VoxelBodyFile::LoadByName(CRUMBLE_CONTENT_DIR, "Humanoid");
    if (!result.Body) Log::Error("[bench_voxel_runtime] " + result.Error);
    return result.Body ? *result.Body : VoxelBodyData{};
  }();
  return data;
}

std::unique_ptr<Scene> MakeScene() {
  auto scene = std::make_unique<Scene>();
  scene->EnsureSystem<Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  scene->EnsureSystem<VoxelBodyLibrary>().Add("Humanoid", HumanoidData());
  return scene;
}

DestructibleVoxelSkinnedMesh* MakeFighter(Scene& scene, Vector3 position) {
  GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(scene, "Humanoid");
  if (!obj) return nullptr;
  obj->transform().SetPosition(position);
  auto* mesh = obj->GetComponent<DestructibleVoxelSkinnedMesh>();
  mesh->Initialize(nullptr, nullptr, nullptr);
  return mesh;
}

// 1,000 weapon-sized records (10 points, a push) spread over the fighter's parts in turn: the
// damage path with its damage view, without breaking anything.
void BM_ApplyThousandDamageRecords(benchmark::State& state) {
  auto scene = MakeScene();
  DestructibleVoxelSkinnedMesh* mesh = MakeFighter(*scene, {});
  if (!mesh) {
    state.SkipWithError("no Humanoid");
    return;
  }
  std::vector<DestructibleVoxelParts*> parts;
  for (const auto& p : mesh->VoxelParts()) parts.push_back(p.Get());
  DamageData hit;
  hit.Damage = 10.0f;
  hit.Force = Vector3(0, 0, 5);
  std::size_t cursor = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Fresh hit points each round so nothing ever breaks.
    for (DestructibleVoxelParts* p : parts) p->ApplyDamage(-1000.0f);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      parts[cursor]->ApplyDamage(hit);
      cursor = (cursor + 1) % parts.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ApplyThousandDamageRecords)->Unit(benchmark::kMicrosecond);

// Death of a whole fighter: its pushes drawn, the first share of its parts broken off.
void BM_DeathBurstOfAFighter(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = MakeScene();
    DestructibleVoxelSkinnedMesh* mesh = MakeFighter(*scene, {});
    state.ResumeTiming();
    mesh->Dead();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeathBurstOfAFighter)->Unit(benchmark::kMillisecond)->Iterations(30);

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The frames of a whole fighter's burst, one 0.02 s step each: the frame of the death, the
// frames that release the rest of its parts and the one after the last share, whose step
// builds the last debris bodies. Each iteration's time is the worst of these frames (main
// thread CPU); `frames` says how many there were.
void BM_DeathBurstWorstFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    auto scene = MakeScene();
    DestructibleVoxelSkinnedMesh* mesh = MakeFighter(*scene, {});
    FrameLoop loop(*scene);
    loop.RunFrame(Time::kFixedDeltaTime);
    double worst = 0.0;
    frames = 0;
    bool lastShare = false;
    for (bool dead = false; !lastShare; ++frames) {
      lastShare = dead && !mesh->IsBursting();
      const double t0 = ThreadMs();
      if (!dead) mesh->Dead();
      dead = true;
      loop.RunFrame(Time::kFixedDeltaTime);
      worst = std::max(worst, ThreadMs() - t0);
    }
    state.SetIterationTime(worst / 1e3);
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_DeathBurstWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// One physics step of the limb-cut sweep of four fighters with a few cut lines in them.
void BM_LimbCutSweepFourFighters(benchmark::State& state) {
  auto scene = MakeScene();
  std::vector<DestructibleVoxelSkinnedMesh*> fighters;
  for (int i = 0; i < 4; ++i) fighters.push_back(MakeFighter(*scene, Vector3(2.0f * static_cast<float>(i), 0, 0)));
  for (auto* f : fighters) {
    if (!f) {
      state.SkipWithError("no Humanoid");
      return;
    }
    // Scattered losses, so some same-line scans run to the end.
    for (std::size_t i = 0; i < f->VoxelParts().size(); i += 9) f->VoxelParts()[i]->Destruct(nullptr);
  }
  for (auto _ : state)
    for (auto* f : fighters) f->CheckSameLineParts();
}
BENCHMARK(BM_LimbCutSweepFourFighters)->Unit(benchmark::kMicrosecond);

// Making the fighter body from its baked data (already read from disk): objects, colliders, part
// components, lists and the batch.
void BM_InstantiateHumanoid(benchmark::State& state) {
  auto scene = MakeScene();
  for (auto _ : state) {
    GameObject* obj = DestructibleVoxelMesh::InstantiateMesh(*scene, "Humanoid");
    state.PauseTiming();
    if (obj) scene->DestroyImmediate(*obj);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateHumanoid)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same plus the body's initialisation: bones, parts, their trails, timers and subscriptions.
void BM_InstantiateAndInitializeHumanoid(benchmark::State& state) {
  auto scene = MakeScene();
  for (auto _ : state) {
    DestructibleVoxelSkinnedMesh* mesh = MakeFighter(*scene, {});
    state.PauseTiming();
    if (mesh) scene->DestroyImmediate(mesh->gameObject());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateAndInitializeHumanoid)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
