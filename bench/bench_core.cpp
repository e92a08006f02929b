// Costs of the engine core's hot paths: world transforms, events, sequence resumption, template
// instantiation and one frame of the empty game loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/sequence/SequenceWaits.h"

namespace {

using namespace engine;

// 100 roots, each with 9 children of 10 children: 10,000 objects, three levels deep, about the
// shape of a level full of fighters and props. Every root moves, then every world position is
// read, which recomputes each world matrix once.
void BM_WorldTransformsAfterMovingRoots(benchmark::State& state) {
  Scene scene;
  std::vector<Transform*> roots, all;
  for (int r = 0; r < 100; ++r) {
    Transform& root = scene.CreateGameObject("Root").transform();
    roots.push_back(&root);
    all.push_back(&root);
    for (int c = 0; c < 9; ++c) {
      Transform& child = scene.CreateGameObject("Child", &root).transform();
      child.SetLocalPosition({1.0f, 0.5f * c, 0.0f});
      child.SetLocalEulerAngles({0.0f, 10.0f * c, 0.0f});
      all.push_back(&child);
      for (int g = 0; g < 10; ++g) {
        Transform& grandchild = scene.CreateGameObject("Grandchild", &child).transform();
        grandchild.SetLocalPosition({0.1f * g, 0.2f, 0.0f});
        all.push_back(&grandchild);
      }
    }
  }
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.01f;
    for (Transform* root : roots) root->SetLocalPosition({x, 0.0f, 0.0f});
    float sum = 0.0f;
    for (Transform* t : all) sum += t->position().x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}
BENCHMARK(BM_WorldTransformsAfterMovingRoots)->Unit(benchmark::kMicrosecond);

// One dispatch to N handlers.
void BM_EventDispatch(benchmark::State& state) {
  Event<int, float> event;
  int calls = 0;
  for (int i = 0; i < state.range(0); ++i) event.Subscribe([&calls](int a, float b) { calls += a + static_cast<int>(b); });
  for (auto _ : state) {
    event.Invoke(1, 0.0f);
    benchmark::DoNotOptimize(calls);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventDispatch)->Arg(1)->Arg(10)->Arg(100);

Sequence EveryFrame(int& counter) {
  for (;;) {
    ++counter;
    co_await NextFrame{};
  }
}

Sequence Step(int& counter) {
  ++counter;
  co_await NextFrame{};
}

Sequence EveryFrameThroughAChild(int& counter) {
  for (;;) co_await Step(counter);
}

Sequence WaitingLong(int& counter) {
  for (;;) {
    ++counter;
    co_await WaitSeconds{1000.0f};
  }
}

// 1,000 running sequences, one frame's resume pass. Arg 0: each resumes every frame; 1: each
// resumes every frame inside a child it awaits (a child made and released per frame); 2: each
// waits on a long timer (the pass only counts time down).
void BM_SequenceResumePass(benchmark::State& state) {
  Scene scene;
  GameObject& owner = scene.CreateGameObject("Owner");
  int counter = 0;
  for (int i = 0; i < 1000; ++i) {
    switch (state.range(0)) {
      case 0: StartSequence(owner, EveryFrame(counter)); break;
      case 1: StartSequence(owner, EveryFrameThroughAChild(counter)); break;
      default: StartSequence(owner, WaitingLong(counter)); break;
    }
  }
  SequenceRunner& runner = *scene.GetSystem<SequenceRunner>();
  for (auto _ : state) {
    scene.time().BeginFrame(1.0f / 60.0f);
    runner.AfterUpdate();
    scene.time().EndFrame();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SequenceResumePass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

struct BenchMover : Component {
  float _speed = 1.0f;
  Vector3 _axis = Vector3::up();
  Ref<GameObject> _target;
};

// A template of 2,500 objects: a root with 49 limbs of 50 parts each, every part with a
// component that has three authored fields and a reference, the shape of a voxel body.
std::string LargeTemplate() {
  // Built with appends only: g++ 12 at -O3 warns falsely on chained string additions.
  std::string t = R"({"name": "Body", "children": [)";
  for (int limb = 0; limb < 49; ++limb) {
    std::string name = "Limb";
    name.append(std::to_string(limb));
    if (limb) t.append(",");
    t.append(R"({"name": ")").append(name).append(R"(", "position": [0, 1, 0], "children": [)");
    for (int part = 0; part < 50; ++part) {
      if (part) t.append(",");
      t.append(R"({"name": "P)").append(std::to_string(part));
      t.append(R"(", "position": [0.05, 0, 0], "tag": "VoxelParts", "components": [{"type": "Bench::Mover",)");
      t.append(R"( "fields": {"_speed": 2.5, "_axis": [1, 0, 0], "_target": {"ref": ")").append(name).append(R"("}}}]})");
    }
    t.append("]}");
  }
  t.append("]}");
  return t;
}

void BM_InstantiateTemplate2500(benchmark::State& state) {
  RegisterType<BenchMover>("Bench::Mover")
      .Field("_speed", &BenchMover::_speed)
      .Field("_axis", &BenchMover::_axis)
      .Field("_target", &BenchMover::_target);
  auto root = std::filesystem::temp_directory_path() / ("crumble-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  std::ofstream(root / "Body.json") << LargeTemplate();
  Scene scene;
  Assets& assets = scene.EnsureSystem<Assets>();
  assets.SetRoot(root);
  std::size_t objects = 0;
  for (auto _ : state) {
    GameObject* body = assets.Instantiate("Body");
    if (!body) {
      state.SkipWithError(assets.lastError().c_str());
      break;
    }
    state.PauseTiming();
    objects = scene.objectCount();
    scene.DestroyImmediate(*body);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InstantiateTemplate2500)->Unit(benchmark::kMillisecond);

// One 60 Hz frame of the frame loop over an empty scene: input, physics-step bookkeeping,
// the three component phases, sequences.
void BM_EmptyGameLoopFrame(benchmark::State& state) {
  Scene scene;
  scene.EnsureSystem<SequenceRunner>();
  FrameLoop loop(scene);
  for (auto _ : state) loop.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyGameLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
