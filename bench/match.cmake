# The duel as the game runs it: the scene code of the duel sandbox, the content types and every
# game library, rendered offscreen.
crumble_bench(bench_match DEPS ${CRUMBLE_APP_LIBRARIES})
target_sources(bench_match PRIVATE
  ${PROJECT_SOURCE_DIR}/src/app/ContentTypes.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sandboxes/ArenaStage.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sandboxes/DuelAutoplayBot.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sandboxes/DuelScene.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sandboxes/FightTactics.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sandboxes/FightTally.cpp)
