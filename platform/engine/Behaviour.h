#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

class Collider;
struct Collision;

// A component with a lifecycle. Within a frame the engine calls, in this order:
// Start (once, before the first Update), FixedUpdate (per physics step, with the
// contact hooks), Update, task and delayed-call resumption, LateUpdate, drawing,
// end-of-frame tasks. Awake runs once when the object is first active, OnEnable
// each time the behaviour becomes active and enabled, OnDisable when it stops
// being so, OnDestroy when it goes away.
//
// Disabling a behaviour stops its per-frame calls but lets its tasks and delayed
// calls run on; deactivating its object or destroying it ends them.
class Behaviour : public Component {
  public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}

    // Runs the task at once up to its first wait; the engine resumes it afterwards.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    // Delayed calls by name: `name` identifies the call for cancelling.
    void InvokeDelayed(std::string name, double delay, std::function<void()> call);
    void InvokeRepeating(std::string name, double delay, double interval, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelAllInvokes();
    bool IsInvoking(std::string_view name) const;

  private:
    friend class Scene;
    friend class SceneObject;
    friend class TaskScheduler;
    // Tasks and delayed calls this behaviour has with the scheduler, so that
    // ending a behaviour with none costs nothing.
    mutable uint32_t scheduled_ = 0;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool activeAndEnabled_ = false;
    size_t slot_ = static_cast<size_t>(-1); // index in the scene's behaviour list
};
