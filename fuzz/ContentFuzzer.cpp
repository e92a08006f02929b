// Templates and data assets as the content folder holds them: the first byte chooses what the
// rest is read as. Any text instantiates, reads, or is refused with an error; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <typeindex>

#include "ContentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/IKTargetMoveBehaviourAsset.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/SkyboxAsset.h"
#include "game/match/MatchTypes.h"

namespace {

// Reads the text into a value-initialized Record and aborts only when the read fails with
// lastError() empty, so a refusal that gives its reason passes. The record goes in as an untyped
// pointer, so the type_index beside it must name the same type.
template <class Record>
void ReadRecord(engine::Assets& assets, std::string_view text) {
  Record record{};
  if (!assets.ReadRecordFromText(text, "Fuzzed.json", std::type_index(typeid(Record)), &record) && assets.lastError().empty())
    std::abort();
}

}  // namespace

// libFuzzer calls this once before the first input, so the type registrations are not repeated per
// input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
  RegisterContentTypes();
  Game::RegisterFlowTypes();
  Game::RegisterMatchTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no selector, and size - 1 would wrap round to a huge length.
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A new scene for each input keeps one input's objects out of the next.
  engine::Scene scene;
  engine::Assets& assets = scene.EnsureSystem<engine::Assets>();
  assets.SetRoot(CRUMBLE_CONTENT_DIR);
  // The remainder makes every byte value a valid choice: 7 gives 2, the skybox, and 9 gives 4, the
  // default.
  switch (data[0] % 5) {
    case 0: assets.InstantiateFromText(text, "Fuzzed.json", nullptr); break;
    case 1: ReadRecord<Game::LevelListAsset>(assets, text); break;
    case 2: ReadRecord<Game::SkyboxAsset>(assets, text); break;
    case 3: ReadRecord<Game::CharacterColoringPresetAsset>(assets, text); break;
    default: ReadRecord<Game::IKTargetMoveBehaviourAsset>(assets, text); break;
  }
  return 0;
}
