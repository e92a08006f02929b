# The duel's physics step through the module, and a plain-Bullet copy of the same worlds beside
# it: the duel sandbox's scene code, the content types and every game library, plus Bullet.
crumble_bench(bench_physics DEPS ${CRUMBLE_APP_LIBRARIES} PkgConfig::BULLET)
target_sources(bench_physics PRIVATE ${CRUMBLE_DUEL_SOURCES})
