#pragma once
// Reading authored values from JSON into C++ fields. Included only by the files that register
// types (it pulls in the whole JSON library).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Reads every field of a registered record type from a JSON object.
bool ReadRecordFields(const TypeInfo& info, void* object, const Json& value, ReadContext& ctx);
// Finds the object a "ref" path names, relative to the template instance root.
GameObject* ResolveObjectPath(GameObject* root, const std::string& path);
// A physics layer: its name in the layer table ("Weapon") or its number (0..31).
bool ReadLayer(const Json& value, int& layer, ReadContext& ctx);
// A resource path ("" for none) that must name a file below the reading loader's root, inside
// `folder` when the content names files of one folder by their names alone.
bool ReadResourcePath(const Json& value, std::string& path, std::string_view folder, std::string_view extension, ReadContext& ctx);

template <class T, class = void>
struct FieldCodec;

namespace detail {
// A JSON number that the field's type holds: a whole number in its range, or a finite number
// within a float's or double's range. False leaves `out` alone.
template <class T>
bool FitNumber(const Json& v, T& out) {
  if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<T>(v.get<std::uint64_t>());
      return true;
    }
    if (!v.is_number_integer()) return false;
    const std::int64_t i = v.get<std::int64_t>();
    const bool fits = i < 0 ? std::is_signed_v<T> && i >= static_cast<std::int64_t>(std::numeric_limits<T>::min())
                            : static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!fits) return false;
    out = static_cast<T>(i);
    return true;
  } else {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
  }
}

inline bool ReadFloats(const Json& v, float* out, std::size_t n, ReadContext& ctx) {
  if (!v.is_array() || v.size() != n) return ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
  for (std::size_t i = 0; i < n; ++i)
    if (!FitNumber(v[i], out[i])) return ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
  return true;
}
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<const T>> : std::true_type {};
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean()) return ctx.Fail("expected true or false");
    out = v.get<bool>();
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer()) return ctx.Fail("expected a whole number");
      if (!detail::FitNumber(v, out)) return ctx.Fail("whole number out of range: " + v.dump());
    } else {
      // Infinity has no JSON spelling; content writes it as text.
      if (v.is_string() && (v == "Infinity" || v == "-Infinity")) {
        out = v == "Infinity" ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
        return true;
      }
      if (!v.is_number()) return ctx.Fail("expected a number");
      if (!detail::FitNumber(v, out)) return ctx.Fail("number out of range: " + v.dump());
    }
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string()) return ctx.Fail("expected a string");
    out = v.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<Vector2> {
  static bool Read(const Json& v, Vector2& out, ReadContext& ctx) { return detail::ReadFloats(v, &out.x, 2, ctx); }
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(const Json& v, Vector3& out, ReadContext& ctx) { return detail::ReadFloats(v, &out.x, 3, ctx); }
};
template <>
struct FieldCodec<Vector4> {
  static bool Read(const Json& v, Vector4& out, ReadContext& ctx) { return detail::ReadFloats(v, &out.x, 4, ctx); }
};
template <>
struct FieldCodec<Vector3Int> {
  static bool Read(const Json& v, Vector3Int& out, ReadContext& ctx) {
    int c[3];
    if (!v.is_array() || v.size() != 3 || !detail::FitNumber(v[0], c[0]) || !detail::FitNumber(v[1], c[1]) ||
        !detail::FitNumber(v[2], c[2]))
      return ctx.Fail("expected an array of 3 whole numbers");
    out = {c[0], c[1], c[2]};
    return true;
  }
};
// Rotations are authored as Euler angles in degrees [x, y, z], or as a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const Json& v, Quaternion& out, ReadContext& ctx) {
    float f[4];
    if (v.is_array() && v.size() == 4) {
      if (!detail::ReadFloats(v, f, 4, ctx)) return false;
      out = Quaternion(f[0], f[1], f[2], f[3]).normalized();
      return true;
    }
    if (!detail::ReadFloats(v, f, 3, ctx)) return false;
    out = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& v, Color& out, ReadContext& ctx);
};
template <>
struct FieldCodec<Bounds> {
  static bool Read(const Json& v, Bounds& out, ReadContext& ctx);
};
// Curves: [[time, value], ...] (linear between keys) or [{"time", "value", "inTangent", "outTangent"}, ...].
template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const Json& v, AnimationCurve& out, ReadContext& ctx);
};

