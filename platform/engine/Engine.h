#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TaskScheduler.h"
#include "platform/engine/Time.h"

// A platform service that takes part in every frame: the HTTP client polls its
// transfers, the window feeds input and draws.
class FrameService {
  public:
    virtual ~FrameService() = default;
    // Before any behaviour runs this frame.
    virtual void BeginFrame() {}
    // After LateUpdate, before end-of-frame tasks.
    virtual void Draw(Scene&) {}
};

class Collider;
struct Ray;
struct RaycastHit;

// Steps physics after each round of FixedUpdate calls, reports contacts, and
// answers the ray casts of `Physics` while it is installed.
class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;
    virtual void Step(Scene& scene, float dt) = 0;
    // A collider stops taking part (disabled, deactivated, destroyed): its
    // contacts end now, while it still exists to be named in the exit calls.
    virtual void ColliderDisabled(Collider&) {}
    // Every hit within maxDistance (world units), nearest first.
    virtual std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance,
                                               int layerMask) = 0;
    // The nearest hit within maxDistance.
    virtual bool Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) = 0;
};

// Copies an object with its components and children (scene templates).
using ObjectCloner = std::function<SceneObject*(const SceneObject& original, SceneObject* parent)>;

// The engine: the active scene, time, input, screen, tasks, and the frame loop.
// One exists at a time; behaviours reach it through the static facades (Time,
// Input, Screen, SceneManager, Application).
class Engine {
  public:
    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    // Runs one frame.
    void Frame();
    // Runs frames until the predicate holds or `maxFrames` have run; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    Scene& ActiveScene() { return *scene_; }
    SceneManager& Scenes() { return scenes_; }
    TaskScheduler& Tasks() { return tasks_; }
    TimeState& TimeInfo() { return time_; }
    Input& GetInput() { return input_; }
    Screen::State& ScreenState() { return screen_; }

    void AddService(FrameService* service);
    void RemoveService(FrameService* service);
    void SetPhysics(PhysicsWorld* physics) { physics_ = physics; }
    PhysicsWorld* Physics() const { return physics_; }
    void SetCloner(ObjectCloner cloner) { cloner_ = std::move(cloner); }
    const ObjectCloner& Cloner() const { return cloner_; }

    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    void SetPaused(bool paused);

    // Replaces the active scene now (used by the scene manager).
    Scene& ReplaceScene(std::string name, int buildIndex);

  private:
    std::unique_ptr<Clock> clock_;
    TimeState time_;
    Input input_;
    Screen::State screen_;
    TaskScheduler tasks_;
    SceneManager scenes_;
    std::unique_ptr<Scene> scene_;
    std::vector<FrameService*> services_;
    PhysicsWorld* physics_ = nullptr;
    ObjectCloner cloner_;
    bool quit_ = false;
    bool paused_ = false;
};

// Copies `original` (its components with their author-set fields, and its
// children) under `parent`, or as a root when parent is null.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

// The singleton rule: the first live instance stays; a later one destroys its
// own object; an instance whose object was destroyed counts as absent.
// Call from Awake: `if (!ClaimSingleton(s_instance, this)) return;`
template <class T> bool ClaimSingleton(Ref<T>& slot, T* self) {
    T* current = slot.Get();
    if (current && current != self && current->Object().IsAlive()) {
        Destroy(&self->Object());
        return false;
    }
    slot.Reset(self);
    return true;
}
