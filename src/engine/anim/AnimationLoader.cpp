/*
 * Parses animation clips and animator controllers from JSON into engine objects and refuses input
 * that breaks a rule. The public loaders at the end build a Reader, parse the text and hand the
 * root to ReadClip or ReadController. The helpers report a problem by throwing LoadError through
 * Reader::Fail, and the public loaders turn that into a null value with an error text. A
 * controller loads its clips through LoadClip, so a clip's error comes back as a result and is
 * raised again under the controller's field.
 */
#include "engine/anim/AnimationLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/JsonParse.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A type of its own, so that the public loaders catch just the problems reported through Reader.
// Other exceptions, such as a failed allocation, pass through to the caller.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the field paths used in messages: "curves" and "Hips" give "curves.Hips", while an empty
// path adds no leading dot.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
// Elements are counted from 0, so the third event is "events[2]".
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Reads one file's JSON, naming the file and the field in every error.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // Never returns, so code after a failed check may rely on what was checked. An empty field
  // leaves just the source and the problem, as for a file that cannot be opened.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw LoadError(source_ + ": " + (field.empty() ? std::string() : field + ": ") + what);
  }

  // Has to run before AllowOnly, because asking a JSON iterator for its key on anything but an
  // object throws a library exception that the loaders do not catch.
  void RequireObject(const json& v, const std::string& path) const {
    if (!v.is_object()) Fail(path, "expected an object");
  }
  // Without this a misspelt optional field would go unnoticed and its default would be used.
  void AllowOnly(const json& obj, const std::string& path, std::initializer_list<const char*> keys) const {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
        Fail(Join(path, it.key()), "unknown field");
  }
  // Null means the key is absent. A key written with a JSON null is present, so it goes on to the
  // type checks and fails there instead of taking the fallback.
  const json* Optional(const json& obj, const char* key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  const json& Required(const json& obj, const char* key, const std::string& path) const {
    const json* v = Optional(obj, key);
    if (!v) Fail(Join(path, key), "missing");
    return *v;
  }
  float Number(const json& v, const std::string& path) const {
    if (!v.is_number()) Fail(path, "expected a number");
    double d = v.get<double>();
    // Checked as a double before narrowing, since converting a value beyond float's range is
    // undefined. The limit lies just below the largest float, about 3.4028e38.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) Fail(path, "number out of range");
    return static_cast<float>(d);
  }
  float NumberOr(const json& obj, const char* key, const std::string& path, float fallback) const {
    const json* v = Optional(obj, key);
    return v ? Number(*v, Join(path, key)) : fallback;
  }
  bool BoolOr(const json& obj, const char* key, const std::string& path, bool fallback) const {
    const json* v = Optional(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(Join(path, key), "expected true or false");
    return v->get<bool>();
  }
  std::string String(const json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
  }
  std::string StringOr(const json& obj, const char* key, const std::string& path, std::string fallback) const {
    const json* v = Optional(obj, key);
    return v ? String(*v, Join(path, key)) : fallback;
  }
  std::string NonEmptyString(const json& obj, const char* key, const std::string& path) const {
    std::string s = String(Required(obj, key, path), Join(path, key));
    if (s.empty()) Fail(Join(path, key), "must not be empty");
    return s;
  }
  // Hands its argument back, so callers can check and use a value in one expression.
  const json& Array(const json& v, const std::string& path) const {
    if (!v.is_array()) Fail(path, "expected an array");
    return v;
  }
  Vector3 Vec3(const json& v, const std::string& path) const {
    if (!v.is_array() || v.size() != 3) Fail(path, "expected an array of 3 numbers");
    return {Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)), Number(v[2], Index(path, 2))};
  }
  Quaternion Quat(const json& v, const std::string& path) const {
    if (!v.is_array() || v.size() != 4) Fail(path, "expected an array of 4 numbers (x, y, z, w)");
    Quaternion q{Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)), Number(v[2], Index(path, 2)),
                 Number(v[3], Index(path, 3))};
    // The dot product is the squared length, so this refuses quaternions shorter than 1e-6, which
    // have no usable direction to normalise. Longer ones need not be unit length in the file.
    if (Quaternion::Dot(q, q) < 1e-12f) Fail(path, "a rotation must not be all zeros");
    return q.normalized();
  }

 private:
  std::string source_;
};

