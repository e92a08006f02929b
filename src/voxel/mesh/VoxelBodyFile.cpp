/*
 * Turns a VoxelBodyData into a JSON structure file plus a little-endian binary buffer file, and
 * back. Save gathers everything in memory first, with each part's JSON entry holding offsets into
 * shared vertex, index and voxel lists, and touches the disk only once both contents are complete.
 * Parse goes the other way: it reads and checks the JSON, then the buffers, then cuts each part's
 * slice out of the shared lists. Inside Parse a problem is thrown as an exception, which Load
 * turns into an error text. The order of the buffer writes in Save and of the reads in Parse must
 * stay the same, since the binary file has no tags between its lists.
 */
#include "voxel/mesh/VoxelBodyFile.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/JsonParse.h"
#include "voxel/mesh/MeshVoxelization.h"

namespace MeshVoxelization {
namespace {

// Put and BufferReader copy values as raw memory, so the stored byte order is that of the host.
// The version 1, for example, is stored as the bytes 01 00 00 00.
static_assert(std::endian::native == std::endian::little, "body buffers are stored little-endian");

using json = nlohmann::ordered_json;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

constexpr const char* FORMAT_NAME = VoxelBodyFile::FORMAT_NAME;
// The JSON and the buffer file carry separate versions, and Parse accepts each only when it is
// equal to the constant here. A change of layout that old files do not follow needs a new number.
constexpr int FORMAT_VERSION = 1;
// Exactly four bytes with no terminating zero; Put writes the whole array and Parse compares it
// with memcmp.
constexpr char BUFFER_MAGIC[4] = {'C', 'D', 'V', 'B'};
constexpr std::uint32_t BUFFER_VERSION = 1;

// Shortest text that reads back as the same float, so the file stays readable and exact.
json Num(float v) {
  // The shortest text of a float needs about 15 characters at most, so there is room for the zero
  // that strtod needs; to_chars does not write one.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, v);
  *result.ptr = '\0';
  // JSON numbers are kept as doubles. Widening 0.1f directly would print 0.10000000149011612;
  // going through the text "0.1" gives the double 0.1, which prints as 0.1 and narrows to the same
  // float on load.
  return std::strtod(text, nullptr);
}
json Vec(Vector3 v) { return json::array({Num(v.x), Num(v.y), Num(v.z)}); }
// The order x, y, z, w is the one in which ReadRot fills the quaternion.
json Rot(Quaternion q) { return json::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)}); }

// The texts of this and the next function must match those that Parse compares with, otherwise a
// saved body no longer loads. A new enumerator needs a case in both places, because here it would
// fall into the last branch.
const char* FillModeName(VoxelInnerFillMode mode) {
  return mode == VoxelInnerFillMode::GlobalAndLocal ? "GlobalAndLocal" : "OnlyGlobal";
}
const char* ForwardName(VoxelSourceMeshForward forward) {
  return forward == VoxelSourceMeshForward::PositiveY ? "PositiveY" : "PositiveZ";
}

