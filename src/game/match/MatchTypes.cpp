#include "game/match/MatchTypes.h"

#include "engine/assets/FieldCodec.h"
#include "game/match/SampleLevel.h"

namespace Game {

void RegisterMatchTypes() { engine::RegisterType<SampleLevel>("Game::SampleLevel"); }

}  // namespace Game