json ParseText(std::string_view text, const Reader& reader) {
  std::string error;
  std::optional<json> doc = ParseJson(text, error);
  if (!doc) reader.Fail("", "not valid JSON (" + error + ")");
  // Moved out of the optional so that the whole tree is not copied.
  return std::move(*doc);
}

std::string ReadFile(const std::filesystem::path& file, const Reader& reader) {
  // Binary mode gives the parser the bytes as stored, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) reader.Fail("", "cannot open the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Appends the extension and does not replace another one: "walk" becomes "walk.json" and "walk.v2"
// becomes "walk.v2.json".
std::filesystem::path WithJsonExtension(std::filesystem::path p) {
  if (p.extension() != ".json") p += ".json";
  return p;
}

// Sampling searches the keys by bisection and divides by the time between neighbours, so times
// must rise strictly. Times 0, 0.5, 0.5 fail at index 2. Keys are not sorted here; the file has to
// have them in order.
template <class Key>
void CheckTimes(const std::vector<Key>& keys, const std::string& path, const Reader& r) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].time < 0.0f) r.Fail(Join(Index(path, i), "t"), "key times must not be negative");
    if (i > 0 && keys[i].time <= keys[i - 1].time) r.Fail(Join(Index(path, i), "t"), "key times must increase");
  }
}

std::vector<Vector3Key> ReadVectorKeys(const json& v, const std::string& path, const Reader& r) {
  std::vector<Vector3Key> keys;
  // Calling Array in the condition rejects a value of another type before an element is touched.
  // An empty array is accepted and gives no keys.
  for (std::size_t i = 0; i < r.Array(v, path).size(); ++i) {
    const json& k = v[i];
    std::string kp = Index(path, i);
    r.RequireObject(k, kp);
    r.AllowOnly(k, kp, {"t", "value"});
    keys.push_back({r.Number(r.Required(k, "t", kp), Join(kp, "t")), r.Vec3(r.Required(k, "value", kp), Join(kp, "value"))});
  }
  CheckTimes(keys, path, r);
  return keys;
}

std::vector<RotationKey> ReadRotationKeys(const json& v, const std::string& path, const Reader& r) {
  std::vector<RotationKey> keys;
  for (std::size_t i = 0; i < r.Array(v, path).size(); ++i) {
    const json& k = v[i];
    std::string kp = Index(path, i);
    r.RequireObject(k, kp);
    r.AllowOnly(k, kp, {"t", "euler", "quat"});
    const json* euler = r.Optional(k, "euler");
    const json* quat = r.Optional(k, "quat");
    // Equal flags mean that both or neither were given. Past this line quat is set whenever euler
    // is null, which the next line needs to dereference it.
    if ((euler != nullptr) == (quat != nullptr)) r.Fail(kp, "give the rotation as exactly one of \"euler\" or \"quat\"");
    Quaternion q = euler ? Quaternion::Euler(r.Vec3(*euler, Join(kp, "euler"))) : r.Quat(*quat, Join(kp, "quat"));
    keys.push_back({r.Number(r.Required(k, "t", kp), Join(kp, "t")), q});
  }
  CheckTimes(keys, path, r);
  return keys;
}

