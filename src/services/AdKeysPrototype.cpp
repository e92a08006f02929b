/*
 * Loads the game's advertisement and attribution keys from a JSON settings file and checks each
 * one before storing it. Register hands AdKeys a factory; Instantiate then runs the constructor,
 * which fetches the text from the scene's content and passes it to ReadFromText. The getters read
 * the array filled there, so a key that was absent or rejected comes back as a present but empty
 * string, which HasValue treats as no value.
 */
#include "services/AdKeysPrototype.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Orvane::HyperCasual {
namespace {

// Indexed by Key, so the order must match the enum exactly; a swapped pair would store values
// under the wrong key. The strings are also the property names looked up in the JSON.
constexpr const char* kNames[] = {"MediationSdkKey",
                                  "InterstitialAdUnitId",
                                  "RewardedAdUnitId",
                                  "BannerAdUnitId",
                                  "AttributionAppToken",
                                  "AttributionEngagementEventToken",
                                  "AttributionGenericEventToken",
                                  "AttributionLevelEndEventToken",
                                  "AttributionLevelLoopEventToken",
                                  "AttributionLevelStartEventToken",
                                  "AttributionSessionStartEventToken"};

template <class Pred>
bool All(const std::string& s, std::size_t length, Pred pred) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

}  // namespace

// kKeyCount is no key and yields "?", which keeps the index inside the table.
const char* AdKeysPrototype::KeyName(Key key) { return key < kKeyCount ? kNames[key] : "?"; }

bool AdKeysPrototype::IsWellFormed(Key key, const std::string& v) {
  auto lowerAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  auto lowerHex = [](char c) { return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9'); };
  auto sdkChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  switch (key) {
    case kMediationSdkKey: return All(v, 86, sdkChar);
    case kAttributionAppToken: return All(v, 12, lowerAlnum);
    case kInterstitialAdUnitId:
    case kRewardedAdUnitId:
    case kBannerAdUnitId: return All(v, 16, lowerHex);
    // Event tokens have no fixed form, so any text passes.
    default: return true;
  }
}

AdKeysPrototype::AdKeysPrototype(engine::Scene* scene) {
  engine::Assets* assets = scene ? scene->GetSystem<engine::Assets>() : nullptr;
  if (!assets) {
    engine::Log::Error(std::string("[AdKeysPrototype] no content to read ") + kResourcePath + " from; keys stay empty");
    return;
  }
  std::optional<std::string> text = assets->LoadText(kResourcePath, ".json");
  if (!text) {
    engine::Log::Error(std::string("[AdKeysPrototype] missing key settings ") + kResourcePath);
    return;
  }
  ReadFromText(*text, kResourcePath);
}

// Handles each key on its own: an ad unit id of 15 digits is logged and skipped, the remaining
// keys are still read, and the result is false. A skipped key keeps whatever value it had before
// the call.
bool AdKeysPrototype::ReadFromText(const std::string& text, const std::string& sourceName) {
  std::string why;
  std::optional<nlohmann::json> parsed = engine::ParseJson(text, why);
  if (!parsed || !parsed->is_object()) {
    // The parser's reason is added only when parsing failed; valid JSON of another kind, such as
    // an array, has none.
    engine::Log::Error("[AdKeysPrototype] " + sourceName + ": not a JSON object" + (parsed ? "" : " (" + why + ")"));
    return false;
  }
  const nlohmann::json& doc = *parsed;
  bool ok = true;
  for (int k = 0; k < kKeyCount; ++k) {
    auto it = doc.find(kNames[k]);
    // A key may be left out; that is neither logged nor counted as a failure.
    if (it == doc.end()) continue;
    if (!it->is_string()) {
      engine::Log::Error("[AdKeysPrototype] " + sourceName + ": " + kNames[k] + " must be text");
      ok = false;
      continue;
    }
    std::string v = it->get<std::string>();
    // Empty text skips the form check, so a key can be listed without a value.
    if (!v.empty() && !IsWellFormed(static_cast<Key>(k), v)) {
      // Names the key but not its value, which keeps the value out of the log.
      engine::Log::Error("[AdKeysPrototype] " + sourceName + ": " + kNames[k] + " is not of the expected form");
      ok = false;
      continue;
    }
    values_[k] = std::move(v);
  }
  return ok;
}

// Has to run before AdKeys::Instantiate, and counts only if no other class was registered earlier.
// The file is read when the factory runs, not here.
void AdKeysPrototype::Register() {
  AdKeys::RegisterDerived("Orvane::HyperCasual::AdKeysPrototype",
                          [](engine::Scene* scene) { return std::make_unique<AdKeysPrototype>(scene); });
}

}  // namespace Orvane::HyperCasual
