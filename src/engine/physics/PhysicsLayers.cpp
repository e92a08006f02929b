/*
 * Keeps a name and a 32-bit collision mask per layer, and builds that table from JSON. Loading
 * reads the whole file and hands its text to the parser, which fills a local table in stages:
 * names first, then starting masks, then the rows that refer to those names, and last a check that
 * the rows agree. The caller's table is replaced only once everything has passed. Bit b of mask a
 * means that layer a collides with layer b, so each pair is stored twice and both bits must match.
 */
#include "engine/physics/PhysicsLayers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/JsonParse.h"

namespace engine {

namespace {
// LayerToName returns a reference, so its out-of-range answer must be an object that outlives the
// call.
const std::string kEmpty;
}  // namespace

PhysicsLayers::PhysicsLayers() {
  masks_.fill(0xFFFFFFFFu);
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this an empty query would match the first of
  // them, layer 3 in the default table.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : kEmpty;
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  for (std::string_view n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return mask;
}

// Writes both directions to keep the matrix symmetric. With a == b both references are the same
// mask, and the second write just repeats the first.
void PhysicsLayers::SetCollides(int a, int b, bool collide) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  auto& ma = masks_[static_cast<std::size_t>(a)];
  auto& mb = masks_[static_cast<std::size_t>(b)];
  if (collide) {
    ma |= 1u << b;
    mb |= 1u << a;
  } else {
    ma &= ~(1u << b);
    mb &= ~(1u << a);
  }
}

void PhysicsLayers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const {
  return layer >= 0 && layer < kCount ? masks_[static_cast<std::size_t>(layer)] : 0u;
}

bool PhysicsLayers::Parse(std::string_view text, std::string_view source, PhysicsLayers& out, std::string& error) {
  // Lets each check report and leave in one statement; `out` is still untouched wherever this is
  // called.
  auto fail = [&](const std::string& field, const std::string& what) {
    error = std::string(source) + ": " + field + ": " + what;
    return false;
  };
  std::string why;
  std::optional<nlohmann::json> parsed = ParseJson(text, why);
  if (!parsed) return fail("(document)", "not valid JSON (" + why + ")");
  nlohmann::json& doc = *parsed;
  if (!doc.is_object()) return fail("(document)", "expected an object with \"layers\" and \"collisions\"");
  if (!doc.contains("layers") || !doc["layers"].is_object())
    return fail("layers", "expected an object from layer index to name");
  if (!doc.contains("collisions") || !doc["collisions"].is_object())
    return fail("collisions", "expected an object from layer name to the names it collides with");

  PhysicsLayers result;
  // Drops the constructor's built-in names, so only layers listed in the document exist by name.
  result.names_.fill(std::string());
  for (auto& [key, value] : doc["layers"].items()) {
    const std::string field = "layers." + key;
    std::size_t used = 0;
    int index = -1;
    // stoi throws when there is no leading number or it is too large, and stops early on trailing
    // text: "8x" gives 8 with used = 1, which the length check rejects. An empty key passes that
    // check with 0 == 0 but still fails because index stays -1.
    try {
      index = std::stoi(key, &used);
    } catch (...) {
      used = 0;
    }
    if (used != key.size() || index < 0 || index >= kCount) return fail(field, "layer index must be 0..31");
    if (!value.is_string() || value.get<std::string>().empty()) return fail(field, "expected a non-empty name");
    const std::string name = value.get<std::string>();
    // Rows refer to layers by name, so a repeated name would be ambiguous.
    if (result.NameToLayer(name) >= 0) return fail(field, "name \"" + name + "\" is used twice");
    result.names_[static_cast<std::size_t>(index)] = name;
  }
  if (result.names_[0].empty()) return fail("layers.0", "layer 0 must be named");

  // Unnamed layers collide with everything; rows of named layers say exactly what they meet.
  std::uint32_t named = 0;
  for (int i = 0; i < kCount; ++i)
    if (!result.names_[static_cast<std::size_t>(i)].empty()) named |= 1u << i;
  result.masks_.fill(0xFFFFFFFFu);
  // A named layer starts with only the unnamed layers' bits. With 0, 8 and 9 named, `named` is
  // 0x301 and those three masks start as 0xFFFFFCFE.
  for (int i = 0; i < kCount; ++i)
    if (named & (1u << i)) result.masks_[static_cast<std::size_t>(i)] = ~named;

  const auto& rows = doc["collisions"];
  for (auto& [rowName, list] : rows.items()) {
    const std::string field = "collisions." + rowName;
    const int row = result.NameToLayer(rowName);
    if (row < 0) return fail(field, "unknown layer \"" + rowName + "\"");
    if (!list.is_array()) return fail(field, "expected a list of layer names");
    for (std::size_t k = 0; k < list.size(); ++k) {
      const std::string item = field + "[" + std::to_string(k) + "]";
      if (!list[k].is_string()) return fail(item, "expected a layer name");
      const int other = result.NameToLayer(list[k].get<std::string>());
      if (other < 0) return fail(item, "unknown layer \"" + list[k].get<std::string>() + "\"");
      // Sets this row's direction only; setting both would hide a one-sided listing from the check
      // below.
      result.masks_[static_cast<std::size_t>(row)] |= 1u << other;
    }
  }
  // Waits until all rows are read, since a row may list a layer whose own row comes later.
  for (int i = 0; i < kCount; ++i) {
    if (!(named & (1u << i))) continue;
    const std::string& name = result.names_[static_cast<std::size_t>(i)];
    // A layer that meets no named layer still needs its row, with an empty list.
    if (!rows.contains(name)) return fail("collisions", "missing the row for layer \"" + name + "\"");
    // Testing one direction is enough, because the outer loop visits each pair from both sides.
    for (int j = 0; j < kCount; ++j) {
      if (!(named & (1u << j))) continue;
      const bool ij = (result.masks_[static_cast<std::size_t>(i)] >> j) & 1u;
      const bool ji = (result.masks_[static_cast<std::size_t>(j)] >> i) & 1u;
      if (ij && !ji)
        return fail("collisions." + name, "lists \"" + result.names_[static_cast<std::size_t>(j)] + "\" but collisions." +
                                              result.names_[static_cast<std::size_t>(j)] + " does not list \"" + name + "\"");
    }
  }
  out = result;
  error.clear();
  return true;
}

bool PhysicsLayers::LoadFromFile(const std::string& path, PhysicsLayers& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, out, error);
}

}  // namespace engine