// Collects curves and events while lastKey follows the latest time seen. That time then either
// checks the length given in the file or replaces a missing one, so the length has to be read
// last.
std::shared_ptr<AnimationClip> ReadClip(const json& root, const Reader& r, const std::string& fallbackName) {
  auto clip = std::make_shared<AnimationClip>();
  r.RequireObject(root, "");
  r.AllowOnly(root, "", {"name", "length", "loop", "interpolation", "curves", "events"});
  clip->name = r.StringOr(root, "name", "", fallbackName);
  clip->loop = r.BoolOr(root, "loop", "", false);
  std::string interp = r.StringOr(root, "interpolation", "", "Slerp");
  if (interp == "Slerp")
    clip->interpolation = KeyInterpolation::Slerp;
  else if (interp == "Linear")
    clip->interpolation = KeyInterpolation::Linear;
  else
    r.Fail("interpolation", "expected \"Slerp\" or \"Linear\", got \"" + interp + "\"");

  float lastKey = 0.0f;
  if (const json* curves = r.Optional(root, "curves")) {
    r.RequireObject(*curves, "curves");
    // nlohmann::json keeps object members sorted by key, so the curves end up in name order, not
    // in file order.
    for (auto it = curves->begin(); it != curves->end(); ++it) {
      std::string cp = Join("curves", it.key());
      if (it.key().empty()) r.Fail("curves", "a curve needs the name of the object it moves");
      r.RequireObject(*it, cp);
      r.AllowOnly(*it, cp, {"rotation", "position", "scale"});
      BoneCurve curve;
      curve.target = it.key();
      if (const json* v = r.Optional(*it, "rotation")) curve.rotation = ReadRotationKeys(*v, Join(cp, "rotation"), r);
      if (const json* v = r.Optional(*it, "position")) curve.position = ReadVectorKeys(*v, Join(cp, "position"), r);
      if (const json* v = r.Optional(*it, "scale")) curve.scale = ReadVectorKeys(*v, Join(cp, "scale"), r);
      // CheckTimes has confirmed the order, so back() is the channel's latest key. An empty
      // channel has no back() and is skipped.
      if (!curve.rotation.empty()) lastKey = std::max(lastKey, curve.rotation.back().time);
      if (!curve.position.empty()) lastKey = std::max(lastKey, curve.position.back().time);
      if (!curve.scale.empty()) lastKey = std::max(lastKey, curve.scale.back().time);
      clip->curves.push_back(std::move(curve));
    }
  }
  if (const json* events = r.Optional(root, "events")) {
    for (std::size_t i = 0; i < r.Array(*events, "events").size(); ++i) {
      const json& e = (*events)[i];
      std::string ep = Index("events", i);
      r.RequireObject(e, ep);
      r.AllowOnly(e, ep, {"t", "string"});
      AnimationEvent ev{r.Number(r.Required(e, "t", ep), Join(ep, "t")), r.StringOr(e, "string", ep, "")};
      if (ev.time < 0.0f) r.Fail(Join(ep, "t"), "event times must not be negative");
      lastKey = std::max(lastKey, ev.time);
      clip->events.push_back(std::move(ev));
    }
    // Unlike keys, events may be written in any order. The stable sort keeps file order among
    // events at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  if (const json* length = r.Optional(root, "length")) {
    clip->length = r.Number(*length, "length");
    if (clip->length < 0.0f) r.Fail("length", "must not be negative");
    // A key exactly at the end is allowed: with length 1, a key at 1.0 passes and one at 1.2
    // fails.
    if (lastKey > clip->length)
      r.Fail("length", "a key or event at " + std::to_string(lastKey) + " s lies past the clip's end");
  } else {
    // The clip ends at its latest key or event, or has length 0 without any. A channel whose last
    // key sets the end has no time left there to blend back to its first key, so a loop that needs
    // that blend must give a length.
    clip->length = lastKey;
  }
  return clip;
}

