/*
 * Connects co_await to the scheduler: each awaiter records in the coroutine's promise what it
 * waits for.
 */
#include "platform/engine/Task.h"

#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/TaskScheduler.h"

void Task::promise_type::unhandled_exception() {
    // Exceptions do not cross components: the task ends and the frame goes on.
    Log::Error("A task ended with an unexpected exception");
}

// False from await_suspend resumes the parent at once, true leaves it suspended; StartChild
// decides which.
bool Task::await_suspend(std::coroutine_handle<promise_type> parent) {
    return TaskScheduler::Current().StartChild(parent, Release());
}

namespace task_detail {
template <class Wait>
void SimpleAwait<Wait>::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskScheduler& scheduler = TaskScheduler::Current();
    TaskWait& wait = h.promise().wait;
    if constexpr (std::is_same_v<Wait, task_wait::NextFrame>) {
        wait = Wait{scheduler.NextFrameNumber()};
    } else if constexpr (std::is_same_v<Wait, task_wait::Seconds>) {
        // Stored as a point in time, not a duration: 2.5 seconds asked for at 10 gives 12.5.
        wait = Wait{scheduler.Now() + seconds};
    } else if constexpr (std::is_same_v<Wait, task_wait::RealSeconds>) {
        wait = Wait{scheduler.UnscaledNow() + seconds};
    } else {
        wait = Wait{};
    }
}
// The template body is only in this file, so the kinds of wait used elsewhere are instantiated
// here.
template struct SimpleAwait<task_wait::NextFrame>;
template struct SimpleAwait<task_wait::Seconds>;
template struct SimpleAwait<task_wait::RealSeconds>;
template struct SimpleAwait<task_wait::EndOfFrame>;
} // namespace task_detail

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    // The condition is moved out, so this awaiter serves one wait.
    h.promise().wait = task_wait::Condition{TaskScheduler::Current().NextFrameNumber(), std::move(condition)};
}

void WaitForOperation::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    // The lock gives null when no shared_ptr owns the operation, hence the plain pointer beside
    // it.
    h.promise().wait = task_wait::Operation{&operation, operation.weak_from_this().lock()};
}
