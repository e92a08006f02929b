/*
 * Reads JSON values into registered records and into the field types that need more than a plain
 * number or string. ReadRecordFields looks up each key's FieldInfo and hands the value to that
 * field's reader; the codecs below are such readers. They share a ReadContext, which carries the
 * place being read, the error, the assets for name and path checks, and work deferred until object
 * references can be resolved.
 */
#include "engine/assets/FieldCodec.h"

#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Layers are bits of a 32-bit collision mask.
constexpr int kLayerCount = 32;
}  // namespace

// Keys are applied one by one, so fields the JSON leaves out keep their values, which is what lets
// a patch merge. Reading stops at the first fault, with earlier fields already written.
bool ReadRecordFields(const TypeInfo& info, void* object, const Json& value, ReadContext& ctx) {
  if (!value.is_object()) return ctx.Fail("expected an object of fields of " + info.name);
  for (auto it = value.begin(); it != value.end(); ++it) {
    // Opened before the lookup, so that an unknown key is itself part of the reported place.
    ReadContext::Scope s(ctx, it.key());
    const FieldInfo* field = info.FindField(it.key());
    if (!field) return ctx.Fail("unknown field of " + info.name);
    if (!field->read(object, it.value(), ctx)) return false;
  }
  return true;
}

// An empty path and "." both mean the root itself; other paths are searched from its transform.
// The result is null when there is no root or no match.
GameObject* ResolveObjectPath(GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

bool ReadLayer(const Json& value, int& layer, ReadContext& ctx) {
  if (value.is_number_integer()) {
    // Kept wide until the range check, so that a large number is not narrowed into a valid layer
    // first. 31 passes, 32 fails.
    const long long n = value.get<long long>();
    if (n < 0 || n >= kLayerCount) return ctx.Fail("layer " + std::to_string(n) + " is out of range 0.." + std::to_string(kLayerCount - 1));
    layer = static_cast<int>(n);
    return true;
  }
  if (!value.is_string()) return ctx.Fail("expected a layer name or number");
  const std::string name = value.get<std::string>();
  // Names need ctx.assets; without it even "Default" is unknown, while numbers still work.
  std::optional<int> resolved = ctx.assets ? ctx.assets->ResolveLayer(name) : std::nullopt;
  if (!resolved) return ctx.Fail("unknown layer '" + name + "'");
  layer = *resolved;
  return true;
}

bool ReadResourcePath(const Json& value, std::string& path, std::string_view folder, std::string_view extension, ReadContext& ctx) {
  if (!value.is_string()) return ctx.Fail("expected a resource path");
  std::string text = value.get<std::string>();
  // Folder and text are joined as they are, so the folder must bring its own slash: "Skies/" and
  // "Dusk" check "Skies/Dusk", yet path receives only "Dusk". Empty text is accepted unchecked and
  // stored as empty.
  if (!text.empty() && ctx.assets && !ctx.assets->Exists(std::string(folder) + text, extension))
    return ctx.Fail("'" + std::string(folder) + text + "' names no file below the content root");
  path = std::move(text);
  return true;
}

// Checks the shape of each call now but subscribes later, since the target object may not exist
// yet while fields are being read.
bool FieldCodec<Event<>>::Read(const Json& v, Event<>& out, ReadContext& ctx) {
  if (!v.is_array()) return ctx.Fail("expected an array of {\"target\": {\"ref\": \"path\"}, \"method\": \"Name\"}");
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope s(ctx, i);
    const Json& call = v[i];
    if (!call.is_object() || !call.contains("method") || !call["method"].is_string() || !call.contains("target") ||
        !call["target"].is_object() || !call["target"].contains("ref") || !call["target"]["ref"].is_string())
      return ctx.Fail("expected {\"target\": {\"ref\": \"path\"}, \"method\": \"Name\"}");
    std::string path = call["target"]["ref"].get<std::string>();
    std::string method = call["method"].get<std::string>();
    GameObject* root = ctx.refRoot;
    // Taken now because the scopes that describe this place have closed by the time the deferred
    // step runs.
    std::string where = ctx.Where();
    // The deferred step writes through this pointer, so the event must stay at its address until
    // then.
    Event<>* event = &out;
    ctx.Defer([event, path, method, root, where](ReadContext& c) {
      GameObject* obj = ResolveObjectPath(root, path);
      if (!obj) return c.Fail("'" + path + "' names no object (at " + where + ")");
      // The first component whose type offers the method gets the call; later ones offering it too
      // are not subscribed.
      for (const auto& component : obj->components()) {
        // Dereferencing gives the component's dynamic type, not the Component base.
        const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(*component)));
        const std::function<void(void*)>* fn = info ? info->FindMethod(method) : nullptr;
        if (!fn) continue;
        void* self = info->fromComponent(component.get());
        Ref<Component> life(component.get());
        // The event can outlive its target, so life is tested before self is used; a call to a
        // destroyed component does nothing. The function is copied, so the subscription does not
        // depend on the registry entry.
        event->Subscribe([life, self, call = *fn] {
          if (life) call(self);
        });
        return true;
      }
      return c.Fail("no component on '" + path + "' offers '" + method + "' (at " + where + ")");
    });
  }
  return true;
}

