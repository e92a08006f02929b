# The duel as the game runs it: the scene code of the duel sandbox, the content types and every
# game library, rendered offscreen.
crumble_bench(bench_match DEPS ${CRUMBLE_APP_LIBRARIES})
target_sources(bench_match PRIVATE ${CRUMBLE_DUEL_SOURCES})
