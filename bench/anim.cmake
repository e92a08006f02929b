crumble_bench(bench_anim DEPS engine_anim)