// Holds for a single path component: "Orc.bin" passes, while "", "..", "a/Orc.bin" and "a\Orc.bin"
// do not. Both separators are refused on every platform, so a file means the same wherever it is
// read.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// Carries a message about the file's content up to Load, which adds the path of the JSON file in
// front.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Field access that names the field in its error.
const json& Field(const json& object, const char* key, const std::string& where) {
  // The type is checked before the lookup, so a list or number in place of an object gives a
  // message that names the place. The reference returned points into the parsed document and is
  // valid only as long as that is.
  if (!object.is_object()) throw FileError(where + " is not an object");
  auto it = object.find(key);
  if (it == object.end()) throw FileError(where + " has no \"" + key + "\"");
  return *it;
}
float ReadFloat(const json& object, const char* key, const std::string& where) {
  const json& v = Field(object, key, where);
  // Whole numbers count as numbers too, so 1 is accepted as well as 1.0.
  if (!v.is_number()) throw FileError(where + "." + key + " is not a number");
  return v.get<float>();
}
int ReadInt(const json& object, const char* key, const std::string& where) {
  const json& v = Field(object, key, where);
  // Stricter than ReadFloat: 3 passes, but 3.0 is refused because the parser stores it as a
  // floating-point value.
  if (!v.is_number_integer()) throw FileError(where + "." + key + " is not an integer");
  return v.get<int>();
}
std::string ReadString(const json& object, const char* key, const std::string& where) {
  const json& v = Field(object, key, where);
  if (!v.is_string()) throw FileError(where + "." + key + " is not a string");
  return v.get<std::string>();
}
// The list must have exactly count entries. ReadVec and ReadRot rely on this when they index the
// result without a check of their own.
std::vector<float> ReadFloats(const json& object, const char* key, const std::string& where, std::size_t count) {
  const json& v = Field(object, key, where);
  if (!v.is_array() || v.size() != count) {
    throw FileError(engine::Str(where, ".", key, " is not a list of ", static_cast<unsigned long>(count), " numbers"));
  }
  std::vector<float> out;
  for (const json& e : v) {
    if (!e.is_number()) throw FileError(where + "." + key + " holds a value that is not a number");
    out.push_back(e.get<float>());
  }
  return out;
}
Vector3 ReadVec(const json& object, const char* key, const std::string& where) {
  auto f = ReadFloats(object, key, where, 3);
  return {f[0], f[1], f[2]};
}
Quaternion ReadRot(const json& object, const char* key, const std::string& where) {
  auto f = ReadFloats(object, key, where, 4);
  return {f[0], f[1], f[2], f[3]};
}
// Every entry must lie in 0 to limit - 1, so the lists can later be used as subscripts. With a
// limit of 5, 4 passes while 5 and -1 fail; with a limit of 0 only an empty list passes.
std::vector<int> ReadIndices(const json& object, const char* key, const std::string& where, int limit) {
  const json& v = Field(object, key, where);
  if (!v.is_array()) throw FileError(where + "." + key + " is not a list");
  std::vector<int> out;
  for (const json& e : v) {
    if (!e.is_number_integer()) throw FileError(where + "." + key + " holds a value that is not an integer");
    const int i = e.get<int>();
    if (i < 0 || i >= limit) throw FileError(engine::Str(where, ".", key, " refers to ", i, ", beyond ", limit));
    out.push_back(i);
  }
  return out;
}

// Compact JSON with one line per top-level field and per bone and part, so that a re-bake reads
// well in a diff.
std::string Layout(const json& root) {
  std::string text = "{\n";
  bool first = true;
  for (const auto& [key, value] : root.items()) {
    if (!first) text += ",\n";
    first = false;
    // Dumping the key as a JSON value adds the quotes and any escapes.
    text += json(key).dump() + ":";
    // Looking at the first element is enough to choose the layout, since the lists Save builds
    // hold either objects or nothing. An empty list takes the other branch and prints as [].
    if (value.is_array() && !value.empty() && value.front().is_object()) {
      text += "[\n";
      for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ",\n" : "") + value[i].dump();
      text += "\n]";
    } else {
      text += value.dump();
    }
  }
  return text + "\n}\n";
}

