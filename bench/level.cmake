# The game's own start and its level loads, headless: every game library and the content types.
crumble_bench(bench_level DEPS ${CRUMBLE_APP_LIBRARIES})
target_sources(bench_level PRIVATE ${PROJECT_SOURCE_DIR}/src/app/ContentTypes.cpp)
