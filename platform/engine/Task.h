#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Ref.h"

class TaskScheduler;
class Behaviour;

// The kinds of thing a suspended task waits for, each with what it needs.
namespace task_wait {
struct NextFrame {
    uint64_t frame; // the first frame that may resume
};
struct Seconds {
    double until; // scaled time to reach
};
struct RealSeconds {
    double until; // unscaled time to reach
};
struct EndOfFrame {};
struct Condition {
    uint64_t frame; // checked from this frame on
    std::function<bool()> holds;
};
struct Operation {
    const AsyncOperation* operation;
    std::shared_ptr<const AsyncOperation> hold; // keeps a shared operation alive while waited for
};
struct Child {
    std::shared_ptr<bool> done;
};
} // namespace task_wait

// What a suspended task waits for (nothing: resume at the next check). Checked once
// per frame by the scheduler.
using TaskWait =
    std::variant<std::monostate, task_wait::NextFrame, task_wait::Seconds, task_wait::RealSeconds,
                 task_wait::EndOfFrame, task_wait::Condition, task_wait::Operation, task_wait::Child>;

struct WaitForOperation;

// A frame-stepped task: a coroutine owned by a behaviour, resumed by the engine.
// Write `Task Run() { ...; co_await NextFrame(); ... }` and start it with
// Behaviour::StartTask(Run()).
class Task {
  public:
    struct promise_type {
        TaskWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        Ref<const Behaviour> owner;

        // A request, download or scene load can be awaited directly.
        template <class Op>
        requires std::derived_from<Op, AsyncOperation>
        auto await_transform(Op& operation) { return WaitForOperation(operation); }
        template <class Op>
        requires std::derived_from<Op, AsyncOperation>
        auto await_transform(const std::shared_ptr<Op>& operation) { return WaitForOperation(*operation); }
        template <class A> A&& await_transform(A&& awaitable) { return std::forward<A>(awaitable); }

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a task from inside another task starts it as a child and resumes
    // the parent once the child has finished.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Identifies one started task so that it can be stopped.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace task_detail {
template <class Wait> struct SimpleAwait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};
} // namespace task_detail

// Resume in the next frame's task step.
inline task_detail::SimpleAwait<task_wait::NextFrame> NextFrame() {
    return {};
}
// Resume once this many seconds of scaled time have passed.
inline task_detail::SimpleAwait<task_wait::Seconds> WaitSeconds(double seconds) {
    return {seconds};
}
// Resume once this many seconds of unscaled time have passed.
inline task_detail::SimpleAwait<task_wait::RealSeconds> WaitRealSeconds(double seconds) {
    return {seconds};
}
// Resume at the end of this frame, after drawing.
inline task_detail::SimpleAwait<task_wait::EndOfFrame> EndOfFrame() {
    return {};
}

// Resume in the first task step where the condition holds (checked from the next frame on).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

// Resume when the operation is done (a request, a scene load, a download).
// The wait keeps the operation alive when it is owned by a shared pointer.
struct WaitForOperation {
    explicit WaitForOperation(const AsyncOperation& op) : operation(op) {}
    const AsyncOperation& operation;
    bool await_ready() const noexcept { return operation.IsDone(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};