bool FieldCodec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      unsigned long n = std::strtoul(s.c_str() + 1, &end, 16);
      // The whole text must be consumed, so "#12345G" is refused rather than read as a shorter
      // number.
      if (end && *end == '\0') {
        // Six digits gain an opaque alpha: "#FF8000" becomes 0xFF8000FF, giving the bytes 255,
        // 128, 0, 255. The casts below keep the low byte of each shift.
        if (s.size() == 7) n = (n << 8) | 0xFF;
        out = Color::FromBytes(static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                               static_cast<uint8_t>(n));
        return true;
      }
    }
    return ctx.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
  }
  // Alpha starts at 1, so a three-number array yields an opaque colour. Whatever is not such an
  // array goes to the four-number read, which accepts or refuses it.
  float f[4] = {0, 0, 0, 1};
  if (v.is_array() && v.size() == 3) {
    if (!detail::ReadFloats(v, f, 3, ctx)) return false;
  } else if (!detail::ReadFloats(v, f, 4, ctx)) {
    return false;
  }
  out = Color(f[0], f[1], f[2], f[3]);
  return true;
}

// Both parts are required, and out is assigned only once both have been read, so a failure leaves
// it unchanged.
bool FieldCodec<Bounds>::Read(const Json& v, Bounds& out, ReadContext& ctx) {
  if (!v.is_object() || !v.contains("center") || !v.contains("size")) return ctx.Fail("expected {\"center\": [..], \"size\": [..]}");
  Vector3 c, s;
  {
    ReadContext::Scope sc(ctx, "center");
    if (!FieldCodec<Vector3>::Read(v["center"], c, ctx)) return false;
  }
  {
    ReadContext::Scope sc(ctx, "size");
    if (!FieldCodec<Vector3>::Read(v["size"], s, ctx)) return false;
  }
  out = Bounds(c, s);
  return true;
}

// Keys are collected in a local list and out is replaced only at the end, so a bad key leaves the
// old curve in place.
bool FieldCodec<AnimationCurve>::Read(const Json& v, AnimationCurve& out, ReadContext& ctx) {
  if (!v.is_array()) return ctx.Fail("expected an array of keys");
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope s(ctx, i);
    const Json& k = v[i];
    Keyframe key;
    if (k.is_array()) {
      float f[2];
      if (!detail::ReadFloats(k, f, 2, ctx)) return false;
      key.time = f[0];
      key.value = f[1];
    } else if (k.is_object() && k.contains("time") && k.contains("value") && detail::FitNumber(k["time"], key.time) &&
               detail::FitNumber(k["value"], key.value)) {
      // Tangents are optional, and a missing one keeps the Keyframe default. The scope is opened
      // only on failure, to name the tangent at fault.
      for (auto [name, tangent] : {std::pair{"inTangent", &key.inTangent}, std::pair{"outTangent", &key.outTangent}}) {
        if (k.contains(name) && !detail::FitNumber(k[name], *tangent)) {
          ReadContext::Scope t(ctx, name);
          return ctx.Fail("expected a number");
        }
      }
    } else {
      return ctx.Fail("expected [time, value] or {\"time\", \"value\"}");
    }
    keys.push_back(key);
  }
  // Keys given as pairs are joined by straight lines.
  bool pairs = !v.empty() && v[0].is_array();
  // The first entry decides for the whole curve. The first key's inTangent and the last key's
  // outTangent belong to no segment and are not touched.
  if (pairs)
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      float dt = keys[i + 1].time - keys[i].time;
      // Pairs [0, 0] and [2, 4] give a slope of 2 on both sides of the segment. Two keys at the
      // same time get 0 instead of a division by zero.
      float slope = dt != 0.0f ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
  out = AnimationCurve(std::move(keys));
  return true;
}

}  // namespace engine
