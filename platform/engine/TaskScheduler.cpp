/*
 * Drives coroutines and timed callbacks for behaviours, using one list of task records and one
 * list of delayed calls. Starting a task runs it at once up to its first wait; from then on the
 * frame steps test the wait stored in its promise and resume it when that wait is over. Ending a
 * task or call marks its entry, and a separate pass erases it. Each entry is counted in its
 * owner's scheduled_ from the moment it is added until it is erased.
 */
#include "platform/engine/TaskScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace {
// A check of what each kind of wait needs. Frame times are sums of steps; a
// wait of 0.2 s at 0.02 s per frame must end on the tenth frame, not the
// eleventh because of rounding.
struct WaitIsOver {
    static constexpr double kTimeSlack = 1e-6;
    const TimeState& time;
    bool operator()(const std::monostate&) const { return true; }
    bool operator()(const task_wait::NextFrame& w) const { return time.frameCount >= w.frame; }
    bool operator()(const task_wait::Seconds& w) const { return time.time + kTimeSlack >= w.until; }
    bool operator()(const task_wait::RealSeconds& w) const {
        return time.unscaledTime + kTimeSlack >= w.until;
    }
    // Not over at any time as far as this check goes: ResumeEndOfFrameTasks picks these tasks out
    // by the kind of their wait.
    bool operator()(const task_wait::EndOfFrame&) const { return false; }
    // The frame test comes first, so the condition is not called at all before its first allowed
    // frame.
    bool operator()(const task_wait::Condition& w) const { return time.frameCount >= w.frame && w.holds(); }
    bool operator()(const task_wait::Operation& w) const { return w.operation->IsDone(); }
    bool operator()(const task_wait::Child& w) const { return *w.done; }
};
} // namespace

TaskScheduler::~TaskScheduler() {
    for (auto& r : tasks_) {
        // Retired records have a null handle. Destroying a suspended coroutine also destroys its
        // locals.
        if (r.handle)
            r.handle.destroy();
    }
}

TaskScheduler& TaskScheduler::Current() {
    return Engine::Current().Tasks();
}

uint64_t TaskScheduler::NextFrameNumber() const {
    // A wait begun in frame 7 gets 8, so it stays closed even if the same step reaches the task
    // again after a finished child has already resumed it.
    return time_.frameCount + 1;
}
double TaskScheduler::Now() const {
    return time_.time;
}
double TaskScheduler::UnscaledNow() const {
    return time_.unscaledTime;
}

TaskHandle TaskScheduler::Start(Behaviour& owner, Task task) {
    // An empty task yields id 0, which tests false; real ids start at 1.
    if (!task.Valid())
        return {};
    // Release hands the coroutine over to the record; otherwise the Task parameter would destroy
    // it on the way out.
    return Launch(&owner, task.Release());
}

TaskHandle TaskScheduler::Launch(const Ref<const Behaviour>& owner, Task::Handle handle) {
    // Must be set before the first resume, because a child awaited in that first stretch takes its
    // owner from this promise.
    handle.promise().owner = owner;
    uint64_t id = nextId_++;
    tasks_.push_back(Record{id, handle, owner});
    if (const Behaviour* b = owner.Get())
        ++b->scheduled_;
    // Runs the task up to its first wait before the caller gets the handle. A task that finishes
    // here stays listed with a null handle until the next compaction.
    ResumeAt(tasks_.size() - 1);
    return TaskHandle{id};
}

bool TaskScheduler::StartChild(Task::Handle parent, Task::Handle child) {
    if (!child)
        return false;
    auto& promise = parent.promise();
    // Launch may run the child to its end and destroy its frame, so the flag is shared beforehand
    // and stays readable afterwards.
    std::shared_ptr<bool> childDone = child.promise().done;
    promise.wait = task_wait::Child{childDone};
    TaskHandle childTask = Launch(promise.owner, child);
    if (*childDone) {
        promise.wait = TaskWait{};
        return false; // finished at once: the parent goes on without a frame's pause
    }
    // When the child finishes, the parent resumes in the same step, as if the
    // child's code were its own.
    uint64_t parentId = 0;
    // The link is made only now: a child that ends inside Launch still has parent id 0 and resumes
    // nobody, and the return value tells the parent instead. Records are searched for again
    // because Launch may have reallocated the vector.
    for (auto& r : tasks_) {
        if (r.handle == parent)
            parentId = r.id;
    }
    for (auto& r : tasks_) {
        if (r.id == childTask.id)
            r.parentId = parentId;
    }
    return true;
}

bool TaskScheduler::ResumeAt(size_t index) {
    tasks_[index].running = true;
    Task::Handle handle = tasks_[index].handle;
    // Gives up the wait's share of the operation before the coroutine continues, so a wait that is
    // over does not prolong the operation's life.
    if (auto* operation = std::get_if<task_wait::Operation>(&handle.promise().wait))
        operation->hold.reset();
    handle.resume();
    Record& r = tasks_[index]; // the vector may have grown while the task ran
    r.running = false;
    if (handle.done() || r.stopped) {
        // Both values are read before Retire, which destroys the coroutine frame that done() looks
        // at.
        const bool finished = handle.done();
        const uint64_t parentId = r.parentId;
        Retire(r);
        if (finished && parentId)
            ResumeParentOf(parentId);
        return false;
    }
    return true;
}

