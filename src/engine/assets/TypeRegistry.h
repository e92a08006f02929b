#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
class ReadContext;

// One authored field of a component or record type.
struct FieldInfo {
  std::string name;
  // Reads the JSON value into the field of `object`; on failure records the error in `ctx`.
  std::function<bool(void* object, const nlohmann::ordered_json& value, ReadContext& ctx)> read;
};

// What the content loader knows of a type: its authored fields, and for components how to add
// one to an object. Defaults are the type's own member initialisers, so content only states
// what differs.
struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::vector<FieldInfo> fields;
  std::function<Component&(GameObject&)> addComponent;  // empty for plain records
  std::function<void*(Component*)> fromComponent;       // the component as this type's fields' base
  // For records kept in lists: the field whose value tells one entry from the others, so that a
  // template can patch an inherited list entry by key (empty name when the type has none).
  std::string keyField;
  std::function<bool(const void* a, const void* b)> sameKey;
  // Operations without arguments that authored events may call, by name.
  std::vector<std::pair<std::string, std::function<void(void*)>>> methods;
  const FieldInfo* FindField(std::string_view field) const;
  const std::function<void(void*)>* FindMethod(std::string_view name) const;
};

// Process-wide table of the types content may name. Filled once at start-up by each library's
// registration function; registering a type again is ignored.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // Returns the entry to fill, or nullptr when the type is registered already.
  TypeInfo* Add(std::string name, std::type_index type);

  // Enumerations read by name or by number.
  void AddEnum(std::type_index type, std::vector<std::pair<std::string, long long>> names);
  const std::vector<std::pair<std::string, long long>>* FindEnum(std::type_index type) const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, long long>>> enums_;
};

}  // namespace engine