// Lists: an array replaces the whole list. An object patches the list entry by entry, for
// records registered with a key field: each member names an entry by its key and gives the
// fields to change; a key the list lacks adds an entry at the end, and null removes the entry.
//   "_ikControlInfos": { "LeftHand": { "RotationWeight": 1 }, "LeftFoot": null }
template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    if (v.is_object()) return PatchByKey(v, out, ctx);
    if (!v.is_array()) return ctx.Fail("expected an array");
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(ctx, i);
      if (!FieldCodec<T>::Read(v[i], out[i], ctx)) return false;
    }
    return true;
  }

 private:
  static bool PatchByKey(const Json& v, std::vector<T>& out, ReadContext& ctx) {
    const TypeInfo* info = nullptr;
    if constexpr (std::is_class_v<T>) info = TypeRegistry::Global().Find(std::type_index(typeid(T)));
    if (!info || info->keyField.empty()) return ctx.Fail("expected an array (the entries have no key to patch them by)");
    const FieldInfo* key = info->FindField(info->keyField);
    auto find = [&](const T& probe) {
      return std::find_if(out.begin(), out.end(), [&](const T& entry) { return info->sameKey(&entry, &probe); });
    };
    // Entries are added and removed first and patched after, so that references read into an
    // entry stay where they were read.
    std::vector<T> probes(v.size());
    std::size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      ReadContext::Scope s(ctx, ReadContext::Quoted{it.key()});
      if (!key->read(&probes[i], Json(it.key()), ctx)) return false;
      auto entry = find(probes[i]);
      if (it.value().is_null()) {
        if (entry == out.end()) return ctx.Fail("no entry with this " + info->keyField + " to remove");
        out.erase(entry);
      } else if (!it.value().is_object()) {
        return ctx.Fail("expected an object of fields of " + info->name + ", or null to remove the entry");
      } else if (entry == out.end()) {
        out.push_back(probes[i]);
      }
    }
    i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      if (it.value().is_null()) continue;
      ReadContext::Scope s(ctx, ReadContext::Quoted{it.key()});
      if (!ReadRecordFields(*info, &*find(probes[i]), it.value(), ctx)) return false;
    }
    return true;
  }
};

// Enumerations registered with RegisterEnum: a name or a number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& v, E& out, ReadContext& ctx) {
    if (v.is_number_integer()) {
      std::underlying_type_t<E> n{};
      if (!detail::FitNumber(v, n)) return ctx.Fail("number out of range: " + v.dump());
      out = static_cast<E>(n);
      return true;
    }
    const auto* names = TypeRegistry::Global().FindEnum(std::type_index(typeid(E)));
    if (!v.is_string()) return ctx.Fail("expected a name or a number");
    if (names)
      for (auto& [n, value] : *names)
        if (n == v.get<std::string>()) {
          out = static_cast<E>(value);
          return true;
        }
    return ctx.Fail("unknown value '" + v.get<std::string>() + "'");
  }
};

// References to objects inside the same template instance: {"ref": "Body/Spine"} ("" or "." is
// the instance root), or null for none. Ref<SomeComponent> takes that component of the object.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) return ctx.Fail("expected {\"ref\": \"path\"} or null");
    std::string path = v["ref"].get<std::string>();
    GameObject* root = ctx.refRoot;
    std::string where = ctx.Where();
    Ref<T>* field = &out;
    ctx.Defer([field, path, root, where](ReadContext& c) {
      GameObject* obj = ResolveObjectPath(root, path);
      if (!obj) return c.Fail("'" + path + "' names no object (at " + where + ")");
      if constexpr (std::is_same_v<T, GameObject>) {
        *field = Ref<GameObject>(obj);
      } else {
        T* comp = obj->GetComponent<T>();
        if (!comp) return c.Fail("'" + path + "' has no " + typeid(T).name() + " (at " + where + ")");
        *field = Ref<T>(comp);
      }
      return true;
    });
    return true;
  }
};

