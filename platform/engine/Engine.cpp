/*
 * Runs the frame loop over the active scene, the services, physics and the task scheduler, which
 * all share one time state. Frame() first advances time and input, then lets pending scene changes
 * happen, and only then runs the scene's phases in a fixed order. The one live engine registers
 * itself in a global pointer, through which code without a reference to it finds it.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Log.h"

namespace {
Engine* g_current = nullptr;
} // namespace

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), tasks_(time_), scene_(std::make_unique<Scene>(tasks_, time_, "", -1)) {
    assert(!g_current && "one engine at a time");
    g_current = this;
}

Engine::~Engine() {
    // The scene goes while g_current is still set, so teardown code can still call
    // Engine::Current().
    scene_.reset();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no engine");
    return *g_current;
}

bool Engine::Exists() {
    return g_current != nullptr;
}

void Engine::AddService(FrameService* service) {
    services_.push_back(service);
}

void Engine::RemoveService(FrameService* service) {
    services_.erase(std::remove(services_.begin(), services_.end(), service), services_.end());
}

Scene& Engine::ReplaceScene(std::string name, int buildIndex) {
    // The new scene is in place before the old one is torn down, so that an
    // OnDestroy asking for the active scene finds a valid (empty) one.
    std::unique_ptr<Scene> old =
        std::exchange(scene_, std::make_unique<Scene>(tasks_, time_, std::move(name), buildIndex));
    old.reset();
    return *scene_;
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    scene_->RunApplicationPause(paused);
}

void Engine::Frame() {
    // A clock running backwards counts as 0, and a long stall is cut to kMaxDelta, which also
    // limits the physics steps one frame must catch up on.
    double delta = std::clamp(clock_->NextFrameDelta(), 0.0, TimeState::kMaxDelta);
    time_.unscaledDeltaTime = delta;
    time_.deltaTime = delta * time_.timeScale;
    time_.unscaledTime += delta;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    input_.BeginFrame();

    if (scenes_.HasPending())
        scenes_.ProcessPending(*this);
    // Indexed, with the size read again each round, so a service added during the loop does not
    // invalidate it.
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->BeginFrame();

    // Taken only after pending scene changes, so the phases below run on the new scene.
    Scene& scene = *scene_;
    scene.RunStarts();

    time_.fixedAccumulator += time_.deltaTime;
    // Unused time carries over: 2.5 steps' worth runs the body twice and leaves half a step for
    // the next frame. The small tolerance lets a sum that rounding left just short of a step still
    // count.
    while (time_.fixedAccumulator + 1e-9 >= TimeState::kFixedStep) {
        time_.fixedAccumulator -= TimeState::kFixedStep;
        time_.inFixedStep = true;
        scene.RunFixedUpdate();
        if (physics_)
            physics_->Step(scene, static_cast<float>(TimeState::kFixedStep));
        time_.inFixedStep = false;
    }

    scene.RunUpdate();
    tasks_.RunDelayedCalls();
    tasks_.ResumeFrameTasks();
    scene.RunLateUpdate();
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->Draw(scene);
    tasks_.ResumeEndOfFrameTasks();
    // Comes last, so objects destroyed during the frame still exist for drawing and end-of-frame
    // tasks.
    scene.ProcessDestroys();
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        Frame();
    }
    // Checked once more, since the last frame may have fulfilled it; with maxFrames 0 this is the
    // only check.
    return done();
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    const ObjectCloner& cloner = Engine::Current().Cloner();
    if (!cloner) {
        Log::Error("Instantiate: no object cloner is installed; cannot copy " + original.Name());
        return nullptr;
    }
    return cloner(original, parent);
}

void Application::Quit() {
    Engine::Current().RequestQuit();
}

bool Application::IsQuitting() {
    return Engine::Current().QuitRequested();
}
