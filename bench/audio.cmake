crumble_bench(bench_audio DEPS engine_audio)
