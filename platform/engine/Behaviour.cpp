/*
 * Passes a behaviour's tasks and delayed calls to the current scheduler, each time with the
 * behaviour itself so that they are tied to their owner. Switching it on or off goes through its
 * scene instead.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // The flag is already stored, so the scene syncs against the new value. A behaviour awaiting
    // destruction keeps the flag, but its scene is not told.
    if (IsAlive())
        Object().GetScene().SyncBehaviour(*this);
}

TaskHandle Behaviour::StartTask(Task task) {
    return TaskScheduler::Current().Start(*this, std::move(task));
}

void Behaviour::StopTask(TaskHandle handle) {
    TaskScheduler::Current().Stop(*this, handle);
}

void Behaviour::StopAllTasks() {
    TaskScheduler::Current().StopAll(*this);
}

void Behaviour::InvokeDelayed(std::string name, double delay, std::function<void()> call) {
    // Takes the same route as InvokeRepeating, with an interval of 0.
    TaskScheduler::Current().Invoke(*this, std::move(name), delay, 0, std::move(call));
}

void Behaviour::InvokeRepeating(std::string name, double delay, double interval, std::function<void()> call) {
    TaskScheduler::Current().Invoke(*this, std::move(name), delay, interval, std::move(call));
}

void Behaviour::CancelInvoke(std::string_view name) {
    TaskScheduler::Current().CancelInvoke(*this, name);
}

void Behaviour::CancelAllInvokes() {
    TaskScheduler::Current().CancelAllInvokes(*this);
}

bool Behaviour::IsInvoking(std::string_view name) const {
    return TaskScheduler::Current().IsInvoking(*this, name);
}
