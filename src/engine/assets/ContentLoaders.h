#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"

namespace engine {

// How the content check reads the files below the resource root that are not templates
// (templates are recognised by their keys and built). The module that loads a kind of file
// registers it once, beside its content types, by one of:
//   - the resource path its files start with: a folder ("LevelList") or one file
//     ("Participants/Colorings/CharacterColoringPresets"); the longest match wins;
//   - the "format" its JSON documents declare ("CrumbleduelVoxelBody");
//   - its file extension (".wav").
// A check loads the file the way the game does and returns "" or the first error, naming the
// file and the field; errors the loader logs while it runs count too.
class ContentLoaders {
 public:
  using Check = std::function<std::string(Assets& assets, const std::string& resourcePath)>;
  struct Loader {
    std::string kind;   // what the files are, for the check's summary ("sound clip")
    std::string match;  // path prefix, format name or extension
    Check check;        // empty: the files are not game content (documentation, sources)
  };

  static ContentLoaders& Global();

  void AddPath(std::string kind, std::string resourcePathPrefix, Check check);
  void AddFormat(std::string kind, std::string format, Check check);
  void AddExtension(std::string kind, std::string extension, Check check);
  // A folder or file of data assets of a registered record type, loaded as the game loads them.
  template <class T>
  void AddDataAssets(std::string kind, std::string resourcePathPrefix) {
    AddPath(std::move(kind), std::move(resourcePathPrefix), [](Assets& assets, const std::string& path) {
      return assets.LoadData<T>(path) ? std::string() : assets.lastError();
    });
  }

  // The loader of a file by its resource path with extension ("Skies/Dusk.json"), by the format
  // its JSON declares, or by its extension (".wav"); nullptr when none is registered.
  const Loader* ForPath(std::string_view resourcePath) const;
  const Loader* ForFormat(std::string_view format) const;
  const Loader* ForExtension(std::string_view extension) const;

 private:
  static void Put(std::vector<Loader>& list, Loader loader);
  std::vector<Loader> paths_, formats_, extensions_;
};

}  // namespace engine
