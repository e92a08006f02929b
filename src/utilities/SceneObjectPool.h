#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Utilities {

// A fixed number of copies of one template, spawned once under a root object of their own and
// handed out in rotation. The pool does not know which copies are still busy: a pick re-uses the
// least recently picked one, whatever it is doing.
template <class T>
class SceneObjectPool {
 public:
  // Places one copy of the template under the given parent and returns its T (the engine's
  // template instantiation, bound to the template by the caller).
  using SpawnFunction = std::function<T*(engine::Transform& parent)>;

  SceneObjectPool(engine::Scene& scene, const SpawnFunction& spawnObject, int poolNum, engine::Transform* parent)
      : _poolNum(poolNum) {
    engine::GameObject& root = scene.CreateGameObject("ObjectPool");
    if (parent) root.transform().SetParent(parent, false);
    _rootObj = &root;
    for (int i = 0; i < poolNum; ++i) {
      T* copy = spawnObject ? spawnObject(root.transform()) : nullptr;
      if (copy) _poolObjects.emplace_back(copy);
    }
  }

  // Copies of the template at a resource path. A copy without a T on its root is destroyed and
  // left out, with an error naming the template.
  SceneObjectPool(engine::Scene& scene, const std::string& templatePath, int poolNum, engine::Transform* parent)
      : SceneObjectPool(scene, SpawnFromTemplate(scene, templatePath), poolNum, parent) {}

  const std::vector<engine::Ref<T>>& PoolObjects() const { return _poolObjects; }
  engine::GameObject* RootObj() const { return _rootObj.Get(); }
  int PoolNum() const { return _poolNum; }

  T* PickObject() {
    if (_poolObjects.empty()) return nullptr;
    T* picked = _poolObjects[static_cast<std::size_t>(_currentPickIndex)].Get();
    _currentPickIndex = (_currentPickIndex + 1) % static_cast<int>(_poolObjects.size());
    return picked;
  }

  void DestroyObjects() {
    engine::GameObject* root = _rootObj.Get();
    if (!root) return;
    std::vector<engine::Transform*> children = root->transform().children();
    for (engine::Transform* child : children) root->scene().Destroy(child->gameObject());
  }

  void DestroyPool() {
    if (engine::GameObject* root = _rootObj.Get()) root->scene().Destroy(*root);
  }

 private:
  static SpawnFunction SpawnFromTemplate(engine::Scene& scene, const std::string& templatePath) {
    return [&scene, templatePath](engine::Transform& root) -> T* {
      engine::GameObject* copy = scene.EnsureSystem<engine::Assets>().Instantiate(templatePath, &root);
      if (!copy) return nullptr;
      if (T* t = copy->GetComponent<T>()) return t;
      engine::Log::Error("[SceneObjectPool] " + templatePath + " does not carry the pooled component");
      scene.DestroyImmediate(*copy);
      return nullptr;
    };
  }

  engine::Ref<engine::GameObject> _rootObj;
  int _poolNum;
  int _currentPickIndex = 0;
  std::vector<engine::Ref<T>> _poolObjects;
};

}  // namespace Utilities
