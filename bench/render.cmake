crumble_bench(bench_render DEPS engine_render engine_anim engine_app engine_input engine_device engine_ui)
# The benchmark measures the showcase scene itself, so it builds the sandbox's scene code too.
target_sources(bench_render PRIVATE ${PROJECT_SOURCE_DIR}/src/app/sandboxes/ShowcaseScene.cpp)
