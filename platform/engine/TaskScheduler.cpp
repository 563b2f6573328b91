#include "platform/engine/TaskScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace {
// Frame times are sums of steps; a wait of 0.2 s at 0.02 s per frame must end
// on the tenth frame, not the eleventh because of rounding.
constexpr double kTimeSlack = 1e-6;
} // namespace

TaskScheduler::~TaskScheduler() {
    for (auto& r : tasks_) {
        if (r.handle) r.handle.destroy();
    }
}

TaskScheduler& TaskScheduler::Current() { return Engine::Current().Tasks(); }

uint64_t TaskScheduler::NextFrameNumber() const { return time_.frameCount + 1; }
double TaskScheduler::Now() const { return time_.time; }
double TaskScheduler::UnscaledNow() const { return time_.unscaledTime; }

TaskHandle TaskScheduler::Start(Behaviour& owner, Task task) {
    if (!task.Valid()) return {};
    return Launch(owner, owner.Life(), task.Release());
}

TaskHandle TaskScheduler::Launch(const Behaviour& owner, const std::shared_ptr<LifeFlag>& life,
                                 Task::Handle handle) {
    handle.promise().owner = &owner;
    handle.promise().ownerLife = life;
    uint64_t id = nextId_++;
    tasks_.push_back(Record{id, handle, &owner, life});
    ++owner.scheduled_;
    ResumeAt(tasks_.size() - 1);
    return TaskHandle{id};
}

bool TaskScheduler::StartChild(Task::Handle parent, Task::Handle child) {
    if (!child) return false;
    auto& promise = parent.promise();
    std::shared_ptr<bool> childDone = child.promise().done;
    promise.wait = TaskWait{};
    promise.wait.kind = TaskWait::Kind::Child;
    promise.wait.childDone = childDone;
    TaskHandle childTask = Launch(*promise.owner, promise.ownerLife, child);
    if (*childDone) {
        promise.wait = TaskWait{};
        return false; // finished at once: the parent goes on without a frame's pause
    }
    // When the child finishes, the parent resumes in the same step, as if the
    // child's code were its own.
    uint64_t parentId = 0;
    for (auto& r : tasks_) {
        if (r.handle == parent) parentId = r.id;
    }
    for (auto& r : tasks_) {
        if (r.id == childTask.id) r.parentId = parentId;
    }
    return true;
}

bool TaskScheduler::ResumeAt(size_t index) {
    tasks_[index].running = true;
    Task::Handle handle = tasks_[index].handle;
    handle.promise().wait.operationHold.reset();
    handle.resume();
    Record& r = tasks_[index]; // the vector may have grown while the task ran
    r.running = false;
    if (handle.done() || r.stopped) {
        const bool finished = handle.done();
        const uint64_t parentId = r.parentId;
        handle.destroy();
        r.handle = {};
        r.stopped = true;
        hasFinished_ = true;
        if (finished && parentId) ResumeParentOf(parentId);
        return false;
    }
    return true;
}

void TaskScheduler::ResumeParentOf(uint64_t parentId) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Record& r = tasks_[i];
        if (r.id != parentId) continue;
        if (!r.stopped && !r.running && r.ownerLife->alive && Ready(r.handle.promise().wait)) ResumeAt(i);
        return;
    }
}

bool TaskScheduler::Ready(const TaskWait& wait) const {
    switch (wait.kind) {
    case TaskWait::Kind::None: return true;
    case TaskWait::Kind::NextFrame: return time_.frameCount >= wait.frame;
    case TaskWait::Kind::Seconds: return time_.time + kTimeSlack >= wait.until;
    case TaskWait::Kind::RealSeconds: return time_.unscaledTime + kTimeSlack >= wait.until;
    case TaskWait::Kind::EndOfFrame: return false;
    case TaskWait::Kind::Condition: return time_.frameCount >= wait.frame && wait.condition();
    case TaskWait::Kind::Operation: return wait.operation->IsDone();
    case TaskWait::Kind::Child: return *wait.childDone;
    }
    return true;
}

void TaskScheduler::ResumeFrameTasks() {
    resuming_ = true;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = tasks_[i];
        if (r.stopped) continue;
        if (!r.ownerLife->alive) {
            r.handle.destroy();
            r.handle = {};
            r.stopped = true;
            hasFinished_ = true;
            continue;
        }
        if (Ready(r.handle.promise().wait)) ResumeAt(i);
    }
    resuming_ = false;
    Compact();
}

void TaskScheduler::ResumeEndOfFrameTasks() {
    resuming_ = true;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = tasks_[i];
        if (r.stopped || !r.ownerLife->alive) continue;
        if (r.handle.promise().wait.kind == TaskWait::Kind::EndOfFrame) ResumeAt(i);
    }
    resuming_ = false;
    Compact();
}

void TaskScheduler::Compact() {
    if (!hasFinished_) return;
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const Record& r) {
                                    if (!r.stopped || r.handle) return false;
                                    if (r.ownerLife->alive) --r.owner->scheduled_;
                                    return true;
                                }),
                 tasks_.end());
    hasFinished_ = false;
}

void TaskScheduler::Stop(const Behaviour& owner, TaskHandle handle) {
    for (auto& r : tasks_) {
        if (r.id != handle.id || r.owner != &owner || r.stopped) continue;
        r.stopped = true;
        hasFinished_ = true;
        if (!r.running) {
            r.handle.destroy();
            r.handle = {};
        }
        break;
    }
    if (!resuming_) Compact();
}

void TaskScheduler::StopAll(const Behaviour& owner) {
    for (auto& r : tasks_) {
        if (r.owner != &owner || r.stopped) continue;
        r.stopped = true;
        hasFinished_ = true;
        // A task that stops its own behaviour's tasks ends at its next wait.
        if (!r.running) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    if (!resuming_) Compact();
}

void TaskScheduler::Invoke(Behaviour& owner, std::string name, double delay, double interval,
                           std::function<void()> call) {
    calls_.push_back(DelayedCall{&owner, owner.Life(), std::move(name), time_.time + delay, interval, std::move(call)});
    ++owner.scheduled_;
}

void TaskScheduler::CancelInvoke(const Behaviour& owner, std::string_view name) {
    for (auto& c : calls_) {
        if (c.owner == &owner && c.name == name) c.cancelled = true;
    }
}

void TaskScheduler::CancelAllInvokes(const Behaviour& owner) {
    for (auto& c : calls_) {
        if (c.owner == &owner) c.cancelled = true;
    }
}

bool TaskScheduler::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return c.owner == &owner && !c.cancelled && c.ownerLife->alive && c.name == name;
    });
}

void TaskScheduler::EndAllOf(const Behaviour& owner) {
    if (owner.scheduled_ == 0) return;
    StopAll(owner);
    CancelAllInvokes(owner);
}

void TaskScheduler::RunDelayedCalls() {
    const size_t count = calls_.size();
    bool anyCancelled = false;
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& c = calls_[i];
        if (c.cancelled || !c.ownerLife->alive) {
            c.cancelled = true;
            anyCancelled = true;
            continue;
        }
        if (time_.time + kTimeSlack < c.at) continue;
        std::function<void()> call = c.call; // the list may grow during the call
        if (c.interval > 0) {
            c.at += c.interval;
        } else {
            c.cancelled = true;
            anyCancelled = true;
        }
        call();
    }
    if (anyCancelled) {
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                    [](const DelayedCall& c) {
                                        if (!c.cancelled) return false;
                                        if (c.ownerLife->alive) --c.owner->scheduled_;
                                        return true;
                                    }),
                     calls_.end());
    }
}
