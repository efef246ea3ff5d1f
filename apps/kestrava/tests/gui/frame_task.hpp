#pragma once
// A window test's walk written as plain code that waits for frames: a
// coroutine (FrameTask, or Awaited<T> for one that gives a value) that awaits
// `next_frame()` to let the window draw, and awaits other such coroutines as
// its steps. The run's after-frame hook resumes the walk once a frame
// (FrameTaskRunner::resume). An exception thrown in a step ends it and goes
// on in the step that awaited it.

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace window_test {

// The coroutine that waits for the next frame (one walk runs at a time).
inline std::coroutine_handle<>& frame_waiter() {
    static std::coroutine_handle<> waiting;
    return waiting;
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const noexcept { frame_waiter() = waiting; }
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

namespace frame_task_detail {

// What every step's promise does: it starts when awaited and, once ended,
// goes on with the step that awaited it.
struct PromiseBase {
    std::coroutine_handle<> awaiting;  // none for the walk itself
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct GoOn {
            const PromiseBase* ended;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept {
                return ended->awaiting ? ended->awaiting : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        return GoOn{this};
    }
    void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    void return_value(T v) { value = std::move(v); }
};
template <>
struct Promise<void> : PromiseBase {
    void return_void() {}
};

}  // namespace frame_task_detail

template <class T>
class Awaited {
public:
    struct promise_type : frame_task_detail::Promise<T> {
        Awaited get_return_object() { return Awaited(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Awaited(Awaited&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Awaited& operator=(Awaited&&) = delete;
    Awaited(const Awaited&) = delete;
    ~Awaited() {
        if (handle_) handle_.destroy();
    }

    // Awaited as a step: it runs (over the frames it waits), then the awaiting coroutine goes on.
    bool await_ready() const noexcept { return handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().awaiting = awaiting;
        return handle_;
    }
    T await_resume() const {
        if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
        if constexpr (!std::is_void_v<T>) return std::move(*handle_.promise().value);
    }

private:
    friend class FrameTaskRunner;
    explicit Awaited(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

using FrameTask = Awaited<void>;

// Runs a walk from a run's after-frame hook.
class FrameTaskRunner {
public:
    explicit FrameTaskRunner(FrameTask walk) : walk_(std::move(walk)) { frame_waiter() = {}; }
    ~FrameTaskRunner() { frame_waiter() = {}; }
    FrameTaskRunner(const FrameTaskRunner&) = delete;
    FrameTaskRunner& operator=(const FrameTaskRunner&) = delete;

    // Lets the walk go on until it waits for the next frame; false once it has ended.
    bool resume() {
        if (walk_.handle_.done()) return false;
        std::coroutine_handle<> next = std::exchange(frame_waiter(), {});
        if (!started_) {
            started_ = true;
            next = walk_.handle_;
        }
        if (next) next.resume();
        return !walk_.handle_.done();
    }
    // What ended the walk early, if something was thrown out of it.
    std::exception_ptr error() const { return walk_.handle_.done() ? walk_.handle_.promise().error : nullptr; }

private:
    FrameTask walk_;
    bool started_ = false;
};

}  // namespace window_test
