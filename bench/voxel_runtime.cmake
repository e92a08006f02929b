crumble_bench(bench_voxel_runtime DEPS voxel engine_app)
