/*
 * Passes the one start-up registration call on to the game's scene builder.
 */
#include "ContentTypes.h"

#include "game/flow/GameSceneBuilder.h"

void RegisterContentTypes() { Game::GameSceneBuilder::RegisterContentTypes(); }
