#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;
class GameObject;

// Where a read is in its file ("Levels/Level_001: children[2].components[0](Game::Foo)._x"), the
// first error met, and the object references that can only be resolved once a whole template
// instance exists.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  // One step of the path. Text segments refer to literals or to keys of the document being
  // read, which outlive the read; nothing is formatted unless an error needs the text.
  struct Segment {
    enum class Kind { Key, Index, Type, Quoted };
    Kind kind = Kind::Key;
    std::string_view text;
    std::size_t index = 0;
  };
  struct Type {
    std::string_view name;
  };
  struct Quoted {
    std::string_view text;
  };
  void Push(Segment segment) { path_.push_back(segment); }
  void Pop() { path_.pop_back(); }
  std::string Where() const;
  // Records the first error only; returns false so callers can `return ctx.Fail(...)`.
  bool Fail(const std::string& message);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }

  // The loader doing the read, for fields that name layers or other assets (none when a record
  // is read on its own, without a resource root).
  Assets* assets = nullptr;
  // Root of the template instance that "ref" paths are relative to.
  GameObject* refRoot = nullptr;
  void Defer(std::function<bool(ReadContext&)> fixup) { fixups_.push_back(std::move(fixup)); }
  bool RunFixups();

  struct Scope {
    Scope(ReadContext& c, std::string_view key) : ctx(c) { ctx.Push({Segment::Kind::Key, key, 0}); }
    Scope(ReadContext& c, std::size_t index) : ctx(c) { ctx.Push({Segment::Kind::Index, {}, index}); }
    Scope(ReadContext& c, Type type) : ctx(c) { ctx.Push({Segment::Kind::Type, type.name, 0}); }
    Scope(ReadContext& c, Quoted quoted) : ctx(c) { ctx.Push({Segment::Kind::Quoted, quoted.text, 0}); }
    ~Scope() { ctx.Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ReadContext& ctx;
  };

 private:
  std::string file_;
  std::vector<Segment> path_;
  std::string error_;
  std::vector<std::function<bool(ReadContext&)>> fixups_;
};

}  // namespace engine
