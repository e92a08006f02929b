/*
 * Turns a JSON template document into a tree of game objects in a scene, all or nothing: Build
 * returns the finished root, or destroys what was made and hands back the first error. BuildNode
 * makes one object and recurses through ApplyChildren; a node with a "template" key goes to
 * BuildNested, which builds a copy of another document and lays the node's own keys and overrides
 * on top. Errors travel in the ReadContext, where object references also wait as fixups until the
 * tree they point into is complete.
 */
#include "engine/assets/TemplateBuilder.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Matches a prefix or the exact word: "//why" and "comment" are notes, "comments" is not.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0 || key == "comment"; }

// Keys are looked up by name later, so a misspelt one would be silently ignored; here it fails the
// read.
bool CheckKeys(const Json& node, std::initializer_list<const char*> allowed, ReadContext& ctx) {
  if (!node.is_object()) return ctx.Fail("expected an object");
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (IsComment(it.key())) continue;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
      return ctx.Fail("unknown key '" + it.key() + "'");
  }
  return true;
}

}  // namespace

GameObject* TemplateBuilder::Build(const Json& doc, const std::string& sourceName, Transform* parent, std::string& error) {
  ReadContext ctx(sourceName);
  ctx.assets = &assets_;
  // Spell sourceName as Assets::FileName does, or a template that directly contains itself is
  // caught one level deeper than it could be.
  nesting_.assign(1, sourceName);
  GameObject* root = nullptr;
  {
    Scene::CreationBatch batch(scene_);
    root = BuildNode(doc, parent, ctx, true);
    // Run only after the whole tree is built, since a "ref" may name an object that appears later
    // in the document.
    if (root && !ctx.failed()) ctx.RunFixups();
    if (ctx.failed() && root) {
      scene_.DestroyImmediate(*root);
      root = nullptr;
    }
  }
  if (ctx.failed()) {
    error = ctx.error();
    return nullptr;
  }
  return root;
}

// Null means nothing was created. After a later failure the partly built object is still returned,
// so Build can destroy it; check ctx.failed(), not the pointer.
GameObject* TemplateBuilder::BuildNode(const Json& node, Transform* parent, ReadContext& ctx, bool isInstanceRoot) {
  if (!node.is_object()) {
    ctx.Fail("expected an object");
    return nullptr;
  }
  if (node.contains("template")) {
    GameObject* obj = BuildNested(node, parent, ctx);
    if (obj && isInstanceRoot) ctx.refRoot = obj;
    return obj;
  }
  if (!CheckKeys(node, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}, ctx))
    return nullptr;
  std::string name = "GameObject";
  if (node.contains("name")) {
    ReadContext::Scope s(ctx, "name");
    if (!FieldCodec<std::string>::Read(node["name"], name, ctx)) return nullptr;
  }
  GameObject& obj = scene_.CreateGameObject(name, parent);
  // Must precede the reading of components: reference fields capture refRoot when they are read,
  // not when their fixup runs.
  if (isInstanceRoot) ctx.refRoot = &obj;
  if (!ApplyObjectKeys(obj, node, ctx)) return &obj;
  if (node.contains("components")) {
    ReadContext::Scope s(ctx, "components");
    // No merging on a fresh object, so two entries of one type give two components.
    if (!ApplyComponents(obj, node["components"], ctx, false)) return &obj;
  }
  if (node.contains("children")) {
    ReadContext::Scope s(ctx, "children");
    ApplyChildren(obj, node["children"], ctx);
  }
  return &obj;
}

GameObject* TemplateBuilder::BuildNested(const Json& node, Transform* parent, ReadContext& ctx) {
  if (!CheckKeys(node, {"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
                        "overrides"},
                 ctx))
    return nullptr;
  std::string path;
  GameObject* obj = nullptr;
  {
    ReadContext::Scope s(ctx, "template");
    if (!node["template"].is_string()) {
      ctx.Fail("expected a resource path");
      return nullptr;
    }
    path = node["template"].get<std::string>();
    const std::string file = assets_.FileName(path, ".json");
    // nesting_ holds only the files being built right now, so two sibling copies of one template
    // are fine, while A containing B containing A fails.
    if (std::find(nesting_.begin(), nesting_.end(), file) != nesting_.end()) {
      ctx.Fail("template '" + path + "' contains itself");
      return nullptr;
    }
    auto doc = assets_.LoadJson(path);
    if (!doc) {
      ctx.Fail(assets_.lastError());
      return nullptr;
    }
    // The copy resolves its own references against its own root, before this node's keys apply.
    nesting_.push_back(file);
    ReadContext inner(file);
    inner.assets = &assets_;
    obj = BuildNode(*doc, parent, inner, true);
    if (obj && !inner.failed()) inner.RunFixups();
    nesting_.pop_back();
    if (inner.failed()) {
      ctx.Fail(inner.error());
      return obj;
    }
  }
  if (!obj) return nullptr;
  // A template whose root is itself a nested copy: the copy is the root its own keys refer from.
  if (!ctx.refRoot) ctx.refRoot = obj;
  // Applied after the copy is complete, so these keys win: a template at [0, 1, 0] under a node
  // with position [5, 0, 0] ends at [5, 0, 0], and a key left out keeps the template's value.
  if (!ApplyObjectKeys(*obj, node, ctx)) return obj;
  if (node.contains("components")) {
    ReadContext::Scope c(ctx, "components");
    if (!ApplyComponents(*obj, node["components"], ctx, true)) return obj;
  }
  if (node.contains("children")) {
    ReadContext::Scope c(ctx, "children");
    // Adds to the children the template brought; changing an existing one takes an override.
    if (!ApplyChildren(*obj, node["children"], ctx)) return obj;
  }
  if (node.contains("overrides")) {
    ReadContext::Scope o(ctx, "overrides");
    const Json& overrides = node["overrides"];
    if (!overrides.is_object()) {
      ctx.Fail("expected an object of path: patch");
      return obj;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      ReadContext::Scope p(ctx, ReadContext::Quoted{it.key()});
      // Overrides run last and in file order, so a path can also name a child added just above.
      // References inside a patch still resolve from ctx.refRoot, not from this copy.
      GameObject* target = ResolveObjectPath(obj, it.key());
      if (!target) {
        ctx.Fail("names no object inside '" + path + "'");
        return obj;
      }
      const Json& patch = it.value();
      if (!CheckKeys(patch, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}, ctx))
        return obj;
      if (!ApplyObjectKeys(*target, patch, ctx)) return obj;
      if (patch.contains("components")) {
        ReadContext::Scope c(ctx, "components");
        if (!ApplyComponents(*target, patch["components"], ctx, true)) return obj;
      }
      if (patch.contains("children")) {
        ReadContext::Scope c(ctx, "children");
        if (!ApplyChildren(*target, patch["children"], ctx)) return obj;
      }
    }
  }
  return obj;
}