// A clip path from a controller must stay inside the controller's folder tree.
std::filesystem::path ResolveClipPath(const std::filesystem::path& controllerFile, const std::string& clip,
                                      const std::string& field, const Reader& r) {
  std::filesystem::path rel(clip);
  // On Windows a path can carry a drive or a leading slash without being absolute, and joining
  // such a path could drop the controller's folder.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    r.Fail(field, "a clip is named by a relative resource path");
  // Compares whole path components, so "../walk" is refused while a name like "walk..fast" passes.
  for (const auto& part : rel)
    if (part == "..") r.Fail(field, "a clip path must not leave the content folder");
  // Resolved against the controller's own folder: "anim/hero.json" with the clip "moves/walk"
  // gives "anim/moves/walk.json".
  return WithJsonExtension(controllerFile.parent_path() / rel);
}

// Sees only the parameters already stored in the controller, so they must be read before any state
// that names one.
void CheckFloatParameter(const AnimatorController& c, const std::string& name, const std::string& field,
                         const Reader& r) {
  int p = c.FindParameter(name);
  if (p < 0) r.Fail(field, "no parameter named \"" + name + "\"");
  if (c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Float)
    r.Fail(field, "parameter \"" + name + "\" is not a Float");
}

AnimatorCondition ReadCondition(const json& v, const std::string& path, const AnimatorController& c, const Reader& r) {
  r.RequireObject(v, path);
  r.AllowOnly(v, path, {"parameter", "equals", "greater", "less"});
  AnimatorCondition cond;
  cond.parameter = r.NonEmptyString(v, "parameter", path);
  int p = c.FindParameter(cond.parameter);
  if (p < 0) r.Fail(Join(path, "parameter"), "no parameter named \"" + cond.parameter + "\"");
  bool isBool = c.parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Bool;
  // Each presence test adds 0 or 1. A sum of 0 means that no test was given, and 2 or 3 that
  // several compete.
  int tests = (r.Optional(v, "equals") != nullptr) + (r.Optional(v, "greater") != nullptr) + (r.Optional(v, "less") != nullptr);
  if (tests != 1) r.Fail(path, "give exactly one of \"equals\", \"greater\" or \"less\"");
  if (const json* eq = r.Optional(v, "equals")) {
    if (!isBool) r.Fail(Join(path, "equals"), "\"equals\" tests a Bool parameter");
    if (!eq->is_boolean()) r.Fail(Join(path, "equals"), "expected true or false");
    cond.mode = AnimatorCondition::Mode::Equals;
    cond.boolValue = eq->get<bool>();
  } else {
    // Exactly one test is present and it is not "equals", so if "greater" is missing it must be
    // "less".
    const char* key = r.Optional(v, "greater") ? "greater" : "less";
    if (isBool) r.Fail(Join(path, key), "a Bool parameter is tested with \"equals\"");
    cond.mode = r.Optional(v, "greater") ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
    cond.threshold = r.Number(v[key], Join(path, key));
  }
  return cond;
}