// A data asset named by its resource path ("Participants/ArmSwings/LeftSwordSwing"), loaded
// while the field is read, so a path that names nothing or a broken asset fails the read; null
// for none.
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
  static bool Read(const Json& v, std::shared_ptr<const T>& out, ReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_string()) return ctx.Fail("expected the resource path of a data asset, or null");
    if (!ctx.assets) return ctx.Fail("data assets can only be read below a resource root");
    out = ctx.assets->template LoadData<T>(v.get<std::string>());
    if (!out) return ctx.Fail(ctx.assets->lastError());
    return true;
  }
};

// Authored calls of an event, as UI layouts bind controls to the game:
//   [{"target": {"ref": "path"}, "method": "OnPointerDownMutedToggleButton"}, ...]
// Each call goes to the first component on the target object whose registered type offers a
// method of that name (see TypeBuilder::Method); one whose component is gone is skipped.
template <>
struct FieldCodec<Event<>> {
  static bool Read(const Json& v, Event<>& out, ReadContext& ctx);
};

// Any other class: a record registered with the type registry.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !detail::IsVector<T>::value && !detail::IsRef<T>::value &&
                                      !detail::IsShared<T>::value &&
                                      !std::is_same_v<T, Event<>>>> {
  static bool Read(const Json& v, T& out, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(T)));
    if (!info) return ctx.Fail(std::string("record type not registered: ") + typeid(T).name());
    return ReadRecordFields(*info, &out, v, ctx);
  }
};

// The values an authored number may take, both ends included: `.Field("Weight", &Info::Weight, Range{0, 1})`.
struct Range {
  double min = 0.0, max = 0.0;
};