// Finds the parent by id, since positions change when the list is compacted. Through ResumeAt this
// can climb several levels: a grandchild's end may finish the child, which in turn resumes the
// task above it, all in one step.
void TaskScheduler::ResumeParentOf(uint64_t parentId) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Record& r = tasks_[i];
        if (r.id != parentId)
            continue;
        if (!r.stopped && !r.running && r.owner && Ready(r.handle.promise().wait))
            ResumeAt(i);
        return;
    }
}

bool TaskScheduler::Ready(const TaskWait& wait) const {
    return std::visit(WaitIsOver{time_}, wait);
}

void TaskScheduler::Retire(Record& r) {
    r.stopped = true;
    hasFinished_ = true;
    // A coroutine may only be destroyed while suspended. For a running one just the mark is set;
    // ResumeAt sees it after the next suspension and calls Retire again with running cleared.
    if (!r.running) {
        r.handle.destroy();
        r.handle = {};
    }
}

void TaskScheduler::ResumeFrameTasks() {
    // While this is set, Stop and StopAll leave the list uncompacted, because erasing records
    // would shift the indexes this loop relies on.
    resuming_ = true;
    // Tasks started during the step lie beyond this count. They have already run to their first
    // wait, so they are first checked in a later step.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = tasks_[i];
        if (r.stopped)
            continue;
        // Tested before the wait, so that a condition is not called once its behaviour is gone.
        if (!r.owner) {
            Retire(r);
            continue;
        }
        if (Ready(r.handle.promise().wait))
            ResumeAt(i);
    }
    resuming_ = false;
    Compact();
}

void TaskScheduler::ResumeEndOfFrameTasks() {
    resuming_ = true;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = tasks_[i];
        // Tasks without an owner are only skipped here; ResumeFrameTasks retires them.
        if (r.stopped || !r.owner)
            continue;
        if (std::holds_alternative<task_wait::EndOfFrame>(r.handle.promise().wait))
            ResumeAt(i);
    }
    resuming_ = false;
    Compact();
}

void TaskScheduler::Compact() {
    if (!hasFinished_)
        return;
    // A stopped record that still has a handle is running and has to stay. The predicate is
    // applied exactly once per record, which keeps the decrement of scheduled_ correct.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const Record& r) {
                                    if (!r.stopped || r.handle)
                                        return false;
                                    if (const Behaviour* b = r.owner.Get())
                                        --b->scheduled_;
                                    return true;
                                }),
                 tasks_.end());
    // Clearing this is fine even if a running record was kept, because its second Retire sets the
    // flag again.
    hasFinished_ = false;
}

void TaskScheduler::Stop(const Behaviour& owner, TaskHandle handle) {
    for (auto& r : tasks_) {
        if (r.id != handle.id || r.owner != &owner || r.stopped)
            continue;
        Retire(r);
        break;
    }
    if (!resuming_)
        Compact();
}

void TaskScheduler::StopAll(const Behaviour& owner) {
    for (auto& r : tasks_) {
        if (r.owner != &owner || r.stopped)
            continue;
        // A task that stops its own behaviour's tasks ends at its next wait.
        Retire(r);
    }
    if (!resuming_)
        Compact();
}

void TaskScheduler::Invoke(Behaviour& owner, std::string name, double delay, double interval,
                           std::function<void()> call) {
    calls_.push_back(DelayedCall{&owner, std::move(name), time_.time + delay, interval, std::move(call)});
    ++owner.scheduled_;
}

void TaskScheduler::CancelInvoke(const Behaviour& owner, std::string_view name) {
    // Only marks the entries, so a delayed call may cancel itself or others while RunDelayedCalls
    // is walking the list.
    for (auto& c : calls_) {
        if (c.owner == &owner && c.name == name)
            c.cancelled = true;
    }
}

void TaskScheduler::CancelAllInvokes(const Behaviour& owner) {
    for (auto& c : calls_) {
        if (c.owner == &owner)
            c.cancelled = true;
    }
}

bool TaskScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.owner == &owner && !c.cancelled && c.name == name;
    });
}

void TaskScheduler::EndAllOf(const Behaviour& owner) {
    // The count drops only when entries are erased, so zero proves there is nothing to end and
    // saves scanning both lists.
    if (owner.scheduled_ == 0)
        return;
    StopAll(owner);
    CancelAllInvokes(owner);
}

void TaskScheduler::RunDelayedCalls() {
    // Calls added by a callback wait for the next pass, even with a delay of 0.
    const size_t count = calls_.size();
    bool anyCancelled = false;
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& c = calls_[i];
        if (c.cancelled || !c.owner) {
            c.cancelled = true;
            anyCancelled = true;
            continue;
        }
        // Same slack as for timed waits: a call due at 0.2 still runs when rounding leaves the
        // clock a hair below 0.2.
        if (time_.time + WaitIsOver::kTimeSlack < c.at)
            continue;
        std::function<void()> call = c.call; // the list may grow during the call
        if (c.interval > 0) {
            // Counted from the due time, not from now, so lateness does not add up: due at 1.0
            // with interval 0.5 and run at 1.01, it is next due at 1.5. An entry runs at most once
            // per pass.
            c.at += c.interval;
        } else {
            // Marked before the call, so IsInvoking is already false inside it and the callback
            // can schedule the same name anew.
            c.cancelled = true;
            anyCancelled = true;
        }
        call();
    }
    if (anyCancelled) {
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                    [](const DelayedCall& c) {
                                        if (!c.cancelled)
                                            return false;
                                        if (const Behaviour* b = c.owner.Get())
                                            --b->scheduled_;
                                        return true;
                                    }),
                     calls_.end());
    }
}