// Reads in order of dependence: parameters first, because states and conditions look them up, then
// each layer's states, before the default state and the transitions that name them. Changing this
// order would make valid names fail as unknown.
std::shared_ptr<AnimatorController> ReadController(const json& root, const Reader& r,
                                                   const std::filesystem::path& file) {
  auto c = std::make_shared<AnimatorController>();
  r.RequireObject(root, "");
  r.AllowOnly(root, "", {"name", "parameters", "layers"});
  c->name = r.StringOr(root, "name", "", file.stem().string());

  if (const json* params = r.Optional(root, "parameters")) {
    for (std::size_t i = 0; i < r.Array(*params, "parameters").size(); ++i) {
      const json& p = (*params)[i];
      std::string pp = Index("parameters", i);
      r.RequireObject(p, pp);
      r.AllowOnly(p, pp, {"name", "type", "default"});
      AnimatorParameter param;
      param.name = r.NonEmptyString(p, "name", pp);
      // Searches the parameters read so far, so the error points at the second of two equal names.
      if (c->FindParameter(param.name) >= 0) r.Fail(Join(pp, "name"), "\"" + param.name + "\" is declared twice");
      std::string type = r.String(r.Required(p, "type", pp), Join(pp, "type"));
      if (type == "Float") {
        param.type = AnimatorParameterType::Float;
        param.defaultFloat = r.NumberOr(p, "default", pp, 0.0f);
      } else if (type == "Bool") {
        param.type = AnimatorParameterType::Bool;
        param.defaultBool = r.BoolOr(p, "default", pp, false);
      } else {
        r.Fail(Join(pp, "type"), "expected \"Float\" or \"Bool\", got \"" + type + "\"");
      }
      c->parameters.push_back(std::move(param));
    }
  }

  // Shared by all layers and keyed by resolved path, so states that name the same file hold one
  // clip and the file is read once. Paths are compared as written: "a/./walk.json" and
  // "a/walk.json" are two entries.
  std::map<std::filesystem::path, std::shared_ptr<const AnimationClip>> clips;
  const json& layers = r.Array(r.Required(root, "layers", ""), "layers");
  if (layers.empty()) r.Fail("layers", "a controller needs at least one layer");
  for (std::size_t li = 0; li < layers.size(); ++li) {
    const json& l = layers[li];
    std::string lp = Index("layers", li);
    r.RequireObject(l, lp);
    r.AllowOnly(l, lp, {"name", "weight", "mask", "ikPass", "defaultState", "states", "transitions"});
    AnimatorLayer layer;
    layer.name = r.StringOr(l, "name", lp, "Layer " + std::to_string(li));
    layer.weight = r.NumberOr(l, "weight", lp, 1.0f);
    if (layer.weight < 0.0f || layer.weight > 1.0f) r.Fail(Join(lp, "weight"), "must lie within 0..1");
    // Left out, this is true for the first layer and false for later ones.
    layer.ikPass = r.BoolOr(l, "ikPass", lp, li == 0);
    // A missing mask and an empty array both leave the layer's mask empty.
    if (const json* mask = r.Optional(l, "mask"))
      for (std::size_t i = 0; i < r.Array(*mask, Join(lp, "mask")).size(); ++i)
        layer.mask.push_back(r.String((*mask)[i], Index(Join(lp, "mask"), i)));

    const json& states = r.Array(r.Required(l, "states", lp), Join(lp, "states"));
    if (states.empty()) r.Fail(Join(lp, "states"), "a layer needs at least one state");
    for (std::size_t si = 0; si < states.size(); ++si) {
      const json& s = states[si];
      std::string sp = Index(Join(lp, "states"), si);
      r.RequireObject(s, sp);
      r.AllowOnly(s, sp, {"name", "clip", "speed", "speedParameter", "cycleOffset", "cycleOffsetParameter"});
      AnimatorState state;
      state.name = r.NonEmptyString(s, "name", sp);
      // Names need to be unique only within a layer, since the default state and the transitions
      // look them up there.
      if (layer.FindState(state.name) >= 0) r.Fail(Join(sp, "name"), "\"" + state.name + "\" is declared twice");
      state.speed = r.NumberOr(s, "speed", sp, 1.0f);
      state.cycleOffset = r.NumberOr(s, "cycleOffset", sp, 0.0f);
      state.speedParameter = r.StringOr(s, "speedParameter", sp, "");
      // An empty name stands for no parameter, whether the field is absent or blank, so only a
      // real name is looked up.
      if (!state.speedParameter.empty()) CheckFloatParameter(*c, state.speedParameter, Join(sp, "speedParameter"), r);
      state.cycleOffsetParameter = r.StringOr(s, "cycleOffsetParameter", sp, "");
      if (!state.cycleOffsetParameter.empty())
        CheckFloatParameter(*c, state.cycleOffsetParameter, Join(sp, "cycleOffsetParameter"), r);
      // The clip is optional; a state without one keeps a null clip.
      if (const json* clipName = r.Optional(s, "clip")) {
        std::string field = Join(sp, "clip");
        std::filesystem::path clipFile = ResolveClipPath(file, r.String(*clipName, field), field, r);
        // Indexing creates an empty slot for a new path. If the load fails, the exception abandons
        // the map and the unfinished controller together, so no empty slot is reused.
        auto& slot = clips[clipFile];
        if (!slot) {
          AnimationLoadResult<AnimationClip> loaded = AnimationLoader::LoadClip(clipFile);
          // The clip's message already names its own file, so the full text leads from the
          // controller and the field to the place in the clip.
          if (!loaded) r.Fail(field, loaded.error);
          slot = loaded.value;
        }
        state.clip = slot;
      }
      layer.states.push_back(std::move(state));
    }
    // front() is valid because an empty state list was refused above.
    layer.defaultState = r.StringOr(l, "defaultState", lp, layer.states.front().name);
    if (layer.FindState(layer.defaultState) < 0)
      r.Fail(Join(lp, "defaultState"), "no state named \"" + layer.defaultState + "\"");

    if (const json* transitions = r.Optional(l, "transitions")) {
      std::string tsp = Join(lp, "transitions");
      for (std::size_t ti = 0; ti < r.Array(*transitions, tsp).size(); ++ti) {
        const json& t = (*transitions)[ti];
        std::string tp = Index(tsp, ti);
        r.RequireObject(t, tp);
        r.AllowOnly(t, tp, {"from", "to", "duration", "conditions"});
        AnimatorTransition tr;
        // "*" or a missing field is stored as an empty string. State names cannot be empty, so
        // this never collides with one, but a state named "*" cannot be chosen as a source.
        tr.from = r.StringOr(t, "from", tp, "*");
        if (tr.from == "*")
          tr.from.clear();
        else if (layer.FindState(tr.from) < 0)
          r.Fail(Join(tp, "from"), "no state named \"" + tr.from + "\"");
        tr.to = r.NonEmptyString(t, "to", tp);
        if (layer.FindState(tr.to) < 0) r.Fail(Join(tp, "to"), "no state named \"" + tr.to + "\"");
        tr.duration = r.NumberOr(t, "duration", tp, 0.0f);
        if (tr.duration < 0.0f) r.Fail(Join(tp, "duration"), "must not be negative");
        // Required even when the array is empty, so a transition without conditions has to say so
        // in the file.
        const json& conds = r.Array(r.Required(t, "conditions", tp), Join(tp, "conditions"));
        for (std::size_t ci = 0; ci < conds.size(); ++ci)
          tr.conditions.push_back(ReadCondition(conds[ci], Index(Join(tp, "conditions"), ci), *c, r));
        layer.transitions.push_back(std::move(tr));
      }
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

}  // namespace

// The source only labels errors and supplies the default clip name, so "data/walk.json" gives
// "walk". No file is opened.
AnimationLoadResult<AnimationClip> AnimationLoader::ParseClip(std::string_view text, const std::string& source) {
  Reader reader(source);
  try {
    return {ReadClip(ParseText(text, reader), reader, std::filesystem::path(source).stem().string()), {}};
  } catch (const LoadError& e) {
    return {nullptr, e.what()};
  }
}

AnimationLoadResult<AnimationClip> AnimationLoader::LoadClip(const std::filesystem::path& fileIn) {
  // Added before the Reader is built, so that errors name the file actually opened.
  std::filesystem::path file = WithJsonExtension(fileIn);
  Reader reader(file.string());
  try {
    return {ReadClip(ParseText(ReadFile(file, reader), reader), reader, file.stem().string()), {}};
  } catch (const LoadError& e) {
    return {nullptr, e.what()};
  }
}

AnimationLoadResult<AnimatorController> AnimationLoader::LoadController(const std::filesystem::path& fileIn) {
  std::filesystem::path file = WithJsonExtension(fileIn);
  Reader reader(file.string());
  try {
    // Passes the path on as well, since clip paths are resolved against its folder. One clip that
    // fails to load fails the whole controller.
    return {ReadController(ParseText(ReadFile(file, reader), reader), reader, file), {}};
  } catch (const LoadError& e) {
    return {nullptr, e.what()};
  }
}

}  // namespace engine
