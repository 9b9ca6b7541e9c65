#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tq {

// A timed routine: a coroutine that runs over several frames. Its first step runs at once when
// it is begun; `co_await nextFrame()`, `co_await waitSeconds(s)` (game time) or
// `co_await waitUntil(condition)` suspend it until the routines' turn of a later frame.
class Routine {
public:
    enum class Wait { None, Frame, Seconds, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0.0;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Nothing is thrown across the game; an exception escaping a routine is a bug.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    CoroutineHandle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(CoroutineHandle handle) : handle_(handle) {}
    CoroutineHandle handle_;
};

// Identifies a started routine so that it can be stopped; 0 is "none".
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

namespace detail {

struct WaitAwaiter {
    Routine::Wait wait;
    double seconds = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle handle) noexcept {
        auto& promise = handle.promise();
        promise.wait = wait;
        promise.seconds = seconds;
        promise.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {Routine::Wait::Frame, 0.0, {}}; }
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {Routine::Wait::Seconds, seconds, {}};
}
// GCC 12 destroys a capturing lambda's temporary twice when it is written inside the co_await
// expression (`co_await waitUntil([this] { ... })` reads freed memory under AddressSanitizer):
// name the wait first, `auto ready = waitUntil(...); co_await ready;`.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {Routine::Wait::Until, 0.0, std::move(condition)};
}

}  // namespace tq
