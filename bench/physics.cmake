# The plain-Bullet half of the benchmark talks to Bullet directly, as a yardstick for the module.
crumble_bench(bench_physics DEPS engine_physics PkgConfig::BULLET)
