// Costs of the engine core's hot paths: world transforms, events and sequence resumption.
#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
