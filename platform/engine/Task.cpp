#include "platform/engine/Task.h"

#include "platform/engine/Log.h"
#include "platform/engine/TaskScheduler.h"

void Task::promise_type::unhandled_exception() {
    // Exceptions do not cross components: the task ends and the frame goes on.
    Log::Error("A task ended with an unexpected exception");
}

bool Task::await_suspend(std::coroutine_handle<promise_type> parent) {
    return TaskScheduler::Current().StartChild(parent, Release());
}

namespace task_detail {
template <TaskWait::Kind K>
void SimpleAwait<K>::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskScheduler& scheduler = TaskScheduler::Current();
    TaskWait& wait = h.promise().wait;
    wait = TaskWait{};
    wait.kind = K;
    wait.frame = scheduler.NextFrameNumber();
    if constexpr (K == TaskWait::Kind::Seconds) {
        wait.until = scheduler.Now() + seconds;
    } else if constexpr (K == TaskWait::Kind::RealSeconds) {
        wait.until = scheduler.UnscaledNow() + seconds;
    }
}
template struct SimpleAwait<TaskWait::Kind::NextFrame>;
template struct SimpleAwait<TaskWait::Kind::Seconds>;
template struct SimpleAwait<TaskWait::Kind::RealSeconds>;
template struct SimpleAwait<TaskWait::Kind::EndOfFrame>;
} // namespace task_detail

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskWait& wait = h.promise().wait;
    wait = TaskWait{};
    wait.kind = TaskWait::Kind::Condition;
    wait.frame = TaskScheduler::Current().NextFrameNumber();
    wait.condition = std::move(condition);
}

void WaitForOperation::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    TaskWait& wait = h.promise().wait;
    wait = TaskWait{};
    wait.kind = TaskWait::Kind::Operation;
    wait.operation = &operation;
    wait.operationHold = operation.weak_from_this().lock();
}