// Registration of one type's authored fields:
//   RegisterType<Game::Character>("Game::Character").Field("_maxMoveForce", &Game::Character::_maxMoveForce);
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* info) : info_(info) {}
  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [member](void* object, const Json& value, ReadContext& ctx) {
                               return FieldCodec<M>::Read(value, static_cast<T*>(object)->*member, ctx);
                             }});
    return *this;
  }
  // A number field that content may only set inside `range`; a value outside fails the read.
  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member, Range range) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
    static_assert(std::is_arithmetic_v<M>, "only numbers have a range");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [member, range](void* object, const Json& value, ReadContext& ctx) {
                               M v{};
                               if (!FieldCodec<M>::Read(value, v, ctx)) return false;
                               if (!(v >= range.min && v <= range.max))
                                 return ctx.Fail(ToText(static_cast<double>(v)) + " is out of range " + ToText(range.min) + ".." +
                                                 ToText(range.max));
                               static_cast<T*>(object)->*member = v;
                               return true;
                             }});
    return *this;
  }
  // A field behind a setter: `.Property("mass", &Rigidbody::SetMass)`.
  template <class C, class M>
  TypeBuilder& Property(std::string name, void (C::*setter)(M)) {
    static_assert(std::is_base_of_v<C, T>, "the setter must belong to the registered type");
    if (!info_) return *this;
    using Value = std::remove_cvref_t<M>;
    info_->fields.push_back({std::move(name), [setter](void* object, const Json& value, ReadContext& ctx) {
                               Value v{};
                               if (!FieldCodec<Value>::Read(value, v, ctx)) return false;
                               (static_cast<T*>(object)->*setter)(v);
                               return true;
                             }});
    return *this;
  }
  // The field that tells entries of a list of these records apart (registered like Field), so
  // templates can patch an inherited list by key: `.KeyField("AvatorIKGoal", &IKControlInfo::AvatorIKGoal)`.
  template <class C, class M>
  TypeBuilder& KeyField(std::string name, M C::*member) {
    Field(name, member);
    if (!info_) return *this;
    info_->keyField = std::move(name);
    info_->sameKey = [member](const void* a, const void* b) {
      return static_cast<const T*>(a)->*member == static_cast<const T*>(b)->*member;
    };
    return *this;
  }
  // A resource path field, refused when the resource root holds no such file ("" names none):
  // `.Path("WeaponPrefab", &WeaponInfo::WeaponPrefab)` for a template, `.Path("Face", &F::Face, ".png")`,
  // `.Path("Level", &LevelData::Level, ".json", "Levels/")` for names of files in one folder.
  template <class C>
  TypeBuilder& Path(std::string name, std::string C::*member, std::string extension = ".json", std::string folder = "") {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [member, extension, folder](void* object, const Json& value, ReadContext& ctx) {
                               return ReadResourcePath(value, static_cast<T*>(object)->*member, folder, extension, ctx);
                             }});
    return *this;
  }
  template <class C>
  TypeBuilder& Path(std::string name, std::vector<std::string> C::*member, std::string extension = ".json") {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [member, extension](void* object, const Json& value, ReadContext& ctx) {
                               if (!value.is_array()) return ctx.Fail("expected an array of resource paths");
                               std::vector<std::string> paths(value.size());
                               for (std::size_t i = 0; i < value.size(); ++i) {
                                 ReadContext::Scope s(ctx, i);
                                 if (!ReadResourcePath(value[i], paths[i], "", extension, ctx)) return false;
                               }
                               static_cast<T*>(object)->*member = std::move(paths);
                               return true;
                             }});
    return *this;
  }
  // A physics layer field, authored by name or number: `.Layer("LayerId", &Attributes::LayerId)`.
  template <class C>
  TypeBuilder& Layer(std::string name, int C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the registered type");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [member](void* object, const Json& value, ReadContext& ctx) {
                               return ReadLayer(value, static_cast<T*>(object)->*member, ctx);
                             }});
    return *this;
  }
  // An operation authored events may call: `.Method("OnPointerDownRetryLevelButton", &UIManager::OnPointerDownRetryLevelButton)`.
  template <class C>
  TypeBuilder& Method(std::string name, void (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the registered type");
    if (!info_) return *this;
    info_->methods.emplace_back(std::move(name), [method](void* object) { (static_cast<T*>(object)->*method)(); });
    return *this;
  }
  // A field read by a function of the registering layer, for values that only it can build
  // (a built-in mesh named by the content, a material made from its settings).
  TypeBuilder& Reader(std::string name, std::function<bool(T&, const Json&, ReadContext&)> read) {
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [read = std::move(read)](void* object, const Json& value, ReadContext& ctx) {
                               return read(*static_cast<T*>(object), value, ctx);
                             }});
    return *this;
  }
  // A reference behind a setter (`.RefProperty("connectedBody", &ConfigurableJoint::SetConnectedBody)`):
  // the setter runs once the whole template instance exists.
  template <class C, class R>
  TypeBuilder& RefProperty(std::string name, void (C::*setter)(R*)) {
    static_assert(std::is_base_of_v<C, T>, "the setter must belong to the registered type");
    if (!info_) return *this;
    info_->fields.push_back({std::move(name), [setter](void* object, const Json& value, ReadContext& ctx) {
                               T* self = static_cast<T*>(object);
                               if (value.is_null()) {
                                 (self->*setter)(nullptr);
                                 return true;
                               }
                               if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
                                 return ctx.Fail("expected {\"ref\": \"path\"} or null");
                               std::string path = value["ref"].get<std::string>();
                               GameObject* root = ctx.refRoot;
                               std::string where = ctx.Where();
                               Ref<Object> life(self);
                               ctx.Defer([self, life, setter, path, root, where](ReadContext& c) {
                                 if (!life) return true;
                                 GameObject* obj = ResolveObjectPath(root, path);
                                 if (!obj) return c.Fail("'" + path + "' names no object (at " + where + ")");
                                 R* target = nullptr;
                                 if constexpr (std::is_same_v<R, GameObject>)
                                   target = obj;
                                 else
                                   target = obj->GetComponent<R>();
                                 if (!target) return c.Fail("'" + path + "' has no " + typeid(R).name() + " (at " + where + ")");
                                 (self->*setter)(target);
                                 return true;
                               });
                               return true;
                             }});
    return *this;
  }

 private:
  TypeInfo* info_;
};

template <class T>
TypeBuilder<T> RegisterType(std::string name) {
  TypeInfo* info = TypeRegistry::Global().Add(std::move(name), std::type_index(typeid(T)));
  if (info) {
    if constexpr (std::is_base_of_v<Component, T>) {
      info->addComponent = [](GameObject& obj) -> Component& { return obj.AddComponent<T>(); };
      info->fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    }
  }
  return TypeBuilder<T>(info);
}

template <class E>
void RegisterEnum(std::vector<std::pair<std::string, E>> names) {
  std::vector<std::pair<std::string, long long>> raw;
  for (auto& [n, v] : names) raw.emplace_back(n, static_cast<long long>(v));
  TypeRegistry::Global().AddEnum(std::type_index(typeid(E)), std::move(raw));
}

}  // namespace engine
