/*
 * Turns resource paths into files below the root, and those files into text, parsed JSON, object
 * trees or filled records. Loads find their file through Resolve; JSON passes through the document
 * cache in LoadJson and then goes to a TemplateBuilder or to ReadRecordFields. A failed load ends
 * in Report, which logs the message and keeps it for lastError(). Set the root before loading,
 * because the caches are keyed by resource path alone.
 */
#include "engine/assets/Assets.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Assets::Assets(Scene& scene) : SceneSystem(scene) {}
Assets::~Assets() = default;

// The result is always false, so bool callers can return it directly. A later success does not
// clear lastError_, so read it only after a failure.
bool Assets::Report(const std::string& error) {
  lastError_ = error;
  Log::Error("[Assets] " + error);
  return false;
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view resourcePath, std::string_view extension) const {
  std::filesystem::path rel(resourcePath);
  // Joining an absolute path would discard root_ altogether, so it is refused before the join.
  if (resourcePath.empty() || rel.is_absolute()) return std::nullopt;
  // Any ".." part is refused, even in "a/../b", which would stay below the root.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  // A path the system cannot look up (a name too long for it, say) is simply not there.
  auto isFile = [](const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
  };
  std::filesystem::path exact = root_ / rel;
  if (rel.has_extension() && isFile(exact)) return exact;
  // "Levels/A" becomes "Levels/A.json" even when a bare file "Levels/A" exists; the bare file is
  // only the last resort. A dot in the name does no harm: "Dusk.v2" without such a file still
  // reaches "Dusk.v2.json".
  std::filesystem::path withExt = root_ / (std::string(resourcePath) + std::string(extension));
  if (isFile(withExt)) return withExt;
  if (isFile(exact)) return exact;
  return std::nullopt;
}

// A miss here logs nothing and leaves lastError_ alone, unlike the loads.
bool Assets::Exists(std::string_view resourcePath, std::string_view extension) const {
  return Resolve(resourcePath, extension).has_value();
}

std::optional<std::string> Assets::LoadText(std::string_view resourcePath, std::string_view extension) {
  auto file = Resolve(resourcePath, extension);
  if (!file) {
    Report("resource '" + std::string(resourcePath) + "' not found below " + root_.string());
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Report("cannot read " + file->string());
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Only successes are cached, so a missing or malformed file is read and reported again on each
// call. The key is the path as given: "A" and "A.json" make two entries for one file.
std::shared_ptr<const Json> Assets::LoadJson(std::string_view resourcePath) {
  std::string key(resourcePath);
  if (auto it = jsonCache_.find(key); it != jsonCache_.end()) return it->second;
  auto text = LoadText(resourcePath, ".json");
  if (!text) return nullptr;
  std::string error;
  std::optional<Json> parsed = ParseJson<Json>(*text, error, JsonComments::Allowed);
  if (!parsed) {
    Report(FileName(resourcePath, ".json") + ": malformed JSON: " + error);
    return nullptr;
  }
  auto doc = std::make_shared<const Json>(std::move(*parsed));
  jsonCache_[key] = doc;
  return doc;
}

GameObject* Assets::InstantiateDocument(const Json& doc, const std::string& sourceName, Transform* parent) {
  TemplateBuilder builder(*this, scene());
  std::string error;
  GameObject* obj = builder.Build(doc, sourceName, parent, error);
  if (!obj) Report(error);
  return obj;
}

// Falls back to the path as given when no file is found, so an error still has a name to show.
std::string Assets::FileName(std::string_view resourcePath, std::string_view extension) const {
  auto file = Resolve(resourcePath, extension);
  return file ? std::filesystem::relative(*file, root_).generic_string() : std::string(resourcePath);
}

GameObject* Assets::Instantiate(std::string_view resourcePath, Transform* parent) {
  // This share keeps the document alive through the build even if the cache lets go of it
  // meanwhile.
  auto doc = LoadJson(resourcePath);
  if (!doc) return nullptr;
  return InstantiateDocument(*doc, FileName(resourcePath, ".json"), parent);
}

GameObject* Assets::InstantiateFromText(std::string_view jsonText, std::string_view sourceName, Transform* parent) {
  std::string error;
  std::optional<Json> doc = ParseJson<Json>(jsonText, error, JsonComments::Allowed);
  if (!doc) {
    Report(std::string(sourceName) + ": malformed JSON: " + error);
    return nullptr;
  }
  return InstantiateDocument(*doc, std::string(sourceName), parent);
}

// The record is filled in place, so a failure can leave the fields before the fault already
// written. LoadData reads into a fresh object and drops it in that case.
bool Assets::ReadData(std::string_view resourcePath, std::type_index type, void* record) {
  const TypeInfo* info = TypeRegistry::Global().Find(type);
  if (!info) return Report(std::string(resourcePath) + ": record type not registered: " + type.name());
  auto doc = LoadJson(resourcePath);
  if (!doc) return false;
  ReadContext ctx{FileName(resourcePath, ".json")};
  ctx.assets = this;
  if (!ReadRecordFields(*info, record, *doc, ctx)) return Report(ctx.error());
  return true;
}

// Nothing is cached here; the caller owns the record and sees any fields written before a failure.
bool Assets::ReadRecordFromText(std::string_view jsonText, std::string_view sourceName, std::type_index type, void* record) {
  const TypeInfo* info = TypeRegistry::Global().Find(type);
  if (!info) return Report(std::string(sourceName) + ": record type not registered: " + type.name());
  std::string error;
  std::optional<Json> doc = ParseJson<Json>(jsonText, error, JsonComments::Allowed);
  if (!doc) return Report(std::string(sourceName) + ": malformed JSON: " + error);
  ReadContext ctx{std::string(sourceName)};
  ctx.assets = this;
  if (!ReadRecordFields(*info, record, *doc, ctx)) return Report(ctx.error());
  return true;
}

namespace {
// One resolver serves all Assets instances, which is why it is handed the scene on each call.
std::function<int(Scene&, std::string_view)>& LayerResolver() {
  static std::function<int(Scene&, std::string_view)> resolver;
  return resolver;
}
}  // namespace

void Assets::SetLayerResolver(std::function<int(Scene&, std::string_view)> resolver) { LayerResolver() = std::move(resolver); }

std::optional<int> Assets::ResolveLayer(std::string_view name) const {
  // Answered before the resolver is asked, so content using only this name loads with none
  // installed.
  if (name == "Default") return 0;
  if (!LayerResolver()) return std::nullopt;
  int layer = LayerResolver()(scene(), name);
  if (layer < 0) return std::nullopt;
  return layer;
}

int Assets::UnloadUnusedAssets() {
  int released = 0;
  // A count of 1 means the cache holds the only share. LoadData also leaves its JSON document in
  // jsonCache_, so one unused data asset can count as 2.
  released += static_cast<int>(std::erase_if(jsonCache_, [](const auto& entry) { return entry.second.use_count() == 1; }));
  released += static_cast<int>(std::erase_if(dataCache_, [](const auto& entry) { return entry.second.data.use_count() == 1; }));
  return released;
}

}  // namespace engine
