#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

class Behaviour;
struct TimeState;

// Runs the frame-stepped tasks and delayed calls of every behaviour. A task or
// call belongs to a behaviour and holds a weak handle to it: once the behaviour
// is gone, its tasks are dropped without being resumed.
class TaskScheduler {
  public:
    explicit TaskScheduler(const TimeState& time) : time_(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    static TaskScheduler& Current();

    TaskHandle Start(Behaviour& owner, Task task);
    void Stop(const Behaviour& owner, TaskHandle handle);
    void StopAll(const Behaviour& owner);

    void Invoke(Behaviour& owner, std::string name, double delay, double interval,
                std::function<void()> call);
    void CancelInvoke(const Behaviour& owner, std::string_view name);
    void CancelAllInvokes(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;

    // Ends every task and delayed call of the behaviour (deactivation, destruction).
    void EndAllOf(const Behaviour& owner);

    // Frame steps: the regular resumption after Update, and the end of the frame.
    void ResumeFrameTasks();
    void ResumeEndOfFrameTasks();
    void RunDelayedCalls();

    size_t TaskCount() const { return tasks_.size(); }

    // Used by Task's awaiter: starts a child task for the same owner.
    bool StartChild(Task::Handle parent, Task::Handle child);
    // The frame number that a NextFrame wait started now may resume in.
    uint64_t NextFrameNumber() const;
    double Now() const;
    double UnscaledNow() const;

  private:
    struct Record {
        uint64_t id;
        Task::Handle handle;
        Ref<const Behaviour> owner;
        bool stopped = false;
        bool running = false;
        uint64_t parentId = 0; // a task waiting for this one to finish
    };
    struct DelayedCall {
        Ref<const Behaviour> owner;
        std::string name;
        double at;
        double interval; // <= 0: once
        std::function<void()> call;
        bool cancelled = false;
    };

    TaskHandle Launch(const Ref<const Behaviour>& owner, Task::Handle handle);
    // Resumes record i; returns false when it finished or was stopped (and destroyed).
    bool ResumeAt(size_t index);
    bool Ready(const TaskWait& wait) const;
    void ResumeParentOf(uint64_t parentId);
    // Ends a task for good: it is not resumed again and leaves the list at the next
    // compaction. A task that is running now is destroyed when it next suspends.
    void Retire(Record& record);
    void Compact();

    const TimeState& time_;
    std::vector<Record> tasks_;
    std::vector<DelayedCall> calls_;
    uint64_t nextId_ = 1;
    bool hasFinished_ = false;
    bool resuming_ = false;
};
