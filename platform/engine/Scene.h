#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class TaskScheduler;
struct TimeState;

// One loaded scene: its root objects and the bookkeeping of their behaviours'
// lifecycle. Destruction is deferred to the end of the frame so that nothing is
// freed while the frame iterates over it.
class Scene {
  public:
    // The scheduler ends the tasks of behaviours that go away; the time dates delayed
    // destruction.
    Scene(TaskScheduler& tasks, const TimeState& time, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    // An object by "/"-separated path of names from a root.
    SceneObject* Find(std::string_view path) const;

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& root : roots_) {
            if (auto* t = root->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : roots_)
            root->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // Destroyed at the end of this frame, or after `delay` seconds of scaled time.
    void Destroy(SceneObject* object, double delay = 0);
    void Destroy(Component* component, double delay = 0);
    // Counts Destroy calls that took effect at once (the object reads as gone),
    // so caches (the physics world's) can tell that something left.
    std::uint64_t DestroyRequests() const { return destroyRequests_; }

    // While one of these lives, created objects and components get no Awake or
    // OnEnable; when the last one ends, everything active wakes in hierarchy
    // order. Scene files and templates use it so that every field is set first.
    class WakeSuspension {
      public:
        explicit WakeSuspension(Scene& scene);
        ~WakeSuspension();
        WakeSuspension(const WakeSuspension&) = delete;
        WakeSuspension& operator=(const WakeSuspension&) = delete;

      private:
        Scene& scene_;
    };

    // Removes every object at once. Used when building a scene fails before anything woke.
    void DiscardAll();
    // True while the whole scene goes away (replaced, discarded, engine shut down).
    bool TearingDown() const { return tearingDown_; }

    // Frame steps, driven by the engine.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunApplicationPause(bool paused);
    void ProcessDestroys();
    size_t BehaviourCount() const { return behaviours_.size() - freeSlots_; }

  private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;
    void Register(Behaviour& behaviour);
    void SyncBehaviour(Behaviour& behaviour);
    void SyncSubtree(SceneObject& object);
    void NoteWake(SceneObject& object);
    void WakeNoted();
    void ObjectDeactivated(SceneObject& object);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void TearDownComponent(Component& component);
    void AttachRoot(std::unique_ptr<SceneObject> object);
    // Calls `hook` on each behaviour registered when the round starts that is active and
    // enabled (and started, when `startedOnly`); ones added meanwhile wait for the next round.
    template <class Hook> void EachEnabled(bool startedOnly, Hook hook);
    std::unique_ptr<SceneObject> DetachFromParent(SceneObject& object);

    struct TimedDestroy {
        double at;
        Ref<SceneObject> object; // one of the two is set
        Ref<Component> component;
    };

    TaskScheduler& tasks_;
    const TimeState& time_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Behaviour*> behaviours_;
    size_t freeSlots_ = 0;
    std::vector<Behaviour*> startQueue_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::uint64_t destroyRequests_ = 0;
    std::vector<TimedDestroy> timedDestroys_;
    // Objects whose behaviours asked to wake while waking was suspended.
    std::vector<Ref<SceneObject>> wakeQueue_;
    int wakeSuspensions_ = 0;
    bool tearingDown_ = false;
};

// Shorthands for behaviour code.
void Destroy(SceneObject* object, double delay = 0);
void Destroy(Component* component, double delay = 0);
