#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Multicast callback list. Handlers run in subscription order. It is safe for a handler to
// subscribe (the new handler runs from the next dispatch on), unsubscribe (itself or others:
// a removed handler is not called again) or dispatch the same event again.
template <class... Args>
class Event {
 public:
  using Token = std::uint64_t;
  using Handler = std::function<void(Args...)>;

  Token Subscribe(Handler fn) {
    Token t = nextToken_++;
    if (depth_ > 0)
      pending_.push_back({t, std::move(fn)});
    else
      slots_.push_back({t, std::move(fn)});
    return t;
  }
  Token operator+=(Handler fn) { return Subscribe(std::move(fn)); }

  // Removing a token that was never handed out, or was removed already, changes nothing.
  void Unsubscribe(Token t) {
    if (t == 0) return;
    for (auto& s : slots_)
      if (s.token == t) {
        s.token = 0;
        dirty_ = true;
        break;
      }
    for (auto& s : pending_)
      if (s.token == t) s.token = 0;
    if (depth_ == 0) Compact();
  }
  void operator-=(Token t) { Unsubscribe(t); }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (slots_[i].token != 0) slots_[i].fn(args...);
    }
    if (--depth_ == 0) Compact();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  bool HasSubscribers() const {
    for (auto& s : slots_)
      if (s.token != 0) return true;
    for (auto& s : pending_)
      if (s.token != 0) return true;
    return false;
  }
  std::size_t SubscriberCount() const {
    std::size_t n = 0;
    for (auto& s : slots_) n += s.token != 0;
    for (auto& s : pending_) n += s.token != 0;
    return n;
  }
  void Clear() {
    for (auto& s : slots_) s.token = 0;
    pending_.clear();
    dirty_ = true;
    if (depth_ == 0) Compact();
  }

 private:
  struct Slot {
    Token token;
    Handler fn;
  };
  void Compact() {
    if (dirty_) {
      std::erase_if(slots_, [](const Slot& s) { return s.token == 0; });
      dirty_ = false;
    }
    for (auto& p : pending_)
      if (p.token != 0) slots_.push_back(std::move(p));
    pending_.clear();
  }

  std::vector<Slot> slots_;
  std::vector<Slot> pending_;
  Token nextToken_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