// Absent keys leave the object as it is. Each value is read into a local first, so a bad one never
// reaches the object, though keys handled before it stay applied.
bool TemplateBuilder::ApplyObjectKeys(GameObject& obj, const Json& node, ReadContext& ctx) {
  if (node.contains("name")) {
    ReadContext::Scope s(ctx, "name");
    std::string name;
    if (!FieldCodec<std::string>::Read(node["name"], name, ctx)) return false;
    obj.SetName(name);
  }
  if (node.contains("tag")) {
    ReadContext::Scope s(ctx, "tag");
    std::string tag;
    if (!FieldCodec<std::string>::Read(node["tag"], tag, ctx)) return false;
    obj.SetTag(tag);
  }
  if (node.contains("layer")) {
    ReadContext::Scope s(ctx, "layer");
    int layer = 0;
    if (!ReadLayer(node["layer"], layer, ctx)) return false;
    obj.SetLayer(layer);
  }
  Transform& t = obj.transform();
  if (node.contains("position")) {
    ReadContext::Scope s(ctx, "position");
    Vector3 p;
    if (!FieldCodec<Vector3>::Read(node["position"], p, ctx)) return false;
    t.SetLocalPosition(p);
  }
  if (node.contains("rotation")) {
    ReadContext::Scope s(ctx, "rotation");
    Quaternion q;
    if (!FieldCodec<Quaternion>::Read(node["rotation"], q, ctx)) return false;
    t.SetLocalRotation(q);
  }
  if (node.contains("scale")) {
    ReadContext::Scope s(ctx, "scale");
    Vector3 sc;
    if (!FieldCodec<Vector3>::Read(node["scale"], sc, ctx)) return false;
    t.SetLocalScale(sc);
  }
  if (node.contains("active")) {
    ReadContext::Scope s(ctx, "active");
    bool active = true;
    if (!FieldCodec<bool>::Read(node["active"], active, ctx)) return false;
    obj.SetActive(active);
  }
  return true;
}

bool TemplateBuilder::ApplyComponents(GameObject& obj, const Json& list, ReadContext& ctx, bool mergeByType) {
  if (!list.is_array()) return ctx.Fail("expected an array of components");
  for (std::size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope s(ctx, i);
    const Json& entry = list[i];
    if (!CheckKeys(entry, {"type", "enabled", "fields"}, ctx)) return false;
    if (!entry.contains("type") || !entry["type"].is_string()) return ctx.Fail("expected \"type\": \"Namespace::Class\"");
    std::string typeName = entry["type"].get<std::string>();
    // The scope keeps only a view of typeName, so the string must be declared first to outlive it.
    ReadContext::Scope t(ctx, ReadContext::Type{typeName});
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info) return ctx.Fail("unknown component type");
    if (!info->addComponent) return ctx.Fail("is a record, not a component");
    Component* comp = nullptr;
    if (mergeByType)
      for (auto& c : obj.components()) {
        Component& existing = *c;
        // Compares the exact dynamic type, so a derived component does not match its base. The
        // first match is patched, including one added by an earlier entry of this list.
        if (std::type_index(typeid(existing)) == info->type) {
          comp = &existing;
          break;
        }
      }
    if (!comp) comp = &info->addComponent(obj);
    if (entry.contains("enabled")) {
      ReadContext::Scope e(ctx, "enabled");
      bool enabled = true;
      if (!FieldCodec<bool>::Read(entry["enabled"], enabled, ctx)) return false;
      comp->SetEnabled(enabled);
    }
    // Field readers cast the void pointer straight back to the registered type, so it must come
    // from fromComponent; a Component pointer may hold a different address.
    if (entry.contains("fields") && !ReadRecordFields(*info, info->fromComponent(comp), entry["fields"], ctx)) return false;
  }
  return true;
}

bool TemplateBuilder::ApplyChildren(GameObject& obj, const Json& list, ReadContext& ctx) {
  if (!list.is_array()) return ctx.Fail("expected an array of objects");
  for (std::size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope s(ctx, i);
    // The result can be dropped: the child already hangs below obj, and an error is in ctx.
    // Passing false keeps references relative to the enclosing instance root.
    BuildNode(list[i], &obj.transform(), ctx, false);
    if (ctx.failed()) return false;
  }
  return true;
}

}  // namespace engine
