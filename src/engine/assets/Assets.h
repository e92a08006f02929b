#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/SceneSystem.h"

namespace engine {

class GameObject;
class Transform;

// Content below the resource root: templates (trees of objects with components and authored
// fields), data assets (registered record types) and text, all addressed by resource path
// ("Levels/Level_001", "Participants/Enemy"). Failures return nothing and log one error line
// naming the file and the field; lastError() keeps it.
//
// Template format (JSON):
//   { "name": "Enemy", "tag": "Untagged", "layer": "Default", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "Game::Foo", "enabled": true, "fields": { "_speed": 2 } } ],
//     "children": [ { ... }, { "template": "Participants/FighterBody", "name": "Body",
//                             "overrides": { "Ragdoll/Hips": { "position": [0, 1, 0] } } } ] }
// A node with "template" instantiates that template and then applies its own keys to the copy:
// name/tag/layer/active/transform, components (fields merge into a component of the same type,
// others are added), extra children, and "overrides" patches for objects inside the copy by path.
// Object references in fields are {"ref": "path/inside/template"}; they resolve after the whole
// instance exists and before anything in it wakes up. Event fields (a button's "onPointerDown")
// list the calls they make: [{"target": {"ref": "."}, "method": "OnPointerDownMutedToggleButton"}],
// each a method that the target's component type registered (TypeBuilder::Method).
// Fields that name other resources (a weapon template, an arm swing, a baked body, a picture) are
// read with the file they name: a path that names nothing fails the template, with the file and
// the field, rather than leaving the object without it.
// Layers ("layer" and layer fields) are names from the layer table (Physics/Layers.json) or
// numbers 0..31.
// Fields merge: a copy's fields overwrite the inherited ones and leave the rest. A list field
// given as an array replaces the inherited list; given as an object it patches the inherited list
// entry by entry, for records that have a key field (IK goals by "AvatorIKGoal", weapons by
// "WeaponAnchorType"): a key names the entry and its object the fields to change, a key the list
// lacks adds an entry at the end, and null removes the entry:
//   "_ikControlInfos": { "LeftHand": { "RotationWeight": 1 }, "LeftFoot": null }
class Assets : public SceneSystem {
 public:
  explicit Assets(Scene& scene);
  ~Assets() override;

  void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }

  // The file a resource path names: "<root>/<path>" or "<root>/<path><extension>". Paths that
  // would leave the root are refused.
  std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension = ".json") const;
  bool Exists(std::string_view resourcePath, std::string_view extension = ".json") const;

  GameObject* Instantiate(std::string_view resourcePath, Transform* parent = nullptr);
  // Instantiates a template given as JSON text (tools and tests); `sourceName` names it in errors.
  GameObject* InstantiateFromText(std::string_view jsonText, std::string_view sourceName, Transform* parent = nullptr);

  // A data asset read into a registered record type; cached per path.
  template <class T>
  std::shared_ptr<const T> LoadData(std::string_view resourcePath) {
    auto key = std::string(resourcePath);
    if (auto it = dataCache_.find(key); it != dataCache_.end() && it->second.type == std::type_index(typeid(T)))
      return std::static_pointer_cast<const T>(it->second.data);
    auto data = std::make_shared<T>();
    if (!ReadData(resourcePath, std::type_index(typeid(T)), data.get())) return nullptr;
    dataCache_[key] = {std::type_index(typeid(T)), data};
    return data;
  }
  // Reads a JSON object into an existing registered record (used for records kept inside other
  // files, and by tests).
  bool ReadRecordFromText(std::string_view jsonText, std::string_view sourceName, std::type_index type, void* record);

  std::optional<std::string> LoadText(std::string_view resourcePath, std::string_view extension = ".txt");
  // A parsed JSON document (ordered), for loaders of other modules; nullptr on failure.
  std::shared_ptr<const nlohmann::ordered_json> LoadJson(std::string_view resourcePath);

  // Lets go of cached documents and data assets that nothing outside the cache holds any more;
  // the next load reads them again. Returns how many were released.
  int UnloadUnusedAssets();
  // Cached documents and data assets, for tools and tests.
  std::size_t CachedCount() const { return jsonCache_.size() + dataCache_.size(); }

  const std::string& lastError() const { return lastError_; }

  // How layer names in content ("layer": "Weapon", a layer field "VoxelParts") become numbers:
  // installed once, with the content types, by whoever owns the layer table; it answers for the
  // scene the content is read into (-1 for a name the table lacks).
  static void SetLayerResolver(std::function<int(Scene&, std::string_view)> resolver);
  std::optional<int> ResolveLayer(std::string_view name) const;

 private:
  // The file behind a resource path as errors name it ("Levels/Level_001.json").
  std::string FileName(std::string_view resourcePath, std::string_view extension) const;
  bool ReadData(std::string_view resourcePath, std::type_index type, void* record);
  bool Report(const std::string& error);
  GameObject* InstantiateDocument(const nlohmann::ordered_json& doc, const std::string& sourceName, Transform* parent);

  struct CachedData {
    std::type_index type = std::type_index(typeid(void));
    std::shared_ptr<const void> data;
  };
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::ordered_json>> jsonCache_;
  std::unordered_map<std::string, CachedData> dataCache_;
  std::string lastError_;
  friend class TemplateBuilder;
};

}  // namespace engine
