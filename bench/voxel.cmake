crumble_bench(bench_voxel DEPS voxel_bake_core)
