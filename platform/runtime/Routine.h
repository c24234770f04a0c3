#pragma once
// Timed routines as C++20 coroutines.
//
//     eng::Routine Blink() {
//         co_await eng::WaitForSeconds(0.5f);
//         light->SetActive(false);
//         co_await eng::WaitForEndOfFrame();
//         co_await eng::NextFrame();
//         co_await OtherRoutine();   // runs it to its end, then goes on
//     }
//     StartRoutine(Blink());        // from a component
//
// A routine starts at once and runs up to its first wait. The World resumes
// it: a seconds wait in the first frame whose game time has reached the end
// of the wait (never the frame it began in), a next-frame wait in the next
// frame, both after the per-frame hooks; an end-of-frame wait after rendering
// in the current frame. A routine whose component's object is deactivated or
// destroyed is dropped without running further.
#include "platform/port/Port.h"  // <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame };

// Shared by a routine and the routines it awaits.
struct RoutineState {
    WaitKind wait = WaitKind::None;
    double until = 0;          // game time for Seconds
    uint64_t sinceFrame = 0;   // frame in which the wait began
    std::coroutine_handle<> resume;  // innermost suspended routine
    bool done = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Hooks never throw across the frame loop; a failing routine ends.
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine runs it inside the awaiting one.
    struct Awaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {handle_}; }

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
double RoutineNow();
uint64_t RoutineFrame();
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        RoutineState* s = h.promise().state;
        s->wait = WaitKind::Seconds;
        s->until = detail::RoutineNow() + static_cast<double>(seconds);
        s->sinceFrame = detail::RoutineFrame();
        s->resume = h;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        RoutineState* s = h.promise().state;
        s->wait = WaitKind::NextFrame;
        s->sinceFrame = detail::RoutineFrame();
        s->resume = h;
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        RoutineState* s = h.promise().state;
        s->wait = WaitKind::EndOfFrame;
        s->sinceFrame = detail::RoutineFrame();
        s->resume = h;
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
