#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Where a read is in its file ("Levels/Level_001: children[2].components[0](Game::Foo)._x"), the
// first error met, and the object references that can only be resolved once a whole template
// instance exists.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  void Push(std::string segment) { path_.push_back(std::move(segment)); }
  void Pop() { path_.pop_back(); }
  std::string Where() const;
  // Records the first error only; returns false so callers can `return ctx.Fail(...)`.
  bool Fail(const std::string& message);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }

  // Root of the template instance that "ref" paths are relative to.
  GameObject* refRoot = nullptr;
  void Defer(std::function<bool(ReadContext&)> fixup) { fixups_.push_back(std::move(fixup)); }
  bool RunFixups();

  struct Scope {
    Scope(ReadContext& c, std::string s) : ctx(c) { ctx.Push(std::move(s)); }
    ~Scope() { ctx.Pop(); }
    ReadContext& ctx;
  };

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::string error_;
  std::vector<std::function<bool(ReadContext&)>> fixups_;
};

}  // namespace engine