// Appends the object's own bytes with no padding or tag, so the type of the argument decides the
// width in the file. Callers must pass fixed-width values; an array such as BUFFER_MAGIC is
// written whole.
template <class T>
void Put(std::vector<char>& out, const T& value) {
  const char* bytes = reinterpret_cast<const char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Reads values one after another from a byte list that it only refers to, so the list must outlive
// the reader.
class BufferReader {
 public:
  BufferReader(const std::vector<char>& data, std::string file) : _data(data), _file(std::move(file)) {}
  template <class T>
  T Get() {
    if (_offset + sizeof(T) > _data.size()) throw FileError(_file + " ends early");
    T value;
    // Copied rather than read through a cast pointer, because the offset need not suit the
    // alignment of T.
    std::memcpy(&value, _data.data() + _offset, sizeof(T));
    _offset += sizeof(T);
    return value;
  }
  void Expect(std::size_t bytes) {
    // The offset never passes the end, because Get checks before it advances, so this subtraction
    // cannot wrap below zero.
    if (_data.size() - _offset < bytes) throw FileError(_file + " is shorter than its header says");
  }
  bool AtEnd() const { return _offset == _data.size(); }

 private:
  const std::vector<char>& _data;
  std::string _file;
  std::size_t _offset = 0;
};

std::vector<char> ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps the bytes unchanged on platforms that translate line ends, which the buffer
  // file depends on.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("cannot open " + path.string());
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Throws on the first problem, so a caller gets either a complete body or none. Bones are read
// before limb-cut groups and anchors, because those name bones that must already be in the list.
VoxelBodyData Parse(const std::filesystem::path& jsonPath) {
  const std::vector<char> text = ReadAll(jsonPath);
  std::string why;
  std::optional<json> parsed = engine::ParseJson(std::string_view(text.data(), text.size()), why);
  if (!parsed) throw FileError("not valid JSON (" + why + ")");
  const json& root = *parsed;
  // Format and version come first, so a file of another kind is refused for that reason and not
  // for some field it happens to lack.
  if (ReadString(root, "format", "file") != FORMAT_NAME) throw FileError("\"format\" is not " + std::string(FORMAT_NAME));
  if (ReadInt(root, "version", "file") != FORMAT_VERSION) throw FileError("unsupported \"version\"");

  VoxelBodyData body;
  body.Name = ReadString(root, "name", "file");
  const std::string kind = ReadString(root, "kind", "file");
  if (kind == "Skinned") body.Kind = VoxelBodyKind::Skinned;
  else if (kind == "Static") body.Kind = VoxelBodyKind::Static;
  else throw FileError("\"kind\" must be Skinned or Static, not " + kind);
  body.Texture = ReadString(root, "texture", "file");
  // Only the form of the name is checked; the texture itself is not opened here.
  if (!IsPlainFileName(body.Texture)) throw FileError("\"texture\" must be a file name beside the body");
  body.VoxelSize = ReadFloat(root, "voxelSize", "file");
  // Written as a negated comparison so that NaN would fail as well as zero and negative values.
  if (!(body.VoxelSize > 0)) throw FileError("\"voxelSize\" must be above 0");

  const json& bake = Field(root, "bake", "file");
  body.Bake.Source = ReadString(bake, "source", "bake");
  const json& isStatic = Field(bake, "static", "bake");
  if (!isStatic.is_boolean()) throw FileError("bake.static is not true or false");
  body.Bake.Static = isStatic.get<bool>();
  body.Bake.VoxelSize = ReadFloat(bake, "voxelSize", "bake");
  body.Bake.PartSize = ReadInt(bake, "partSize", "bake");
  const std::string fill = ReadString(bake, "fillMode", "bake");
  if (fill == "GlobalAndLocal") body.Bake.FillMode = VoxelInnerFillMode::GlobalAndLocal;
  else if (fill == "OnlyGlobal") body.Bake.FillMode = VoxelInnerFillMode::OnlyGlobal;
  else throw FileError("bake.fillMode must be GlobalAndLocal or OnlyGlobal");
  const std::string forward = ReadString(bake, "forward", "bake");
  if (forward == "PositiveY") body.Bake.Forward = VoxelSourceMeshForward::PositiveY;
  else if (forward == "PositiveZ") body.Bake.Forward = VoxelSourceMeshForward::PositiveZ;
  else throw FileError("bake.forward must be PositiveY or PositiveZ");

  const json& bones = Field(root, "bones", "file");
  const json& parts = Field(root, "parts", "file");
  if (!bones.is_array() || !parts.is_array()) throw FileError("\"bones\" and \"parts\" must be lists");
  // Both counts are needed before either loop starts: bones refer to parts and parts refer to
  // bones, and each reference is checked against the other list's length.
  const int boneCount = static_cast<int>(bones.size());
  const int partCount = static_cast<int>(parts.size());

  for (int i = 0; i < boneCount; ++i) {
    const std::string where = engine::Str("bones[", i, "]");
    const json& b = bones[i];
    VoxelBodyBone bone;
    bone.Name = ReadString(b, "name", where);
    bone.Parent = ReadInt(b, "parent", where);
    // Forces parents to come before their children, so a single forward pass can compose poses and
    // no chain of parents can form a loop. Bone 3 may name -1, 0, 1 or 2; bone 0 can only have -1.
    if (bone.Parent < -1 || bone.Parent >= i) throw FileError(where + ".parent must name an earlier bone or be -1");
    bone.Children = ReadIndices(b, "children", where, boneCount);
    bone.LocalPosition = ReadVec(b, "localPosition", where);
    bone.LocalRotation = ReadRot(b, "localRotation", where);
    bone.LocalScale = ReadVec(b, "localScale", where);
    bone.BindPosition = ReadVec(b, "bindPosition", where);
    bone.BindRotation = ReadRot(b, "bindRotation", where);
    bone.VoxelParts = ReadIndices(b, "parts", where, partCount);
    bone.VertexCount = ReadInt(b, "vertexCount", where);
    bone.PartsCount = ReadInt(b, "partsCount", where);
    body.Bones.push_back(std::move(bone));
  }

  // Each part's slices of the shared lists, counted in elements. They wait here, at the same index
  // as the part, until the buffers have been read.
  struct Ranges {
    std::uint32_t vertexOffset, vertexCount, indexOffset, indexCount, voxelOffset, voxelCount;
  };
  std::vector<Ranges> ranges;
  for (int i = 0; i < partCount; ++i) {
    const std::string where = engine::Str("parts[", i, "]");
    const json& p = parts[i];
    VoxelBodyPart part;
    part.Name = ReadString(p, "name", where);
    part.Bone = ReadInt(p, "bone", where);
    // Unlike the entries of an index list, -1 is allowed here and means that the part hangs under
    // the body itself.
    if (part.Bone < -1 || part.Bone >= boneCount) throw FileError(where + ".bone names no bone");
    part.Position = ReadVec(p, "position", where);
    part.LocalPosition = ReadVec(p, "localPosition", where);
    part.LocalRotation = ReadRot(p, "localRotation", where);
    part.BoxCenter = ReadVec(p, "boxCenter", where);
    part.BoxSize = ReadVec(p, "boxSize", where);
    part.VoxelsCount = ReadInt(p, "voxelsCount", where);
    part.VertexCount = ReadInt(p, "vertexCount", where);
    part.Neighbors = ReadIndices(p, "neighbors", where, partCount);
    part.BottomNeighbors = ReadIndices(p, "bottomNeighbors", where, partCount);
    part.SameLine = ReadIndices(p, "sameLine", where, partCount);
    Ranges r{};
    // The part's vertex and voxel counts double as slice lengths, so the JSON has no separate
    // length for them; only the index count is a field of its own.
    const int fields[] = {ReadInt(p, "vertexOffset", where), part.VertexCount, ReadInt(p, "indexOffset", where),
                          ReadInt(p, "indexCount", where), ReadInt(p, "voxelOffset", where), part.VoxelsCount};
    // Checked while the values are still signed: cast to unsigned, -1 would become 4294967295.
    for (int f : fields) {
      if (f < 0) throw FileError(where + " has a negative buffer range");
    }
    r = {static_cast<std::uint32_t>(fields[0]), static_cast<std::uint32_t>(fields[1]), static_cast<std::uint32_t>(fields[2]),
         static_cast<std::uint32_t>(fields[3]), static_cast<std::uint32_t>(fields[4]), static_cast<std::uint32_t>(fields[5])};
    ranges.push_back(r);
    // Not stored separately in the file; the mesh takes its bone from the part.
    part.Mesh.BoneIndex = part.Bone;
    body.Parts.push_back(std::move(part));
  }

  const json& groups = Field(root, "limbCutGroups", "file");
  if (!groups.is_array()) throw FileError("\"limbCutGroups\" must be a list");
  std::vector<std::vector<std::string>> groupNames;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::string where = engine::Str("limbCutGroups[", static_cast<unsigned long>(g), "]");
    const json& names = Field(groups[g], "considerBones", where);
    if (!names.is_array()) throw FileError(where + ".considerBones must be a list of bone names");
    std::vector<std::string> list;
    for (const json& n : names) {
      if (!n.is_string()) throw FileError(where + ".considerBones must be a list of bone names");
      list.push_back(n.get<std::string>());
    }
    groupNames.push_back(std::move(list));
  }
  // The file holds only bone names for the groups, and this call resolves them against the bone
  // list, which is complete by now.
  body.PrepareSplitter(groupNames);

  const json& anchors = Field(root, "weaponAnchors", "file");
  if (!anchors.is_array()) throw FileError("\"weaponAnchors\" must be a list");
  for (std::size_t a = 0; a < anchors.size(); ++a) {
    const std::string where = engine::Str("weaponAnchors[", static_cast<unsigned long>(a), "]");
    VoxelBodyWeaponAnchor anchor;
    const std::string type = ReadString(anchors[a], "type", where);
    bool known = false;
    // Compares with the name of every anchor type, through the same function Save writes with, so
    // the two cannot drift apart.
    for (int t = 0; t < WEAPON_ANCHOR_TYPE_COUNT; ++t) {
      if (type == WeaponAnchorTypeName(static_cast<WeaponAnchorTypes>(t))) {
        anchor.WeaponAnchorType = static_cast<WeaponAnchorTypes>(t);
        known = true;
      }
    }
    if (!known) throw FileError(where + ".type " + type + " is not an anchor type");
    const std::string boneName = ReadString(anchors[a], "bone", where);
    // The file names the bone instead of giving its index, so an anchor still finds it when the
    // bone order changes. An unknown name is an error here.
    anchor.Bone = body.FindBone(boneName);
    if (anchor.Bone < 0) throw FileError(where + ".bone " + boneName + " is not a bone of the body");
    anchor.LocalPosition = ReadVec(anchors[a], "localPosition", where);
    anchor.LocalRotation = ReadRot(anchors[a], "localRotation", where);
    body.WeaponAnchors.push_back(anchor);
  }

  // Buffers.
  const json& buffers = Field(root, "buffers", "file");
  const std::string bufferName = ReadString(buffers, "file", "buffers");
  if (!IsPlainFileName(bufferName)) throw FileError("buffers.file must be a file name beside the body");
  // The buffer file is looked up in the folder of the JSON file, whatever the current directory
  // is.
  const std::filesystem::path bufferPath = jsonPath.parent_path() / bufferName;
  const std::vector<char> data = ReadAll(bufferPath);
  BufferReader in(data, bufferPath.string());
  char magic[4];
  for (char& c : magic) c = in.Get<char>();
  if (std::memcmp(magic, BUFFER_MAGIC, 4) != 0) throw FileError(bufferPath.string() + " is not a body buffer file");
  if (in.Get<std::uint32_t>() != BUFFER_VERSION) throw FileError(bufferPath.string() + " has an unsupported version");
  // Stored as 32 bits but held as 64, so that the byte count below is not computed in 32-bit
  // arithmetic.
  const std::uint64_t vertexCount = in.Get<std::uint32_t>();
  const std::uint64_t indexCount = in.Get<std::uint32_t>();
  const std::uint64_t voxelCount = in.Get<std::uint32_t>();
  // A vertex takes 40 bytes (position 12, normal 12, two uv pairs of 8), an index 4 and a voxel 20
  // (three integers and two floats). With 24 vertices, 36 indices and 1 voxel that is 960 + 144 +
  // 20 = 1124 bytes after the 20-byte header. Checking before the lists are allocated stops a
  // damaged header from asking for huge amounts of memory.
  in.Expect(vertexCount * 40 + indexCount * 4 + voxelCount * 20);
  std::vector<Vector3> positions(vertexCount), normals(vertexCount);
  std::vector<Vector2> uv0(vertexCount), uv1(vertexCount);
  // A braced list is evaluated from left to right, so the reads happen in x, y, z order; arguments
  // of an ordinary call would not promise that.
  for (auto& v : positions) v = {in.Get<float>(), in.Get<float>(), in.Get<float>()};
  for (auto& v : normals) v = {in.Get<float>(), in.Get<float>(), in.Get<float>()};
  for (auto& v : uv0) v = {in.Get<float>(), in.Get<float>()};
  for (auto& v : uv1) v = {in.Get<float>(), in.Get<float>()};
  std::vector<std::uint32_t> indices(indexCount);
  for (auto& i : indices) i = in.Get<std::uint32_t>();
  std::vector<VoxelBodyVoxel> voxels(voxelCount);
  for (auto& v : voxels) {
    v.Coord.x = in.Get<std::int32_t>();
    v.Coord.y = in.Get<std::int32_t>();
    v.Coord.z = in.Get<std::int32_t>();
    v.Uv = {in.Get<float>(), in.Get<float>()};
  }
  // Together with the check above, this makes the file's length match its header exactly.
  if (!in.AtEnd()) throw FileError(bufferPath.string() + " is longer than its header says");

  for (int i = 0; i < partCount; ++i) {
    const Ranges& r = ranges[i];
    const std::string where = engine::Str("parts[", i, "]");
    // A slice may end exactly at the end of its list: offset 24 with count 24 needs at least 48
    // entries. The index count must also be a multiple of 3, since three indices make a triangle.
    if (std::uint64_t(r.vertexOffset) + r.vertexCount > vertexCount || std::uint64_t(r.indexOffset) + r.indexCount > indexCount ||
        std::uint64_t(r.voxelOffset) + r.voxelCount > voxelCount || r.indexCount % 3 != 0) {
      throw FileError(where + " refers beyond the buffers");
    }
    VoxelMeshData& mesh = body.Parts[i].Mesh;
    mesh.Positions.assign(positions.begin() + r.vertexOffset, positions.begin() + r.vertexOffset + r.vertexCount);
    mesh.Normals.assign(normals.begin() + r.vertexOffset, normals.begin() + r.vertexOffset + r.vertexCount);
    mesh.Uv0.assign(uv0.begin() + r.vertexOffset, uv0.begin() + r.vertexOffset + r.vertexCount);
    mesh.Uv1.assign(uv1.begin() + r.vertexOffset, uv1.begin() + r.vertexOffset + r.vertexCount);
    mesh.Indices.assign(indices.begin() + r.indexOffset, indices.begin() + r.indexOffset + r.indexCount);
    // Indices count from the part's own first vertex, not from the start of the shared list, so
    // they are compared with the part's vertex count and need no shift after slicing.
    for (std::uint32_t index : mesh.Indices) {
      if (index >= r.vertexCount) throw FileError(where + " has a triangle index beyond its vertices");
    }
    body.Parts[i].Voxels.assign(voxels.begin() + r.voxelOffset, voxels.begin() + r.voxelOffset + r.voxelCount);
  }
  return body;
}

}  // namespace

