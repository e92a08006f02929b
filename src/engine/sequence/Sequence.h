#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Time;

namespace detail {

// What a running sequence waits for. One per sequence started on a runner; every nested
// sequence it awaits shares it, and the innermost one that suspends records itself as `leaf`.
struct SequenceWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds };
  Kind kind = Kind::None;
  double remaining = 0.0;
  // When the wait began (or was last counted): a frame counts once it began after that.
  std::int64_t sinceFrame = 0;
  float sinceUnscaledTime = 0.0f;
  std::coroutine_handle<> leaf;
  const Time* time = nullptr;
};

}  // namespace detail

// A resumable flow (level set-up, a result screen, an advertisement wait), written as a
// coroutine that awaits game seconds, real seconds, the next frame or another sequence:
//
//   Sequence Blink(Renderer& r) {
//     for (int i = 0; i < 3; ++i) { r.Toggle(); co_await NextFrame{}; }
//   }
//   Sequence LevelEnd(Main& m) {
//     co_await WaitSeconds{1.0f};
//     co_await Blink(m.renderer());   // runs to its end, then this one goes on
//   }
//   StartSequence(component, LevelEnd(*this));
//
// Nothing runs until the sequence is started or awaited. An exception thrown inside an
// awaited sequence comes out of the co_await in its caller.
//
// Two rules keep sequences safe on every compiler we ship with:
// - Pass what a sequence needs as parameters (they are copied into its frame). Never write a
//   sequence as a capturing lambda: the captures live in the lambda object, which is gone after
//   the first wait.
// - Do not build an awaited object with owning members (strings, lambdas capturing strings)
//   inside the co_await expression; name it first. g++ 12 destroys such temporaries twice.
class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      promise_type& p = h.promise();
      // While the caller resumes us inline (see ChildAwaiter) it is still on the stack below
      // us: return to it instead of jumping into it.
      if (p.parent && !p.runningInline) return p.parent;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    std::coroutine_handle<> parent;
    detail::SequenceWait* wait = nullptr;
    std::exception_ptr exception;
    bool runningInline = false;
  };

  // Awaiting a sequence runs it to its end. A child that finishes without waiting is resumed
  // with a plain call and never suspends the caller, so a loop over such children keeps a flat
  // stack even where the compiler does not turn symmetric transfer into a tail call (g++ 12 at
  // -O0 and with AddressSanitizer).
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle caller) {
      promise_type& cp = child.promise();
      cp.parent = caller;
      cp.wait = caller.promise().wait;
      cp.runningInline = true;
      child.resume();
      cp.runningInline = false;
      return !child.done();
    }
    void await_resume() const {
      if (child && child.promise().exception) std::rethrow_exception(std::exchange(child.promise().exception, nullptr));
    }
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  ~Sequence() { Reset(); }

  // Empty after a move, or once handed to a runner.
  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  ChildAwaiter operator co_await() const noexcept { return {handle_}; }

  // Hands the coroutine frame over (to a runner); the Sequence becomes empty.
  Handle Release() noexcept { return std::exchange(handle_, nullptr); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }

  Handle handle_;
};

}  // namespace engine
