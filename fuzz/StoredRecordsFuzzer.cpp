// Stored progress and the framework record, as read at every start: any text either reads or is
// refused saying why, and what reads writes back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/JsonRecord.h"
#include "game/flow/SaveDataModel.h"
#include "services/SystemService.h"

namespace {

template <class Record>
void RoundTrip(std::string_view text) {
  Record record{};
  std::string error;
  if (!engine::JsonRecord::Read(text, record, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  const std::string written = engine::JsonRecord::Write(record);
  Record again{};
  if (!engine::JsonRecord::Read(written, again, error)) std::abort();
  if (engine::JsonRecord::Write(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<Game::SaveDataModel>(text);
  std::string error;
  using Framework = Orvane::HyperCasual::SystemService::SaveData;
  if (auto record = Framework::FromJson(std::string(text), error)) {
    const std::string written = record->ToJson();
    auto again = Framework::FromJson(written, error);
    if (!again || again->ToJson() != written) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