// Returns early with a message when the body is inconsistent; all of those checks come before the
// first access to the disk.
std::string VoxelBodyFile::Save(const VoxelBodyData& body, const std::filesystem::path& directory) {
  // The name becomes part of both file names, so it must be a single path component.
  if (!IsPlainFileName(body.Name)) return "body name \"" + body.Name + "\" is not a plain file name";
  json root;
  root["format"] = FORMAT_NAME;
  root["version"] = FORMAT_VERSION;
  root["name"] = body.Name;
  root["kind"] = body.Kind == VoxelBodyKind::Static ? "Static" : "Skinned";
  root["texture"] = body.Texture;
  root["voxelSize"] = Num(body.VoxelSize);
  root["bake"] = {{"source", body.Bake.Source},          {"static", body.Bake.Static},
                  {"voxelSize", Num(body.Bake.VoxelSize)}, {"partSize", body.Bake.PartSize},
                  {"fillMode", FillModeName(body.Bake.FillMode)}, {"forward", ForwardName(body.Bake.Forward)}};

  // Summed in a pass of their own because the buffer header, which holds the totals, is written
  // ahead of the data.
  std::uint64_t vertexCount = 0, indexCount = 0, voxelCount = 0;
  for (const VoxelBodyPart& part : body.Parts) {
    vertexCount += part.Mesh.Positions.size();
    indexCount += part.Mesh.Indices.size();
    voxelCount += part.Voxels.size();
  }
  const std::string bufferName = body.Name + ".bin";
  // Parse uses only the file name from this object and takes the counts from the buffer header.
  // The stats object below is not read back either.
  root["buffers"] = {{"file", bufferName}, {"vertexCount", vertexCount}, {"indexCount", indexCount}, {"voxelCount", voxelCount}};
  root["stats"] = {{"voxels", body.VoxelsCount()},
                   {"parts", body.Parts.size()},
                   {"bones", body.Bones.size()},
                   {"vertices", body.VertexCount()},
                   {"triangles", body.TrianglesCount()}};

  json bones = json::array();
  for (const VoxelBodyBone& bone : body.Bones) {
    bones.push_back({{"name", bone.Name},
                     {"parent", bone.Parent},
                     {"children", bone.Children},
                     {"localPosition", Vec(bone.LocalPosition)},
                     {"localRotation", Rot(bone.LocalRotation)},
                     {"localScale", Vec(bone.LocalScale)},
                     {"bindPosition", Vec(bone.BindPosition)},
                     {"bindRotation", Rot(bone.BindRotation)},
                     {"parts", bone.VoxelParts},
                     {"vertexCount", bone.VertexCount},
                     {"partsCount", bone.PartsCount}});
  }
  root["bones"] = std::move(bones);

  std::vector<char> blob;
  // The header is 20 bytes: magic, version and the three totals, 4 bytes each.
  Put(blob, BUFFER_MAGIC);
  Put(blob, BUFFER_VERSION);
  Put(blob, static_cast<std::uint32_t>(vertexCount));
  Put(blob, static_cast<std::uint32_t>(indexCount));
  Put(blob, static_cast<std::uint32_t>(voxelCount));

  json parts = json::array();
  // Running totals in elements, not bytes. Parts with 24 and 48 vertices get the vertex offsets 0
  // and 24, and a third part would start at 72.
  std::uint64_t vertexOffset = 0, indexOffset = 0, voxelOffset = 0;
  for (const VoxelBodyPart& part : body.Parts) {
    // One vertex offset and count serve all four attribute lists, so lists of unequal length would
    // shift the slices of every later part.
    if (part.Mesh.Normals.size() != part.Mesh.Positions.size() || part.Mesh.Uv0.size() != part.Mesh.Positions.size() ||
        part.Mesh.Uv1.size() != part.Mesh.Positions.size()) {
      return "part " + part.Name + " has vertex lists of different lengths";
    }
    // The vertex count is taken from the mesh and not from the part's own field, so it agrees with
    // the data that goes into the buffer.
    parts.push_back({{"name", part.Name},
                     {"bone", part.Bone},
                     {"position", Vec(part.Position)},
                     {"localPosition", Vec(part.LocalPosition)},
                     {"localRotation", Rot(part.LocalRotation)},
                     {"boxCenter", Vec(part.BoxCenter)},
                     {"boxSize", Vec(part.BoxSize)},
                     {"voxelsCount", part.VoxelsCount},
                     {"vertexCount", part.Mesh.VertexCount()},
                     {"neighbors", part.Neighbors},
                     {"bottomNeighbors", part.BottomNeighbors},
                     {"sameLine", part.SameLine},
                     {"vertexOffset", vertexOffset},
                     {"indexOffset", indexOffset},
                     {"indexCount", part.Mesh.Indices.size()},
                     {"voxelOffset", voxelOffset}});
    // Parse uses this count as the length of the voxel slice, so it has to equal the number of
    // voxels written.
    if (part.VoxelsCount != static_cast<int>(part.Voxels.size())) return "part " + part.Name + " counts its voxels wrongly";
    vertexOffset += part.Mesh.Positions.size();
    indexOffset += part.Mesh.Indices.size();
    voxelOffset += part.Voxels.size();
  }
  root["parts"] = std::move(parts);
  // Buffers are grouped by attribute so that a renderer can upload each list in one go.
  for (const VoxelBodyPart& part : body.Parts)
    for (const Vector3& v : part.Mesh.Positions) { Put(blob, v.x); Put(blob, v.y); Put(blob, v.z); }
  // Every pass walks the parts in the same order as the offset loop above; the offsets are right
  // only because of that.
  for (const VoxelBodyPart& part : body.Parts)
    for (const Vector3& v : part.Mesh.Normals) { Put(blob, v.x); Put(blob, v.y); Put(blob, v.z); }
  for (const VoxelBodyPart& part : body.Parts)
    for (const Vector2& v : part.Mesh.Uv0) { Put(blob, v.x); Put(blob, v.y); }
  for (const VoxelBodyPart& part : body.Parts)
    for (const Vector2& v : part.Mesh.Uv1) { Put(blob, v.x); Put(blob, v.y); }
  // Written as they stand, relative to the part's first vertex.
  for (const VoxelBodyPart& part : body.Parts)
    for (std::uint32_t i : part.Mesh.Indices) Put(blob, i);
  for (const VoxelBodyPart& part : body.Parts)
    for (const VoxelBodyVoxel& v : part.Voxels) {
      // The casts fix the stored width at 4 bytes whatever type the coordinate has, which keeps a
      // voxel at the 20 bytes Parse counts on.
      Put(blob, static_cast<std::int32_t>(v.Coord.x));
      Put(blob, static_cast<std::int32_t>(v.Coord.y));
      Put(blob, static_cast<std::int32_t>(v.Coord.z));
      Put(blob, v.Uv.x);
      Put(blob, v.Uv.y);
    }

  json groups = json::array();
  // The resolved bone indices are left out, since loading works them out again from the names.
  for (const VoxelBodyLimbCutGroup& group : body.LimbCutGroups) groups.push_back({{"considerBones", group.ConsiderBoneNames}});
  root["limbCutGroups"] = std::move(groups);
  json anchors = json::array();
  for (const VoxelBodyWeaponAnchor& anchor : body.WeaponAnchors) {
    // Checked before the index is used to look up the bone's name; the negative test must come
    // first because the cast would hide the sign.
    if (anchor.Bone < 0 || static_cast<std::size_t>(anchor.Bone) >= body.Bones.size()) return "a weapon anchor names no bone";
    anchors.push_back({{"type", WeaponAnchorTypeName(anchor.WeaponAnchorType)},
                       {"bone", body.Bones[anchor.Bone].Name},
                       {"localPosition", Vec(anchor.LocalPosition)},
                       {"localRotation", Rot(anchor.LocalRotation)}});
  }
  root["weaponAnchors"] = std::move(anchors);

  std::string text;
  try {
    text = Layout(root);
  } catch (const json::exception& e) {  // text that is not UTF-8 (a bone name, the source path)
    return "cannot write " + (directory / (body.Name + ".json")).string() + ": " + e.what();
  }
  std::error_code ec;
  // The error code is not examined here: without the directory the streams below fail to open, and
  // that is reported.
  std::filesystem::create_directories(directory, ec);
  const std::filesystem::path jsonPath = directory / (body.Name + ".json");
  const std::filesystem::path binPath = directory / bufferName;
  // Both files are written whole under temporary names and only then renamed over the body of
  // the same name, so a failed write never leaves a half body behind or destroys the old one.
  const std::filesystem::path jsonPartial = PartialName(jsonPath), binPartial = PartialName(binPath);
  // Removes whatever was written under the temporary names and hands the message back. It reuses
  // ec, which is harmless to the callers because their message, with any text from ec, is built
  // before the call.
  auto discard = [&](const std::string& error) {
    std::filesystem::remove(jsonPartial, ec);
    std::filesystem::remove(binPartial, ec);
    return error;
  };
  {
    std::ofstream out(binPartial, std::ios::binary | std::ios::trunc);
    out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
    // Closing flushes the stream, so a write that fails only then, on a full disk for instance, is
    // still seen by the test after it. It also releases the file before it is renamed.
    out.close();
    if (!out) return discard("cannot write " + binPath.string());
  }
  {
    std::ofstream out(jsonPartial, std::ios::trunc);
    out << text;
    out.close();
    if (!out) return discard("cannot write " + jsonPath.string());
  }
  // Starts only when both temporary files are complete. If this first rename fails, neither of the
  // existing files has been replaced.
  std::filesystem::rename(binPartial, binPath, ec);
  if (ec) return discard("cannot write " + binPath.string() + ": " + ec.message());
  std::filesystem::rename(jsonPartial, jsonPath, ec);
  if (ec) return discard("cannot write " + jsonPath.string() + ": " + ec.message());
  return {};
}

