/*
 * Looks up the types that content may name and reports errors while content is read. Registration
 * fills a process-wide table through Add and AddEnum, and lookups then go by content name or by
 * C++ type, with null for a miss. During a read, Fail stamps the current path on the first error,
 * and RunFixups runs the work that was put off until later.
 */
#include "engine/assets/TypeRegistry.h"

#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const std::function<void(void*)>* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& [n, fn] : methods)
    if (n == name) return &fn;
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// A clash on either the name or the type refuses the entry, so the two maps stay in step. byName_
// owns the TypeInfo on the heap, which keeps the raw pointer in byType_ valid when either map
// grows.
TypeInfo* TypeRegistry::Add(std::string name, std::type_index type) {
  if (byName_.count(name) || byType_.count(type)) return nullptr;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  byName_.emplace(std::move(name), std::move(info));
  byType_[type] = raw;
  return raw;
}

// emplace leaves an existing entry alone, so the first list of names for a type wins.
void TypeRegistry::AddEnum(std::type_index type, std::vector<std::pair<std::string, long long>> names) {
  enums_.emplace(type, std::move(names));
}

const std::vector<std::pair<std::string, long long>>* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

// Keys after the first segment get a dot, while indices and types attach directly: key "items",
// index 2, key "size" in a.json gives "a.json: items[2].size".
std::string ReadContext::Where() const {
  std::string w = file_;
  if (!path_.empty()) w += ": ";
  for (std::size_t i = 0; i < path_.size(); ++i) {
    const Segment& s = path_[i];
    switch (s.kind) {
      case Segment::Kind::Key:
        if (i > 0) w += '.';
        w += s.text;
        break;
      case Segment::Kind::Index:
        w += '[';
        w += std::to_string(s.index);
        w += ']';
        break;
      case Segment::Kind::Type:
        w += '(';
        w += s.text;
        w += ')';
        break;
      case Segment::Kind::Quoted:
        if (i > 0) w += '.';
        w += '\'';
        w += s.text;
        w += '\'';
        break;
    }
  }
  return w;
}

// Keeps the first error, since later ones are often its consequences. Returns false so that a
// reader can fail and return in one statement.
bool ReadContext::Fail(const std::string& message) {
  if (error_.empty()) error_ = Where() + ": " + message;
  return false;
}

bool ReadContext::RunFixups() {
  // The list is moved out first, so a fixup that queues another doesn't disturb this loop; the new
  // one waits for the next call.
  auto fixups = std::move(fixups_);
  fixups_.clear();
  bool ok = true;
  // The call stands before "&& ok", so the remaining fixups still run after one fails.
  for (auto& f : fixups) ok = f(*this) && ok;
  return ok && !failed();
}

}  // namespace engine
