#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"

namespace engine {

class Assets;
class Scene;

// Builds one template instance into the scene (inside a creation batch, so nothing wakes up
// until the whole tree and its references are in place).
class TemplateBuilder {
 public:
  TemplateBuilder(Assets& assets, Scene& scene) : assets_(assets), scene_(scene) {}
  GameObject* Build(const Json& doc, const std::string& sourceName, Transform* parent, std::string& error);

 private:
  GameObject* BuildNode(const Json& node, Transform* parent, ReadContext& ctx, bool isInstanceRoot);
  GameObject* BuildNested(const Json& node, Transform* parent, ReadContext& ctx);
  bool ApplyObjectKeys(GameObject& obj, const Json& node, ReadContext& ctx);
  bool ApplyComponents(GameObject& obj, const Json& list, ReadContext& ctx, bool mergeByType);
  bool ApplyChildren(GameObject& obj, const Json& list, ReadContext& ctx);

  Assets& assets_;
  Scene& scene_;
  std::vector<std::string> nesting_;  // files of the templates being built, to refuse cycles
};

}  // namespace engine