std::filesystem::path VoxelBodyFile::PartialName(const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  // Appends to the whole name, so "Orc.json" becomes "Orc.json.partial". Replacing the extension
  // instead would give the JSON and the buffer file the same temporary name.
  partial += ".partial";
  return partial;
}

VoxelBodyFile::LoadResult VoxelBodyFile::Load(const std::filesystem::path& jsonPath) {
  LoadResult result;
  // Catches every standard exception, so errors from the JSON library and failed allocations come
  // back as text too. Body is set only when Parse returns, and stays empty after a failure.
  try {
    result.Body = Parse(jsonPath);
  } catch (const std::exception& e) {
    result.Error = jsonPath.string() + ": " + e.what();
  }
  return result;
}

// Checks the name piece by piece before building a path from it. "enemies/Orc" leads to
// enemies/Orc.json below the body folder, while an empty name, an absolute path or any "." or ".."
// piece is refused, even in "a/../b", which would stay inside.
VoxelBodyFile::LoadResult VoxelBodyFile::LoadByName(const std::filesystem::path& contentDir, const std::string& name) {
  const std::filesystem::path relative(name);
  // A backslash separates folders only on some platforms; elsewhere the loop below would see
  // "..\Orc" as one piece.
  bool safe = !name.empty() && !relative.is_absolute() && name.find('\\') == std::string::npos;
  for (const auto& piece : relative) {
    if (piece == ".." || piece == ".") safe = false;
  }
  if (!safe) return {std::nullopt, "body name \"" + name + "\" must be a relative name inside " + MeshVoxelization::DIR_NAME};
  return Load(contentDir / MeshVoxelization::DIR_NAME / (name + ".json"));
}

}  // namespace MeshVoxelization
