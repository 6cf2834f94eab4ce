#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/compat/coroutine.h"

namespace eng {

// A timed sequence: a C++20 coroutine that a component starts on itself. It pauses with
// `co_await Wait(seconds)` or `co_await Until(predicate)` and is resumed by the world after
// the frame steps of the first frame at which its wait is over. Move-only; the world owns
// it once started and ends it when its component's object stops being active.
class Sequence {
  public:
    struct promise_type {
        double resumeAt = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    Handle handle_;
};

// Game time of the running world, read by the awaiters.
double SequenceClockNow();

struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().resumeAt = SequenceClockNow() + seconds;
        h.promise().until = nullptr;
    }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().resumeAt = 0;
        h.promise().until = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) {
    return WaitAwaiter{seconds};
}
// Name a predicate that owns values (captures a shared_ptr, a string) before awaiting it:
// GCC 12 destroys the temporaries of a co_await expression a second time when a suspended
// sequence is destroyed.
inline UntilAwaiter Until(std::function<bool()> predicate) {
    return UntilAwaiter{std::move(predicate)};
}

}  // namespace eng
