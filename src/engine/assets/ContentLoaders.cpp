/*
 * Keeps three lists of loaders, matched by path prefix, declared format or file extension. The Add
 * methods all register through Put, which holds one entry per match within a list. The lookups
 * return pointers into these lists, so finish registering before keeping one: a later addition may
 * move the entries.
 */
#include "engine/assets/ContentLoaders.h"

#include <algorithm>

namespace engine {

ContentLoaders& ContentLoaders::Global() {
  static ContentLoaders loaders;
  return loaders;
}

// Registering the same match again replaces the loader, like registering a type twice.
void ContentLoaders::Put(std::vector<Loader>& list, Loader loader) {
  auto same = std::find_if(list.begin(), list.end(), [&](const Loader& l) { return l.match == loader.match; });
  if (same != list.end())
    *same = std::move(loader);
  else
    list.push_back(std::move(loader));
}

void ContentLoaders::AddPath(std::string kind, std::string resourcePathPrefix, Check check) {
  Put(paths_, {std::move(kind), std::move(resourcePathPrefix), std::move(check)});
}

void ContentLoaders::AddFormat(std::string kind, std::string format, Check check) {
  Put(formats_, {std::move(kind), std::move(format), std::move(check)});
}

void ContentLoaders::AddExtension(std::string kind, std::string extension, Check check) {
  Put(extensions_, {std::move(kind), std::move(extension), std::move(check)});
}

const ContentLoaders::Loader* ContentLoaders::ForPath(std::string_view resourcePath) const {
  const Loader* best = nullptr;
  for (const Loader& l : paths_) {
    std::string_view prefix = l.match;
    // The path must be longer than the prefix, since the character after it is inspected below.
    if (resourcePath.size() <= prefix.size() || resourcePath.substr(0, prefix.size()) != prefix) continue;
    // A whole folder ("Skies" for "Skies/Dusk.json") or a whole file name ("Skies/Dusk").
    const char next = resourcePath[prefix.size()];
    // Stops "Skies" from claiming "SkiesOld/Dusk.json", where the next character is "O".
    if (next != '/' && next != '.') continue;
    // With "Skies" and "Skies/Dusk" registered, "Skies/Dusk.json" goes to the second, whatever the
    // order of registration.
    if (!best || prefix.size() > best->match.size()) best = &l;
  }
  return best;
}

const ContentLoaders::Loader* ContentLoaders::ForFormat(std::string_view format) const {
  for (const Loader& l : formats_)
    if (l.match == format) return &l;
  return nullptr;
}

const ContentLoaders::Loader* ContentLoaders::ForExtension(std::string_view extension) const {
  for (const Loader& l : extensions_)
    if (l.match == extension) return &l;
  return nullptr;
}

}  // namespace engine
