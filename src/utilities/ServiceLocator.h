#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Object.h"
#include "utilities/SingletonComponent.h"

namespace Utilities {

// Process-wide registry from a type to one shared object. The key is always the type argument,
// never the object's run-time type. Scene objects are held by handle (they resolve to nothing
// once destroyed); plain objects are held by shared ownership, so nothing registered dangles.
class ServiceLocator : public SingletonComponent<ServiceLocator> {
 public:
  template <class T>
    requires std::is_base_of_v<engine::Object, T>
  static void Register(T* obj, bool allowOverride = false) {
    Entry e;
    e.object = obj;
    if (obj) e.life = obj->LifeToken();
    Add(std::type_index(typeid(T)), std::move(e), allowOverride);
  }

  template <class T>
  static void Register(std::shared_ptr<T> obj, bool allowOverride = false) {
    Entry e;
    e.object = obj.get();
    e.owner = std::move(obj);
    Add(std::type_index(typeid(T)), std::move(e), allowOverride);
  }

  template <class T>
  static T* Resolve() {
    const Entry* e = Find(std::type_index(typeid(T)));
    if (!e || (e->life && !e->life->alive)) return nullptr;
    return static_cast<T*>(e->object);
  }

  template <class T>
  static void Remove() {
    RemoveKey(std::type_index(typeid(T)));
  }

  static void Clear();

 private:
  struct Entry {
    void* object = nullptr;
    std::shared_ptr<void> owner;
    std::shared_ptr<engine::detail::Life> life;
  };
  static std::unordered_map<std::type_index, Entry>& Storage();
  static void Add(std::type_index key, Entry entry, bool allowOverride);
  static const Entry* Find(std::type_index key);
  static void RemoveKey(std::type_index key);
};

}  // namespace Utilities
