#include "engine/assets/ContentCheck.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

bool IsTemplate(const Json& doc) {
  return doc.is_object() && (doc.contains("components") || doc.contains("children") || doc.contains("template"));
}

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {  // editor and system leftovers are nobody's content
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The first fault of one file, or "".
std::string CheckFile(Assets& assets, const std::string& file) {
  const ContentLoaders& loaders = ContentLoaders::Global();
  const std::string extension = std::filesystem::path(file).extension().string();
  const ContentLoaders::Loader* loader = nullptr;
  if (extension == ".json") {
    auto doc = assets.LoadJson(file);
    if (!doc) return assets.lastError();
    if (IsTemplate(*doc)) return assets.Instantiate(file) ? std::string() : assets.lastError();
    if (doc->is_object() && doc->contains("format")) {
      const Json& format = (*doc)["format"];
      loader = format.is_string() ? loaders.ForFormat(format.get<std::string>()) : nullptr;
      if (!loader) return file + ": format: no loader reads this format";
    }
  }
  // Documentation and pictures beside data assets are read by their own loaders.
  if (!loader && extension != ".json") loader = loaders.ForExtension(extension);
  if (!loader) loader = loaders.ForPath(file);
  if (!loader) return file + ": no loader reads this file (the module that loads it registers it with ContentLoaders)";
  std::string error = loader->check ? loader->check(assets, file) : std::string();
  // A loader that names only the full file still gets its line started by the resource path.
  if (!error.empty() && error.find(file) == std::string::npos) error = file + ": " + error;
  return error;
}

// Whether a logged line only repeats the fault already reported (loaders log what they return).
bool Echoes(const std::string& message, const std::string& fault) {
  if (fault.empty()) return false;
  std::string_view text = message;
  if (text.size() > 1 && text[0] == '[')
    if (std::size_t close = text.find("] "); close != std::string_view::npos) text.remove_prefix(close + 2);
  return fault.find(text) != std::string::npos || message.find(fault) != std::string::npos;
}

}  // namespace

ContentCheck::Report ContentCheck::Run(const std::filesystem::path& root) {
  struct Outcome {
    std::string file, fault;
    std::vector<std::string> logged;
  };
  std::vector<Outcome> outcomes;
  std::vector<std::string>* logged = nullptr;
  auto token = Log::OnMessage().Subscribe([&](LogLevel level, const std::string& message) {
    if (level >= LogLevel::Error && logged) logged->push_back(message);
  });
  for (const std::string& file : FilesBelow(root)) {
    Outcome& o = outcomes.emplace_back();
    o.file = file;
    logged = &o.logged;
    // A scene of its own per file: nothing one file builds or caches hides a fault of another.
    Scene scene;
    Assets& assets = scene.EnsureSystem<Assets>();
    assets.SetRoot(root);
    o.fault = CheckFile(assets, file);
  }
  logged = nullptr;
  Log::OnMessage().Unsubscribe(token);

  // Each fault is reported once, by the file it is in: a template built on a broken template
  // fails with it, and a loader that logs a broken file it was handed repeats that file's fault.
  Report report;
  report.files = static_cast<int>(outcomes.size());
  auto reportedElsewhere = [&](const std::string& message) {
    return std::any_of(outcomes.begin(), outcomes.end(), [&](const Outcome& o) { return Echoes(message, o.fault); });
  };
  for (const Outcome& o : outcomes) {
    if (!o.fault.empty() && o.fault.rfind(o.file + ": template: ", 0) != 0) report.errors.push_back(o.fault);
    for (const std::string& message : o.logged)
      if (!reportedElsewhere(message)) report.errors.push_back(o.file + ": " + message);
  }
  // Files are named by their resource paths, as the content names them.
  const std::string folder = root.generic_string(), prefix = (root / "").generic_string();
  for (std::string& line : report.errors) {
    for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
    for (std::size_t at; (at = line.find(folder)) != std::string::npos;) line.replace(at, folder.size(), "the content root");
  }
  return report;
}

}  // namespace engine
